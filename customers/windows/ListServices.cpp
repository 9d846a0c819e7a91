/*
 * Connects the customer lists with the customer window, the search, sort and sex dialogs, and the
 * report launchers. The functions keep no state of their own: the dialogs and reports get the
 * caller's dataset or filter, and answers come back through the return value and out parameters.
 * ShowCustomer differs in that it reuses the one shared FormANGuest.
 */
#include "customers/windows/ListServices.h"

#include "customers/dialogs/TFormSLStatSex.h"
#include "customers/reports/CustomerReports.h"
#include "customers/windows/RunCustomerSeek.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestSort.h"
#include "library/data/Dataset.h"
#include "library/ui/Message.h"
#include "library/ui/WorkWindow.h"

namespace ListServices {

QString CustomerWindowBusyText() {
  return QStringLiteral(
      "{ 고객자료처리 } 창에서 하던 작업을 마무리 하시고\r\r창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 "
      "지원합니다.");
}

bool ShowCustomer(QWidget* sender, const QString& number) {
  if (!xWorkWindow(FormANGuest)) {
    xMessage(QStringLiteral("고객자료처리 창을 열 수 없습니다."));
    return false;
  }
  // A window that an earlier GoToCustomer call took over may be reused for another customer; one
  // the user opened otherwise is refused.
  if (FormANGuest->isVisible() && !FormANGuest->OpenedByGoTo) {
    xMessage(CustomerWindowBusyText());
    return false;
  }
  // The window must be shown before GoToCustomer: its show event opens the tables, without which
  // GoToCustomer returns early, and resets OpenedByGoTo, which GoToCustomer then sets.
  FormANGuest->show();
  FormANGuest->raise();
  FormANGuest->activateWindow();
  FormANGuest->GoToCustomer(sender, QString(), number, QString());
  return true;
}

bool QuickSearch(qint64 hitCount, const QString& filter, quint32* recNo) {
  QString number, name, phone1, phone2, mobile, zip, address1, address2;
  // Receives the record number. It is copied to *recNo even when the search is cancelled, so the
  // caller's value becomes 0 and recNo must not be null.
  quint32 chosen = 0;
  const bool found =
      RunCustomerSeek(int(hitCount), filter, chosen, number, name, phone1, phone2, mobile, zip, address1, address2);
  *recNo = chosen;
  return found && chosen != 0;
}

bool PickSort(QWidget* parent, Dataset& anm) {
  TFormANGuestSort sort(parent);
  sort.Table = &anm;
  sort.exec();
  return true;
}

bool PickSex(QWidget* parent, QString* choice) {
  TFormSLStatSex sex(parent);
  // *choice keeps its old value unless the dialog is confirmed.
  if (sex.exec() != ModalResult::Ok) return false;
  *choice = sex.Choice;
  return true;
}

void PrintCustomerCards(Dataset& anm, bool fromStartOnly) { RunCustomerCards(anm, true, fromStartOnly); }

void PrintRegister(Dataset& anm, bool fromStartOnly) {
  RunCustomerRegisterReport(QStringLiteral("ANGuestRep4"), QStringLiteral("고 객 관 리 대 장"), QString(), true,
                            fromStartOnly, anm);
}

void PrintUnpaidList(Dataset& anm) {
  RunUnpaidListReport(QStringLiteral("ANMisuX3"), QStringLiteral("미 수 고 객 명 단"), true, anm);
}

void PrintGoodList(Dataset& anm, const QString& periodLabel) { RunGoodListReport(anm, periodLabel); }

void PrintDormantList(Dataset& anm, const QString& periodLabel) { RunDormantListReport(anm, periodLabel); }

}  // namespace ListServices
