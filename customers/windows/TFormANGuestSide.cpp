// The customer window's side actions: memo pad, family, related persons,
// picture, anniversaries, card print, text message, settings, documents,
// e-mail, received calls and the visit history with its pop-up menu.
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "customers/data/CustomerTables.h"
#include "customers/reports/CustomerReports.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/logic/CustomerDMRecord.h"
#include "customers/windows/TFormANGuestSet.h"
#include "customers/windows/TFormANSales.h"
#include "customers/windows/TFormSLDays.h"
#include "customers/windows/TFormSLFam.h"
#include "library/data/Openers.h"
#include "library/settings/Rights.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TxSMS.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/calls/TFormSLTel.h"
#include "tools/documents/TFormSLDoc.h"
#include "tools/memo/TFormSLMemo.h"
#include "tools/picture/TFormSLImage.h"
#include "tools/related/TFormSLRelMain.h"
#include "library/ui/WorkWindow.h"

void TFormANGuest::ConnectSideButtons() {
  const struct {
    const char* name;
    void (TFormANGuest::*action)();
  } actions[] = {{"SpeedButtonSMS", &TFormANGuest::SendText},       {"SpeedButtonMemo", &TFormANGuest::OpenMemoPad},
                 {"SpeedButtonFam", &TFormANGuest::OpenFamily},     {"SpeedButtonPic", &TFormANGuest::OpenPicture},
                 {"SpeedButtonDays", &TFormANGuest::OpenAnniversaries}, {"SpeedButtonSet", &TFormANGuest::OpenSettings},
                 {"SpeedButtonRel", &TFormANGuest::OpenRelated},    {"SpeedButtonDoc", &TFormANGuest::OpenDocuments},
                 {"SpeedButtonTel", &TFormANGuest::OpenCalls},      {"SpeedButtonMail", &TFormANGuest::SendMail},
                 {"SpeedButtonPrint", &TFormANGuest::PrintCard}};
  for (const auto& a : actions) connect(buttons_[QLatin1String(a.name)], &QPushButton::clicked, this, a.action);

  // A double click changes the visit, as "자료수정" does: only with the right.
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (VisitEntryAllowed(2)) VisitMenu(2);
  });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuVisits"));
    const char* const entries[] = {"&1. 거래내역 - 신규등록",
                                   "&2. 거래내역 - 자료수정",
                                   "&3. 거래내역 - 자료삭제",
                                   "&4. 거래내역 - 접  수  증",
                                   "&5. 거래내역 - 기간별 거래내역 보고서",
                                   "&6. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다",
                                   "&7. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"};
    for (int i = 0; i < 7; ++i) {
      QAction* action = menu.addAction(QString::fromUtf8(entries[i]));
      action->setObjectName(QStringLiteral("PopupVisit%1").arg(i + 1));
      action->setEnabled(VisitEntryAllowed(i + 1));
      connect(action, &QAction::triggered, this, [this, i] { VisitMenu(i + 1); });
    }
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
}

QString TFormANGuest::CurrentReceipt() const {
  const QModelIndex at = grid_->currentIndex();
  if (!at.isValid()) return QString();
  return gridModel_->item(at.row(), 0)->data(Qt::UserRole + 1).toString();
}

void TFormANGuest::OpenMemoPad() {
  if (tables_.customers.eof() || !xRequireRight(Right::Change)) return;
  TFormSLMemo pad(this);
  pad.MemoFileName = Customers::MemoPath(DataFolder, edits_["SLM05"]->text());
  pad.MemoWidth = memo_->width();
  pad.MemoFontSize = memo_->font().pointSize();
  pad.CursorAtTop = MemoAtTop;
  pad.exec();
  ShowCustomer();
}

void TFormANGuest::OpenFamily() {
  if (tables_.customers.eof() || !xRequireRight(Right::Change)) return;
  TFormSLFam family(this);
  family.OwnerKey = QStringLiteral("M") + edits_["SLM05"]->text();
  family.OwnerName = edits_["SLM01"]->text();
  family.exec();
}

void TFormANGuest::OpenRelated() {
  if (!xRequireRight(Right::Change)) return;
  TFormSLRelMain related(this);
  related.OwnerKey = edits_["SLM05"]->text();
  related.exec();
}

void TFormANGuest::OpenPicture() {
  if (!xRequireRight(Right::Change)) return;
  TFormSLImage* picture = xWorkWindow(FormSLImage);
  if (!picture) {
    // The program creates the picture window at start; a window used on
    // its own keeps one of its own.
    picture = findChild<TFormSLImage*>(QString(), Qt::FindDirectChildrenOnly);
    if (!picture) picture = new TFormSLImage(this);
  }
  picture->ImageKey = QStringLiteral("P") + Customers::FileNumber(edits_["SLM05"]->text());
  picture->OwnerName = edits_["SLM01"]->text();
  picture->OwnerAddress1 = edits_["SLM32"]->text();
  picture->OwnerAddress2 = edits_["SLM33"]->text();
  picture->show();
  picture->LoadPicture();
}

void TFormANGuest::OpenAnniversaries() {
  if (tables_.customers.eof()) return;
  TFormSLDays days(this);
  days.OwnerKey = QStringLiteral("M") + edits_["SLM05"]->text();
  days.OwnerText = edits_["SLM01"]->text();
  days.OpenMaster = OpenCustomerTable;
  days.MasterTag = QStringLiteral("SLM05");
  days.ReadDMRecord = ReadCustomerDMRecord;
  days.exec();
}

void TFormANGuest::PrintCard() {
  if (!xRequireRight(Right::Print)) return;
  if (!tables_.customers.eof()) RunCustomerCards(tables_.customers, false);
  ShowCustomer();
  activateWindow();
}

void TFormANGuest::SendText() {
  if (tables_.customers.eof()) return;
  TxSMS sms;
  sms.SourceTable = &tables_.customers;
  sms.Mode = QStringLiteral("P");
  sms.Name = tables_.customers.text(QStringLiteral("SLM01"));
  sms.Phone = tables_.customers.text(QStringLiteral("SLM12"));
  sms.MessageText.clear();
  sms.Send();
}

void TFormANGuest::OpenSettings() {
  if (!xRequireRight(Right::Admin)) return;
  TFormANGuestSet settings(this);
  if (settings.exec() == ModalResult::Ok) ReadSettings();
  ShowCustomer();
}

void TFormANGuest::OpenDocuments() {
  if (!xRequireRight(Right::Change)) return;
  TFormSLDoc documents(this);
  documents.OwnerKey = QStringLiteral("M") + edits_["SLM05"]->text();
  documents.OwnerName = edits_["SLM01"]->text();
  documents.exec();
}

void TFormANGuest::SendMail() {
  TFormSLMailSend* mail = xWorkWindow(FormSLMailSend);
  if (!mail) {
    mail = findChild<TFormSLMailSend*>(QString(), Qt::FindDirectChildrenOnly);
    if (!mail) mail = new TFormSLMailSend(this);
  }
  mail->Mode = QStringLiteral("P");
  mail->Name = edits_["SLM01"]->text();
  mail->Address = edits_["SLM18"]->text();
  mail->show();
}

void TFormANGuest::OpenCalls() {
  TFormSLTel calls(this);
  calls.OwnerKind = QStringLiteral("P");
  calls.OwnerNo = edits_["SLM05"]->text();
  calls.exec();
}

void TFormANGuest::OpenVisits() {
  if (State() != EntryState::Browse || tables_.customers.eof()) return;
  TFormANSales sales(this);
  sales.CustomerName = edits_["SLM01"]->text();
  sales.CustomerNo = edits_["SLM05"]->text();
  sales.CustomerTable = &tables_.customers;
  sales.exec();
  RefreshCustomer();
}

std::optional<Right> TFormANGuest::VisitEntryRight(int entry) {
  switch (entry) {
    case 1:
      return Right::Add;
    case 2:
      return Right::Change;
    case 3:
      return Right::Delete;
    case 4:
    case 5:
      return Right::Print;
    default:
      return std::nullopt;
  }
}

bool TFormANGuest::VisitEntryAllowed(int entry) {
  const std::optional<Right> right = VisitEntryRight(entry);
  return !right || xHasRight(*right);
}

void TFormANGuest::VisitMenu(int entry) {
  // An entry without its right is disabled, as the history window's
  // button for the same operation is.
  if (State() != EntryState::Browse || !VisitEntryAllowed(entry)) return;
  switch (entry) {
    case 6:
      ChangeGridFont();
      return;
    case 7:
      ResetGridLayout();
      return;
    default:
      break;
  }
  if (tables_.customers.eof()) return;
  // Each entry runs one visit operation on this window's visits; the
  // operations have the window show the customer again (VisitNotify).
  TFormANSales sales(this);
  const QString number = edits_["SLM05"]->text();
  switch (entry) {
    case 1:
      sales.NewVisit(tables_.visits, number);
      break;
    case 2:
      sales.ChangeVisit(tables_.visits, number, CurrentReceipt());
      break;
    case 3:
      sales.CancelVisit(tables_.visits, number, CurrentReceipt());
      break;
    case 4:
      sales.PrintVisitReceipt(tables_.visits, number, CurrentReceipt());
      break;
    case 5:
      sales.PrintPeriodReport(tables_.visits, number, CurrentReceipt());
      break;
    default:
      break;
  }
}

void TFormANGuest::ChangeGridFont() { TFormFontChange::ChangeGridFont(this, grid_); }

void TFormANGuest::ResetGridLayout() { xResetGrid(QStringLiteral("ANGuestx6")); }
