/*
 * Sends pending cash receipts for approval, and offers single approval and cancel requests to
 * other windows. The window's own table cash_ is open from the show until done() and feeds the
 * grid; Send works on a second dataset, so that the worker and the grid don't share one. Each
 * network operation builds a fresh client from the stored settings plus MerchantNo and runs inside
 * xWaitCall. The single requests use neither cash_ nor the grid, so they also work on a window
 * that is never shown.
 */
#include "etax/cash/TFormSLECashKT.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "etax/cash/CashGrid.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCall.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/ktauth/KtAuthComm.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

// One key for the window position, the grid layout and the grid reset in the menu; if they
// differed, the reset would miss the layout that is kept.
const QString kKey = QStringLiteral("SLECashKT5");

// Each page has its own close button. All go through the dialog's done(), which also closes the
// table.
QPushButton* CloseButton(QDialog* dialog, QWidget* page) {
  auto* close = xButton(page, QStringLiteral("BitBtnClose"), QStringLiteral("닫기[Esc]"));
  QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->done(ModalResult::Cancel); });
  return close;
}

}  // namespace

TFormSLECashKT::TFormSLECashKT(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLECashKT"));
  setWindowTitle(QStringLiteral(" 현금영수증"));
  setFont(UiFonts::Fixed(10));
  resize(900, 520);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));

  // ---- 1. Send ---------------------------------------------------------------------------------
  auto* sendPage = new QWidget(pages_);
  // The model is tied to cash_ while the table is still closed; showEvent opens it and has the
  // model load the rows.
  model_ = new CashGridModel(cash_,
                             xCashColumns({"SLEC18", "SLEC01", "SLEC02", "SLEC14", "SLEC15", "SLEC03", "SLEC04",
                                           "SLEC10", "SLEC05", "SLEC06", "SLEC07", "SLEC09", "SLEC13", "SLEC17",
                                           "SLEC24"}),
                             this);
  grid_ = xRecordGrid(sendPage, model_);
  model_->ApplyWidths(grid_);
  auto* popup = new QMenu(this);
  popup->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(kKey); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [popup](const QPoint&) { popup->exec(QCursor::pos()); });
  result_ = new QLabel(sendPage);
  result_->setObjectName(QStringLiteral("LabelResult"));
  count_ = new QLabel(sendPage);
  count_->setObjectName(QStringLiteral("LabelCount"));
  send_ = xButton(sendPage, QStringLiteral("BitBtnSend"), QStringLiteral("KT로 전송[F5]"));
  connect(send_, &QPushButton::clicked, this, &TFormSLECashKT::Send);
  xBindKey(this, QKeySequence(Qt::Key_F5), send_);
  auto* sendTop = new QHBoxLayout;
  sendTop->addWidget(result_, 1);
  sendTop->addWidget(count_);
  auto* sendButtons = new QHBoxLayout;
  sendButtons->addStretch();
  sendButtons->addWidget(send_);
  sendButtons->addWidget(CloseButton(this, sendPage));
  auto* sendLayout = new QVBoxLayout(sendPage);
  sendLayout->addLayout(sendTop);
  sendLayout->addWidget(grid_, 1);
  sendLayout->addLayout(sendButtons);
  pages_->addTab(sendPage, QStringLiteral(" 1.현금영수증 발행"));

  // ---- 2. Merchant -----------------------------------------------------------------------------
  auto* merchantPage = new QWidget(pages_);
  merchant_ = new TxEdit(merchantPage);
  merchant_->setObjectName(QStringLiteral("xEditNo"));
  merchant_->setTextFormat(QStringLiteral("999-99-99999"));
  merchant_->setPlaceholderText(CashApproval::MerchantNoHint());
  auto* check = xButton(merchantPage, QStringLiteral("BitBtnCheck"), QStringLiteral("가맹점등록 확인"));
  auto* save = xButton(merchantPage, QStringLiteral("BitBtnSave"), QStringLiteral("회원정보저장"));
  connect(check, &QPushButton::clicked, this, &TFormSLECashKT::CheckMerchant);
  connect(save, &QPushButton::clicked, this, &TFormSLECashKT::SaveMerchantNo);
  merchantResult_ = new QLabel(merchantPage);
  merchantResult_->setObjectName(QStringLiteral("LabelMerchant"));
  auto* merchantRow = new QHBoxLayout;
  merchantRow->addWidget(new QLabel(QStringLiteral("사업자등록번호"), merchantPage));
  merchantRow->addWidget(merchant_);
  merchantRow->addWidget(check);
  merchantRow->addWidget(save);
  merchantRow->addStretch();
  auto* merchantButtons = new QHBoxLayout;
  merchantButtons->addStretch();
  merchantButtons->addWidget(CloseButton(this, merchantPage));
  auto* merchantLayout = new QVBoxLayout(merchantPage);
  merchantLayout->addLayout(merchantRow);
  merchantLayout->addWidget(merchantResult_);
  merchantLayout->addStretch();
  merchantLayout->addLayout(merchantButtons);
  pages_->addTab(merchantPage, QStringLiteral(" 2.현금영수증 로그인 및 가맹점등록 "));

  // ---- 3. Notes --------------------------------------------------------------------------------
  auto* helpPage = new QWidget(pages_);
  auto* helpLayout = new QVBoxLayout(helpPage);
  for (const char* line :
       {"현금영수증은 별도의 장비 없이 인터넷에 연결된 PC에서 바로 발행합니다.",
        "고객의 신분확인번호(휴대폰번호, 주민등록번호, 사업자등록번호, 현금영수증카드번호) 중 하나를 받아 입력합니다.",
        "발행한 자료는 하루나 이틀 뒤에 국세청에 전달됩니다.",
        "고객은 국세청 홈택스나 현금영수증 상담센터(126)에서 발행내역을 확인할 수 있습니다."})
    helpLayout->addWidget(new QLabel(QString::fromUtf8(line), helpPage));
  helpLayout->addStretch();
  auto* helpButtons = new QHBoxLayout;
  helpButtons->addStretch();
  helpButtons->addWidget(CloseButton(this, helpPage));
  helpLayout->addLayout(helpButtons);
  pages_->addTab(helpPage, QStringLiteral(" 3.이용안내 "));

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages_);
  WindowStateKeeper::Install(this, kKey, 190, 280)->addGrid(grid_, kKey);

  // Both values are set at construction: showEvent opens the table from DataPath, and MerchantNo
  // is needed by CurrentSettings even if the window is never shown.
  DataPath = xDataPath();
  ReadMerchantNo();
}

// Covers a window destroyed without passing through done().
TFormSLECashKT::~TFormSLECashKT() {
  if (cash_.isOpen()) cash_.close();
}

// The merchant number comes from the member, not from the edit, so a number typed but not yet
// saved has no effect on the settings of a request.
CashApproval::Settings TFormSLECashKT::CurrentSettings() const {
  CashApproval::Settings s = CashApproval::LoadSettings();
  s.merchantNo = MerchantNo;
  return s;
}

// A new client per operation picks up settings saved since the last one. The client's own timeout
// stays unless timeoutMs_ is positive.
std::unique_ptr<CashApproval::Client> TFormSLECashKT::NewClient() const {
  auto client = std::make_unique<CashApproval::Client>(CurrentSettings());
  if (timeoutMs_ > 0) client->Comm().SetTimeoutForTesting(timeoutMs_);
  return client;
}

void TFormSLECashKT::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  merchantResult_->clear();
  if (!cash_.isOpen()) {
    const DbResult r = OpenSLECASHTable(DataPath, cash_, false, false);
    if (!r) {
      xMessage(r.message);
      // Closing is put off until this event has returned: when the window is shown by exec(), its
      // modal loop isn't running yet, and a done() called here could not end it.
      QTimer::singleShot(0, this, [this] { done(ModalResult::Cancel); });
      return;
    }
    // Only a freshly opened table is selected; another show event while it is open keeps the list
    // as it stands.
    SelectPending();
  }
  model_->SetOrderField(cash_.orderName());
  // In help mode the window opens on the merchant page, index 1, and sending is disabled, which
  // also stops F5 because Send tests the button.
  pages_->setCurrentIndex(HelpMode ? 1 : 0);
  send_->setEnabled(!HelpMode);
}

// The table is closed first and the model reloaded after it, so the grid doesn't go on showing
// rows of a closed table. The next show opens the table and selects again.
void TFormSLECashKT::done(int result) {
  if (cash_.isOpen()) {
    cash_.close();
    model_->Reload();
  }
  ModalDialog::done(result);
}

void TFormSLECashKT::SelectPending() {
  // Starts at 0 so that the label has a defined count when the selection fails; the message is
  // then shown, and the grid and labels are still updated.
  qint64 count = 0;
  const DbResult r = CashApproval::SelectPending(cash_, Mark, MarkedCount, &count);
  if (!r) xMessage(r.message);
  cash_.first();
  model_->Reload();
  result_->setText(QStringLiteral("전송대상은 다음과 같습니다"));
  count_->setText(QString::number(count));
}

QString TFormSLECashKT::ResultText() const { return result_->text(); }
QString TFormSLECashKT::CountText() const { return count_->text(); }
QString TFormSLECashKT::MerchantResultText() const { return merchantResult_->text(); }

void TFormSLECashKT::Send() {
  if (!send_->isEnabled() || !cash_.isOpen()) return;
  // Blocks a second send until this one has ended; every path below reaches the line that enables
  // the button again.
  send_->setEnabled(false);
  DoneCount = FailCount = 0;
  CashApproval::Counters counters;
  const auto client = NewClient();
  // The passes go off the window's thread over a table of their own (the
  // list keeps drawing from the window's); a cancel ends the request in hand
  // (its outcome unknown, to be network-cancelled by the next send) and
  // stops before the next receipt.
  Dataset cash;
  qint64 count = 0;
  DbResult r = cash.openSameTable(cash_);
  // The same selection is made on the second table, with the same mark, and count gives the total
  // for the progress text.
  if (r) r = CashApproval::SelectPending(cash, Mark, MarkedCount, &count);
  bool whole = true;
  if (r) {
    whole = xWaitCall(this, QStringLiteral("현금영수증 승인을 요청하는 중입니다."), [&](WaitProgress& progress) {
      int n = 0;
      // The tick is how a cancel reaches the passes: false means stop. It is tested before
      // counting, so a receipt that is not started doesn't raise the number shown.
      const CashApproval::Tick tick = [&] {
        if (progress.cancelled()) return false;
        progress.say(QStringLiteral("%1 / %2").arg(++n).arg(count));
        return true;
      };
      // Receipts with an unknown outcome are network-cancelled before approvals are requested, as
      // asking again first could approve the same sale twice. An error or a cancel in the first
      // pass keeps the second from starting.
      r = CashApproval::NetCancelTimedOut(cash, *client, counters, tick);
      if (r && !progress.cancelled()) r = CashApproval::SendPendingReceipts(cash, *client, counters, tick);
    });
  }
  // Copied whatever the outcome, so after an error or a cancel the counts still tell what was done
  // up to then.
  DoneCount = counters.done;
  FailCount = counters.failed;
  result_->setText(CashApproval::ResultText(counters));
  // The results were written through the other dataset, so the grid has to be refreshed to show
  // them.
  model_->Refresh();
  send_->setEnabled(true);
  // The text begins with two line breaks to set it off from the message before it; when it stands
  // alone, mid(2) below cuts exactly these two characters.
  const QString unknown =
      counters.unknown > 0 ? QStringLiteral("\r\r응답을 받지 못한 영수증 %1건은 승인되었는지 알 수 없어 '미확인'으로 두었습니다.\r"
                                           "다음 전송 때 먼저 망취소한 뒤 다시 승인을 요청합니다.")
                                 .arg(counters.unknown)
                           : QString();
  // An error goes before a cancel, and a cancel before the note on unknown outcomes. A run with
  // none of them shows no box, only the result label.
  if (!r)
    xMessage(r.message + unknown);
  else if (!whole)
    xMessage(QStringLiteral("승인 요청을 취소하였습니다. 남은 영수증은 보내지 않았습니다.") + unknown);
  else if (!unknown.isEmpty())
    xMessage(unknown.mid(2));
}

// The answer is filled inside the wait call and copied out after it has returned. The three result
// pointers are written without a test and must not be null.
bool TFormSLECashKT::RequestCashApproval(const QString& identity, const QString& use, int supply, int vat,
                                         QString* approvalNo, QString* message, QString* moment) {
  CashApproval::Answer a;
  const auto client = NewClient();
  xWaitCall(this, QStringLiteral("현금영수증 승인을 요청하는 중입니다."),
            [&](WaitProgress&) { a = client->RequestApproval(identity, use, supply, vat); });
  *approvalNo = a.approvalNo;
  *message = a.message;
  *moment = a.moment;
  return a.ok;
}

// Works like RequestCashApproval, with the cancel number arriving in the answer's approvalNo. Only
// unknown may be null; it lets the caller tell a request without a known outcome from a refused
// one, as both can return false.
bool TFormSLECashKT::RequestCashCancel(const QString& approvalNo, const QString& issueDate, const QString& identity,
                                       const QString& use, int supply, int vat, const QString& reason,
                                       QString* cancelNo, QString* message, QString* moment, bool* unknown) {
  CashApproval::Answer a;
  const auto client = NewClient();
  xWaitCall(this, QStringLiteral("현금영수증 승인 취소를 요청하는 중입니다."),
            [&](WaitProgress&) { a = client->RequestCancel(approvalNo, issueDate, identity, use, supply, vat, reason); });
  *cancelNo = a.approvalNo;
  *message = a.message;
  *moment = a.moment;
  if (unknown) *unknown = a.unknown;
  return a.ok;
}

// The edit shows the number as stored, while MerchantNo holds it without blanks at the ends and
// without hyphens: "123-45-67890" becomes "1234567890".
void TFormSLECashKT::ReadMerchantNo() {
  const QString stored = CashApproval::ReadMerchantNo();
  MerchantNo = stored.trimmed().remove(QLatin1Char('-'));
  merchant_->setText(stored);
}

bool TFormSLECashKT::CheckMerchantNo() {
  if (CashApproval::MerchantNoAccepted(merchant_->text())) return true;
  xMessage(QStringLiteral("오류: 사업자등록번호"));
  return false;
}

void TFormSLECashKT::SaveMerchantNo() {
  if (!CheckMerchantNo()) return;
  QString error;
  if (!CashApproval::SaveMerchantNo(merchant_->text(), &error)) {
    xMessage(error);
    return;
  }
  // Reading back brings the saved number into MerchantNo, so the next client uses it. After a
  // failed save the old number stays in force.
  ReadMerchantNo();
}

void TFormSLECashKT::CheckMerchant() {
  const auto client = NewClient();
  // Read before the wait call, because widgets may be used only on the user-interface thread. The
  // number checked is the one in the edit, so it can be tried before it is saved.
  const QString merchant = merchant_->text();
  QString text;
  // When the wait call returns false, the label keeps its earlier text.
  if (xWaitCall(this, QStringLiteral("가맹점 정보를 확인하는 중입니다."),
                [&](WaitProgress&) { text = client->CheckMerchant(merchant); }))
    merchantResult_->setText(text);
}
