// Every dialog class a work window opens comes up above the always-on-top
// work window that called it and takes the keys, whether it is made without
// a parent, owned by the main window's strip or by the work window itself.
// (Stand-in windows never show: their notice is TFormSLMessage. The
// spreadsheet import window shows only over a file it could read.)
#include <QDialog>
#include <QElapsedTimer>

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
#include "callerid/CallHistoryForms.h"
#include "library/ui/ScreenFit.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/TFormSLMailSend.h"
#include "customers/windows/TFormANGuest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>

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

// Ringwatch's call window stays on top of the desktop in a program of its
// own. Orvane's dialogs (서버지정, 제작자 정보, 시스템점검, the backups)
// open above it and take the keys, never drawn under it.
TEST(DialogRule, OrvanesDialogsOpenAboveRingwatchsCallWindowAndTakeTheKeys) {
  if (!WindowManagerTest::Running()) GTEST_SKIP() << "two programs' stacking needs a window manager";
  TempDataFolder folder;
  MessageCapture messages;
  WindowManagerTest::OtherProgramWindow ringwatch(QStringLiteral(" CID 수신내역"));
  ASSERT_NE(ringwatch.id(), 0u) << "the other program's window did not come up";
  QWidget strip;  // Orvane's main window strip
  strip.setWindowTitle(QStringLiteral("strip"));
  strip.setGeometry(0, 0, 1000, 35);
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip, WindowManagerTest::kPatience));
  const Case cases[] = {Plain<TFormSLServer>("TFormSLServer"), Plain<TFormLogoVer>("TFormLogoVer"),
                        Plain<TFormSLSystem>("TFormSLSystem"), Plain<TFormSLBackHard>("TFormSLBackHard"),
                        Plain<TFormSLBackDisk>("TFormSLBackDisk")};
  for (const Case& c : cases) {
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &strip}) {
      SCOPED_TRACE(std::string(c.name) + (parent ? " owned by the strip" : " without owner"));
      // The user works in Orvane: its strip has the keys.
      strip.windowHandle()->requestActivate();
      ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::ActiveWindow() == strip.winId(); }, 15000));
      std::unique_ptr<QWidget> dialog(c.make(parent));
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), WindowManagerTest::kPatience));
      const quint64 id = dialog->windowHandle()->winId();
      EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::AboveId(id, ringwatch.id()); }, 15000))
          << "drawn under the call window";
      EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::ActiveWindow() == id; }, 15000))
          << "the keys went elsewhere";

      dialog->hide();
      QTest::qWait(50);
    }
  }
}

// A user's pointer on the X display, through xdotool (XTest): the window
// manager takes a click for the user's own and acts on it as it would on a
// shop's desktop. False when xdotool could not be run.
bool XdoTool(const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), arguments);
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A call comes in while one of Orvane's dialogs is open: Ringwatch's call
// window comes up over everything and takes the keys. When the user clicks
// Orvane again (its main window's strip, beside the call window), the
// dialog that holds Orvane's keys is back on top of the call window with
// the keys: Orvane never looks frozen under the call.
TEST(DialogRule, OrvaneComesBackOnTopAfterACallPopsUpOverItsDialog) {
  if (!WindowManagerTest::Running()) GTEST_SKIP() << "two programs' stacking needs a window manager";
  ASSERT_TRUE(XdoTool({QStringLiteral("version")})) << "xdotool is needed (scripts/setup.sh installs it)";
  TempDataFolder folder;
  MessageCapture messages;
  WindowManagerTest::OtherProgramWindow ringwatch(QStringLiteral(" CID 수신내역"));  // 900 x 700 at the corner
  ASSERT_NE(ringwatch.id(), 0u) << "the other program's window did not come up";
  QWidget strip;
  strip.setWindowTitle(QStringLiteral("strip"));
  strip.setGeometry(960, 60, 300, 35);  // beside the call window on either screen
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip, WindowManagerTest::kPatience));
  strip.windowHandle()->requestActivate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::ActiveWindow() == strip.winId(); }, 15000));
  const Case cases[] = {Plain<TFormSLServer>("TFormSLServer"), Plain<TFormSLBackHard>("TFormSLBackHard")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> dialog(c.make(&strip));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), WindowManagerTest::kPatience));
    const quint64 id = dialog->windowHandle()->winId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::ActiveWindow() == id; }, 15000));

    // The call: the call window over the dialog, with the keys. On a busy
    // machine the window manager may hand the keys back to the dialog that
    // had them a moment ago; the call window then asks for them again, as
    // a second ring would.
    bool callHasTheKeys = false;
    for (int attempt = 0; attempt < 3 && !callHasTheKeys; ++attempt) {
      ASSERT_TRUE(
          XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(ringwatch.id())}));
      ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::AboveId(ringwatch.id(), id); }, 15000))
          << "the call window did not come up over the dialog";
      // Orvane has lost the keys to the call before the user turns to it.
      callHasTheKeys =
          QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5000);
    }
    ASSERT_TRUE(callHasTheKeys) << "Orvane kept the keys while the call window was activated";

    // The user clicks Orvane's strip.
    const QPoint at = strip.geometry().center();
    ASSERT_TRUE(XdoTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::AboveId(id, ringwatch.id()); }, 15000))
        << "the dialog stays under the call window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::ActiveWindow() == id; }, 15000))
        << "the keys are not with the dialog";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog.get(); }, 10000));

    dialog->hide();
    QTest::qWait(50);
    strip.windowHandle()->requestActivate();
    QTest::qWait(100);
  }
}

// Every window of the suite, on the screens shops use (1280 x 1024 and
// 1366 x 768, less a panel): it lies inside the available area and every
// control can be reached, inside the window or by scrolling.
TEST(ScreenFit, EveryWindowOpensInsideTheShopsScreensWithEveryControlReachable) {
  TempDataFolder folder;
  MessageCapture messages;
  std::vector<Case> cases = Cases();
  cases.push_back(Plain<TFormANGuest>("TFormANGuest"));
  cases.push_back(Plain<TFormSLMailSend>("TFormSLMailSend"));
  cases.push_back(Plain<TFormSLSmsMunjane>("TFormSLSmsMunjane"));
  cases.push_back(Plain<TFormSLCallerAll>("TFormSLCallerAll"));
  const QRect screens[] = {QRect(0, 0, 1280, 1024 - 30), QRect(0, 0, 1366, 768 - 30)};
  for (const Case& c : cases) {
    for (const QRect& area : screens) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(area.width()) + "x" + std::to_string(area.height()));
      std::unique_ptr<QWidget> w(c.make(nullptr));
      w->move(170, 110);
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), WindowManagerTest::kPatience));
      QApplication::processEvents();
      xFitWindowIntoArea(w.get(), area);
      // The window manager tells the frame it draws a moment later, and the
      // window is fitted again then: wait for that, not for a fixed time.
      QElapsedTimer waited;
      waited.start();
      do {
        QApplication::processEvents();
        if (area.contains(w->frameGeometry())) break;
        QTest::qWait(20);
      } while (waited.elapsed() < WindowManagerTest::kPatience);
      const QRect frame = w->frameGeometry();
      EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
      for (QWidget* d : w->findChildren<QWidget*>()) {
        if (!d->isVisibleTo(w.get()) || d->isWindow()) continue;
        if (!qobject_cast<QAbstractButton*>(d) && !qobject_cast<QLineEdit*>(d) && !qobject_cast<QComboBox*>(d) &&
            !qobject_cast<QAbstractItemView*>(d))
          continue;
        // Inside a scrolled view (the fitted contents, a grid's cells): reached by scrolling.
        bool scrolled = false;
        for (QWidget* p = d->parentWidget(); p && p != w.get(); p = p->parentWidget())
          if (qobject_cast<QAbstractScrollArea*>(p) && p != d) scrolled = true;
        if (scrolled) continue;
        const QRect at(d->mapTo(w.get(), QPoint(0, 0)), d->size());
        EXPECT_TRUE(w->rect().contains(at)) << d->metaObject()->className() << " " << d->objectName().toStdString()
                                            << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                            << at.height();
      }
      w->hide();
    }
  }
}
