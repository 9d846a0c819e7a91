#include "etax/TFormSLECashPri.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "etax/CashGrid.h"
#include "etax/logic/CashReceipts.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/text/TextFill.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"

TFormSLECashPri* FormSLECashPri = nullptr;

namespace {

const QString kKey = QStringLiteral("SLECashPri2");

const std::pair<const char*, const char*> kSheet[] = {
    {"SLEC18", "문서번호"}, {"SLEC01", "발행일자"}, {"SLEC02", "년월"},     {"SLEC03", "구분"},
    {"SLEC04", "신분확인"}, {"SLEC05", "승인번호"}, {"SLEC06", "공급가액"}, {"SLEC07", "부가세"},
    {"SLEC09", "합계금액"}, {"SLEC10", "승인상태"}, {"SLEC13", "취소사유"}, {"SLEC11", "원거래"},
    {"SLEC12", "원거래일"}, {"SLEC17", "품목"}};

QList<ListColumn> Columns() {
  QList<ListColumn> out = xCashColumns({"SLEC01", "SLEC02", "SLEC03", "SLEC04", "SLEC05", "SLEC06", "SLEC07", "SLEC08",
                                        "SLEC09", "SLEC10", "SLEC11", "SLEC12", "SLEC13", "SLEC16", "SLEC17", "SLEC18"});
  for (ListColumn& c : out)
    if (c.field == QLatin1String("SLEC13")) c.title = QStringLiteral("취소사유");
  return out;
}

}  // namespace

TFormSLECashPri::TFormSLECashPri(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLECashPri"));
  setWindowTitle(QStringLiteral(" 개별 발행이력"));
  setFont(UiFonts::Fixed(10));
  resize(900, 460);
  model_ = new CashGridModel(cash_, Columns(), this);
  grid_ = xRecordGrid(this, model_);
  model_->ApplyWidths(grid_);
  auto* popup = new QMenu(this);
  popup->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                   [this] { SaveToSheet(); })
      ->setObjectName(QStringLiteral("N11"));
  popup->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(kKey); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [popup](const QPoint&) { popup->exec(QCursor::pos()); });

  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextCount"));
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* top = new QHBoxLayout;
  xAddNavigator(this, top, true, [this](int step) {
    if (!cash_.isOpen()) return;
    if (!xStepTable(cash_, step)) {
      cash_.refresh();
      model_->Reload();
    }
    xSelectGridRow(grid_, cash_.eof() ? -1 : model_->RowOf(cash_.recNo()));
  });
  top->addStretch();
  top->addWidget(counter_);
  auto* exit = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("확인[Esc]"));
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  xBindKey(this, QKeySequence(Qt::Key_Escape), exit);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(exit);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(bottom);
  WindowStateKeeper::Install(this, kKey, 120, 120)->addGrid(grid_, kKey);
}

TFormSLECashPri::~TFormSLECashPri() {
  if (cash_.isOpen()) cash_.close();
}

void TFormSLECashPri::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (cash_.isOpen()) return;
  DbResult r = OpenSLECASHTable(xDataPath(), cash_, false, false);
  if (r) r = cash_.setOrder(QStringLiteral("SLEC01"));
  if (!r) {
    xMessage(r.message);
    if (cash_.isOpen()) cash_.close();
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  model_->SetOrderField(QStringLiteral("SLEC01"));
  model_->Reload();
}

void TFormSLECashPri::closeEvent(QCloseEvent* event) {
  if (cash_.isOpen()) {
    cash_.close();
    model_->Reload();
  }
  QWidget::closeEvent(event);
}

void TFormSLECashPri::ShowCustomer() {
  if (!cash_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QStringLiteral(" 개별발행이력 : ") + CustomerName.trimmed());
  // The number over the field's whole width, as stored.
  const QString number = CustomerNo.trimmed().isEmpty()
                             ? QString()
                             : xPadLeft(CustomerNo.trimmed(), CashReceipts::kCustomerWidth);
  const DbResult r = cash_.setQuery(
      QStringLiteral("(SLEC14 = %1)").arg(xQuote(xPadRight(number, CashReceipts::kCustomerWidth))));
  count_ = r ? cash_.queryCount() : 0;
  cash_.first();
  model_->Reload();
  xSelectGridRow(grid_, cash_.eof() ? -1 : model_->RowOf(cash_.recNo()));
  counter_->setText(QString::number(count_));
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
}

void TFormSLECashPri::SaveToSheet(const QString& outputFile) {
  if (!cash_.isOpen()) return;
  const quint32 at = cash_.eof() ? 0 : cash_.recNo();
  {
    DbfSheetTable sheet(cash_.table());
    TFormDBF2Excel dialog(this);
    dialog.Mode = QStringLiteral("DBF");
    dialog.SaveName = kKey;
    dialog.Table = &sheet;
    dialog.OutputFile = outputFile;
    for (const auto& [field, caption] : kSheet) dialog.Fields.append({QLatin1String(field), QString::fromUtf8(caption)});
    if (outputFile.isEmpty()) {
      dialog.exec();
    } else {
      dialog.show();
      dialog.saveToSheet();
    }
  }
  if (at) cash_.go(at);
}
