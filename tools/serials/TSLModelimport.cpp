/*
 * Runs the common import window over the open table, which stands in serial order meanwhile and
 * gets its former order back afterwards if it is still open.
 */
#include "tools/serials/TSLModelimport.h"

#include "library/data/Dataset.h"
#include "library/sheet/windows/TFormExcel2DBF.h"
#include "tools/coin/TSLCoinImport.h"
#include "tools/serials/SerialRegister.h"

void TSLModelimport::Execute(QWidget* parent) {
  if (!Table || !Table->isOpen()) return;
  const int order = Table->order();
  Table->setOrder(SerialRegister::OrderTag(1));
  DatasetImportTable emptier(*Table);
  {
    TFormExcel2DBF form(parent);
    form.Title = QStringLiteral("표준") + QStringLiteral(" 엑셀포맷을 지원합니다.");
    form.Importer = this;
    // The handler is static, so the object travels as Importer and ImportRow casts it back; both
    // must be set together.
    form.OnRow = &TSLModelimport::ImportRow;
    form.Table = &emptier;
    if (OnPrepare) OnPrepare(form);
    form.exec();
  }
  if (Table->isOpen()) Table->setOrder(order);
}

void TSLModelimport::ImportRow(void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer) {
  auto* self = static_cast<TSLModelimport*>(importer);
  self->Cells = cells;
  SerialRegister::ImportRow(*self->Table, mode, cells, &answer.code, &answer.reason);
}
