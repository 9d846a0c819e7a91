// Every dialog class a work window opens comes up above the always-on-top
// work window that called it and takes the keys, whether it is made without
// a parent, owned by the main window's strip or by the work window itself.
// (Stand-in windows never show: their notice is TFormSLMessage. The
// spreadsheet import window shows only over a file it could read.)
#include <QDialog>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "../library/support/WindowManagerTest.h"
#include "apps/orvane/mainwindow/FormLogoVer.h"
#include "customers/dialogs/TFormANScope10.h"
#include "library/ui/TFormSLStatGet.h"
#include "customers/dialogs/TFormSLStatSex.h"
#include "shell/dialogs/TFormSLStatYang.h"
#include "customers/reports/TFormANPrtRSet.h"
#include "customers/windows/TFormANGuestAll.h"
#include "customers/windows/TFormANGuestDupe.h"
#include "customers/windows/TFormANGuestScope.h"
#include "customers/windows/TFormANGuestSeek.h"
#include "customers/windows/TFormANGuestSet.h"
#include "customers/windows/TFormANGuestSort.h"
#include "customers/windows/TFormANSales.h"
#include "customers/windows/TFormANSalesGet.h"
#include "customers/windows/TFormANSalesSort.h"
#include "customers/windows/TFormSLDays.h"
#include "customers/windows/TFormSLFam.h"
#include "library/renumber/TFormChangeNo.h"
#include "library/renumber/TFormChangeNoAuto.h"
#include "library/report/PrintSettings.h"
#include "library/report/windows/FormPrtBoard.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/sheet/windows/TFormExcel2DBF.h"
#include "library/sheet/windows/TFormExcel2Stat.h"
#include "library/ui/FormSLMessage.h"
#include "library/ui/Message.h"
#include "library/ui/TFormSLTableData.h"
#include "shell/admin/TFormSLPass21.h"
#include "shell/admin/TFormSLServer.h"
#include "shell/admin/TFormSLSystem.h"
#include "shell/backup/FormSLBackDisk.h"
#include "shell/backup/FormSLBackHard.h"
#include "shell/calendar/FormSLCalendar.h"
#include "shell/dialogs/TFormDateAdd.h"
#include "shell/dialogs/TFormFontChange.h"
#include "shell/dialogs/TFormSLScope93.h"
#include "shell/dialogs/TFormSLScope94.h"
#include "shell/events/TFormSLEvent.h"
#include "tools/memo/TFormSLMemo.h"

namespace {

struct Case {
  const char* name;
  std::function<QWidget*(QWidget* parent)> make;
};

template <class T>
Case Plain(const char* name) {
  return {name, [](QWidget* p) { return new T(p); }};
}

std::vector<Case> Cases() {
  return {
      Plain<TFormSLMessage>("TFormSLMessage"),
      Plain<TFormSLMessageYN>("TFormSLMessageYN"),
      Plain<TFormANPrtRSet>("TFormANPrtRSet"),
      Plain<TFormANPrtMSet>("TFormANPrtMSet"),
      Plain<TFormSLServer>("TFormSLServer"),
      Plain<TFormColorTable>("TFormColorTable"),
      Plain<TFormSLPass21>("TFormSLPass21"),
      Plain<TFormSLSystem>("TFormSLSystem"),
      Plain<TFormSLEvent>("TFormSLEvent"),
      Plain<TFormSLBackDisk>("TFormSLBackDisk"),
      Plain<TFormSLBackHard>("TFormSLBackHard"),
      Plain<TFormSLCalendar>("TFormSLCalendar"),
      Plain<TFormSLScope93>("TFormSLScope93"),
      Plain<TFormSLScope94>("TFormSLScope94"),
      Plain<TFormDateAdd>("TFormDateAdd"),
      Plain<TFormFontChange>("TFormFontChange"),
      Plain<TFormSLStatYang>("TFormSLStatYang"),
      Plain<TFormSLStatGet>("TFormSLStatGet"),
      Plain<TFormSLStatSex>("TFormSLStatSex"),
      Plain<TFormANScope10>("TFormANScope10"),
      Plain<TFormANGuestSet>("TFormANGuestSet"),
      Plain<TFormANSalesGet>("TFormANSalesGet"),
      Plain<TFormANGuestAll>("TFormANGuestAll"),
      Plain<TFormANGuestSeek>("TFormANGuestSeek"),
      Plain<TFormANGuestDupe>("TFormANGuestDupe"),
      Plain<TFormANSales>("TFormANSales"),
      Plain<TFormANGuestSort>("TFormANGuestSort"),
      Plain<TFormSLFam>("TFormSLFam"),
      {"TFormSLDays", [](QWidget* p) {
         auto* d = new TFormSLDays(p);
         d->OwnerKey = QStringLiteral("M         1");  // a customer's memorial days
         return d;
       }},
      Plain<TFormANGuestScope>("TFormANGuestScope"),
      Plain<TFormANSalesSort>("TFormANSalesSort"),
      Plain<TFormChangeNo>("TFormChangeNo"),
      Plain<TFormChangeNoAuto>("TFormChangeNoAuto"),
      Plain<TFormPrtBoard>("TFormPrtBoard"),
      Plain<TFormDBF2Excel>("TFormDBF2Excel"),
      {"TFormExcel2DBF", [](QWidget* p) {
         auto* d = new TFormExcel2DBF(p);
         d->chooseFile = [] { return QString(); };  // the file dialog it opens first is cancelled
         return d;
       }},
      Plain<TFormExcel2Stat>("TFormExcel2Stat"),
      Plain<TFormSLMemo>("TFormSLMemo"),
      Plain<TFormLogoVer>("TFormLogoVer"),
      {"TFormPrtPageSetUp", [](QWidget* p) { return new TFormPrtPageSetUp(PrintPresets{}, p); }},
      {"TFormSLTableData", [](QWidget* p) { return new TFormSLTableData(QStringLiteral("SLM04"), p); }},
  };
}

}  // namespace

TEST(DialogRule, EveryDialogOfTheWorkWindowsOpensAboveTheCallerAndTakesTheKeys) {
  TempDataFolder folder;
  MessageCapture messages;  // what the dialogs say on opening is not shown
  QWidget strip;            // the main window's strip
  strip.setWindowTitle(QStringLiteral("strip"));
  strip.resize(1000, 35);
  strip.show();
  QWidget work(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);  // a work window, e.g. the customer window
  work.setWindowTitle(QStringLiteral("work"));
  work.setGeometry(30, 60, 1000, 760);
  for (const Case& c : Cases()) {
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &strip, &work}) {
      SCOPED_TRACE(std::string(c.name) + (parent == &strip ? " owned by the strip" : parent ? " owned by the work window" : " without owner"));
      std::unique_ptr<QWidget> dialog(c.make(parent));
      WindowManagerTest::ExpectOpensAboveAndTakesKeys(&work, dialog.get());
    }
  }
}
