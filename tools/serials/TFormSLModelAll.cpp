/*
 * Shows all dealers' shipments in a grid over the window's own open of the table. showEvent opens
 * the table in the saved order and stands on the last record; after that the grid's current row
 * moves the table's record, and the commands work on that record. Commands that change the rows or
 * their order end by reloading the grid and choosing a row again. An import also closes and
 * reopens the caller's table, so the caller must set its filter again afterwards. done() saves the
 * order and closes the table.
 */
#include "tools/serials/TFormSLModelAll.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"
#include "tools/serials/SerialColumns.h"
#include "tools/serials/SerialRegister.h"
#include "tools/serials/TFormSLModelSeek.h"
#include "tools/serials/TFormSLModelSort.h"
#include "tools/serials/TSLModelimport.h"

namespace {

// Names the settings section of SORT as well as the stored layout of window and grid, so changing
// it loses what users have saved.
const QString kKey = QStringLiteral("ModelAll1");

}  // namespace

TFormSLModelAll::TFormSLModelAll(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLModelAll"));
  setWindowTitle(QStringLiteral(" 전체 일련번호 출고현황 "));
  setFont(UiFonts::Fixed(10));
  resize(1100, 640);

  grid_ = NewPickGrid(this);
  model_ = new DatasetGridModel(table_, SerialColumns(SerialRegister::ReadCaptions()), this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  AddPickGridPopup(this, grid_, kKey);
  // Keeps the table's record on the grid's current row, which the delete and the refresh button
  // depend on.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    xFollowGridRow(grid_, *model_, table_);
    ShowPosition();
  });
  connect(grid_, &QTableView::doubleClicked, this, [this] { done(ModalResult::Cancel); });

  auto* nav = new QHBoxLayout;
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("StaticTextRec"));
  xAddGridNavigator(this, nav, [this](int step) {
    // A negative row means there is nowhere to step, and the selection stays.
    const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
    if (step == GridStep::kRefresh)
      Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0);
    else if (row >= 0)
      SelectRow(row);
  });
  nav->addStretch();
  nav->addWidget(position_);

  auto* exit = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("작업완료[Esc]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("자료삭제[F4]"));
  auto* seek = xButton(this, QStringLiteral("SpeedButtonSeek"), QStringLiteral("자료검색[F5]"));
  auto* sort = xButton(this, QStringLiteral("SpeedButtonSort"), QStringLiteral("정렬순서[F6]"));
  export_ = xButton(this, QStringLiteral("SpeedButtonExcel"), QStringLiteral("엑셀로 저장하기[F7]"));
  import_ = xButton(this, QStringLiteral("SpeedButtonImport"), QStringLiteral("엑셀을 붙여넣기[F8]"));
  connect(exit, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(delete_, &QPushButton::clicked, this, &TFormSLModelAll::DeleteRecord);
  connect(seek, &QPushButton::clicked, this, &TFormSLModelAll::SearchRecord);
  connect(sort, &QPushButton::clicked, this, &TFormSLModelAll::SortRecords);
  connect(export_, &QPushButton::clicked, this, &TFormSLModelAll::ExportSheet);
  connect(import_, &QPushButton::clicked, this, &TFormSLModelAll::ImportSheet);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F5), seek);
  xBindKey(this, QKeySequence(Qt::Key_F6), sort);
  xBindKey(this, QKeySequence(Qt::Key_F7), export_);
  xBindKey(this, QKeySequence(Qt::Key_F8), import_);
  xBindKey(this, QKeySequence(Qt::Key_Escape), exit);

  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {delete_, seek, sort, export_, import_}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(exit);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(tools);
  outer->addWidget(grid_, 1);
  outer->addLayout(nav);

  // Set before anything can open a dialog; a caller may replace it once the window is constructed.
  RunDialog = [](QDialog& d) { return d.exec(); };
  auto* keeper = WindowStateKeeper::Install(this, kKey, 100, 2);
  keeper->addGrid(grid_, kKey);
}

void TFormSLModelAll::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A window can be shown more than once. An open table means the set-up below has been done.
  if (table_.isOpen()) return;
  const int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
  const DbResult r = SerialRegister::Open(xDataPath(), table_, order);
  if (!r) xMessage(r.message);
  if (table_.isOpen()) table_.last();
  // If the open failed, the grid is still loaded, with nothing to stand on.
  Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0);
  // The buttons follow the user's rights alone; whether the table is open is checked again in each
  // command.
  delete_->setEnabled(xCanDelete());
  export_->setEnabled(xCanPrint());
  import_->setEnabled(xCanChange());
}

// standOn is a record number, not a row; 0 asks for the last row. The colouring comes first
// because the order may have changed since the last load.
void TFormSLModelAll::Reload(quint32 standOn) {
  if (table_.isOpen()) ColourSortColumn(*model_, table_.orderName());
  xReloadGrid(grid_, *model_, standOn, [this] { ShowPosition(); });
  if (standOn == 0 && model_->rowCount() > 0) SelectRow(model_->rowCount() - 1);
  ShowPosition();
}

void TFormSLModelAll::SelectRow(int row) { xSelectGridRow(grid_, row); }

QString TFormSLModelAll::PositionText() const { return position_->text(); }

void TFormSLModelAll::ShowPosition() {
  // Counted from 1 for the user; 0 when no row is current.
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0;
  position_->setText(QStringLiteral("%1 / %2").arg(row).arg(model_->rowCount()));
}

void TFormSLModelAll::DeleteRecord() {
  if (!table_.isOpen() || !xCanDelete()) return;
  if (!grid_->currentIndex().isValid() || table_.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // The question below and the delete both use the table's current record, so it is first put on
  // the row the user sees.
  xFollowGridRow(grid_, *model_, table_);
  if (!xMessageYN(table_.raw(QStringLiteral("SLMODEL01")) + QLatin1Char('~') + table_.raw(QStringLiteral("SLMODEL02")) +
                  QLatin1Char('\r') + table_.raw(QStringLiteral("SLMODEL03")) +
                  QStringLiteral("\r\r확실히 삭제하겠습니까 ?")))
    return;
  // Taken before the reload, which loses the current row.
  const int row = grid_->currentIndex().row();
  const DbResult r = SerialRegister::Delete(table_);
  if (!r) xMessage(r.message);
  model_->Reload();
  // Without a current row, choosing the same row number again counts as a change, and the table
  // follows to the record that has moved up.
  grid_->selectionModel()->clearCurrentIndex();
  // The next record takes the deleted one's place. After deleting the last of five rows, row is 4
  // and four rows remain, so min(4, 3) selects row 3, the new last one.
  if (model_->rowCount() > 0) SelectRow(std::min(row, model_->rowCount() - 1));
  ShowPosition();
}

void TFormSLModelAll::SearchRecord() {
  if (!table_.isOpen()) return;
  TFormSLModelSeek seek(this);
  // A count of 0 lifts the search's filter, so it covers all dealers.
  seek.FilterCount = 0;
  if (RunDialog(seek) != ModalResult::Ok || seek.ChosenRecNo == 0) return;
  // The search returns a record number, whose row depends on the present order. A record the grid
  // does not hold leaves the selection alone.
  const int row = model_->RowOf(seek.ChosenRecNo);
  if (row >= 0) SelectRow(row);
}

void TFormSLModelAll::SortRecords() {
  if (!table_.isOpen()) return;
  // Row numbers change with the order, so the record number is what finds the same shipment again.
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  TFormSLModelSort sort(table_, this);
  // The result is not needed: the dialog works on this table, and the reload shows whatever order
  // it is in.
  RunDialog(sort);
  Reload(at);
}

void TFormSLModelAll::ExportSheet() {
  if (!table_.isOpen() || !xCanPrint()) return;
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  // The export reads through this window's table and not a second open, so the record is put back
  // afterwards.
  DbfSheetTable sheet(table_.table());
  TFormDBF2Excel dialog(this);
  dialog.Mode = QStringLiteral("DBF");
  dialog.SaveName = QStringLiteral("SLModelAll");
  dialog.Table = &sheet;
  const char* const pairs[][2] = {{"SLMODEL01", "일련번호(부터)"}, {"SLMODEL02", "일련번호(까지)"},
                                  {"SLMODEL03", "출고일자"},       {"SLMODEL04", "모델명"},
                                  {"SLMODEL05", "제품사양"},       {"SLMODEL06", "수입원"},
                                  {"SLMODEL09", "맵시리얼"},       {"SLMODEL07", "판매처코드"},
                                  {"SLMODEL08", "판매처명"}};
  for (const auto& p : pairs) dialog.Fields.append({QLatin1String(p[0]), QString::fromUtf8(p[1])});
  RunDialog(dialog);
  // 0 means the table stood past its end, with no record to return to.
  if (at) table_.go(at);
  ShowPosition();
}

void TFormSLModelAll::ImportSheet() {
  if (!table_.isOpen() || !xCanChange()) return;
  // The register's own open lets go of the table while rows come in (the
  // "init" mode empties it exclusively).
  int callerOrder = 1;
  if (CallerTable && CallerTable->isOpen()) {
    // The order must be read before the close. If the caller's table was not open, order 1 stands.
    callerOrder = SerialRegister::OrderNo(CallerTable->orderName());
    CallerTable->close();
  }
  {
    // The block ends the import object before the caller's table is opened again.
    TSLModelimport import;
    import.Table = &table_;
    import.Execute(this);
  }
  if (CallerTable) {
    // The caller's table comes back in its old order but without its filter. It is also opened
    // when it was closed before the import.
    const DbResult r = SerialRegister::Open(xDataPath(), *CallerTable, callerOrder);
    if (!r) xMessage(r.message);
  }
  // An import may have replaced the rows, so an old record number could point to another shipment;
  // the last row is chosen instead.
  Reload(0);
}

// The exit button, Esc and the double click all end here.
void TFormSLModelAll::done(int result) {
  if (table_.isOpen()) {
    // The order has to be saved while the table is open, and the model reloaded once it is closed,
    // so that the grid keeps no rows of a closed table. A second call skips both.
    xWriteString(kKey, QStringLiteral("SORT"), QString::number(SerialRegister::OrderNo(table_.orderName())));
    table_.close();
    model_->Reload();
  }
  ModalDialog::done(result);
}
