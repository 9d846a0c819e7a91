// Ringwatch's host window: its form, the start with the version test, the
// tray menu, hiding without a notification area, the caller button, the
// memo files, and a caller-ID box's calls while another PC holds the call
// log's lock for good.
#include "callerid/TFormMainRingwatch.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

#include "../library/support/OnModal.h"
#include "support/CallerFixture.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"
#include "platform/ports/SerialPort.h"
#include "callerid/TFormSLCallerMain.h"
#include "tools/memo/MemoPad.h"
#include "tests/support/HeldRecordLock.h"
#include "tests/support/PtyPair.h"

namespace {

TEST(TFormMainRingwatch, FormTrayMenuAndStart) {
  TempDataFolder data;
  MessageCapture capture;
  TFormMainRingwatch host;
  EXPECT_EQ(FormMainRingwatch, &host);
  EXPECT_EQ(host.objectName(), "FormMainRingwatch");
  EXPECT_EQ(host.windowTitle(), QStringLiteral(" 안경점관리(CID)"));
  EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(host.size(), QSize(223, 45));
  auto* button = host.findChild<QToolButton*>("SpeedButtonCaller");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("발신자표시"));
  EXPECT_EQ(host.TrayIcon()->toolTip(), "CID");
  QStringList items;
  for (QAction* a : host.TrayMenu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{QStringLiteral("화면 보이기"), "-", QStringLiteral("화면 감추기"), QStringLiteral("종료")}));
  EXPECT_EQ(host.TrayMenu()->defaultAction()->objectName(), "PopUpShowWindow");

  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(capture.count(), 0) << capture.texts().join("|").toStdString();
  EXPECT_TRUE(host.CallerIdRunning());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(host.CallLog().isOpen());
  EXPECT_EQ(QDir::cleanPath(host.DataFolder), QDir::cleanPath(data.data()));
  EXPECT_TRUE(QFileInfo::exists(data.program().file("LOG")));

  // A call through the host's hooks: the lookup finds the customer.
  CallerFixture::AddCustomer(data.data(), {5, QStringLiteral("홍길동"), QStringLiteral("02-555-6666")});
  ASSERT_TRUE(host.Recorder()->RecordCall(1, 1, QString(), "2024.03.05 10:00", "025556666", QString(), QString()).ok);
  ASSERT_EQ(host.CallList()->count(), 1);
  EXPECT_EQ(host.CallList()->row(0).cell(CallColumn::kName), QStringLiteral("홍길동"));
  EXPECT_TRUE(host.RecordExists(CallerFixture::Number(5), "P"));
  EXPECT_FALSE(host.RecordExists(CallerFixture::Number(5), "C"));

  QSignalSpy closed(&host, &TFormMainRingwatch::Closed);
  host.TrayMenu()->findChild<QAction*>("PopUpExit")->trigger();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(host.CallLog().isOpen());
}

TEST(TFormMainRingwatch, VersionMismatchSaysSoAndKeepsRunning) {
  TempDataFolder data;
  TableLayout layout = *FindTableLayout(QStringLiteral("SLCIDT.DBF"));
  for (dbf::FieldDesc& f : layout.fields)
    if (f.name == "CIDSNUM") f = NumField("CIDSNUM", 20);
  for (const char* f : {"SLCIDT.DBF", "SLCIDT.SMT", "SLCIDT.NSX"}) data.removeDataFile(QLatin1String(f));
  ASSERT_TRUE(xCreateTable(data.dataFile(QStringLiteral("SLCIDT.DBF")), layout).ok);

  MessageCapture capture;
  TFormMainRingwatch host;
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.texts()[0].startsWith(QStringLiteral("프로그램 버전과 데이타베이스 버전이 일치하지 않아")));
  EXPECT_FALSE(host.CallerIdRunning());
  EXPECT_FALSE(host.CallerButton()->isEnabled());
  EXPECT_FALSE(host.CallLog().isOpen());
  EXPECT_TRUE(host.isVisible());
  // Nothing is recorded without the log, and nothing breaks.
  EXPECT_FALSE(host.Recorder()->RecordCall(1, 1, QString(), "2024.03.05 10:00", "025556666", QString(), QString()).ok);
}

TEST(TFormMainRingwatch, HidingWithoutNotificationAreaMinimisesAndSaysSo) {
  TempDataFolder data;
  MessageCapture capture;
  TFormMainRingwatch host;
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a notification area";
  host.HideToTray();
  EXPECT_TRUE(host.isMinimized() || host.windowState() & Qt::WindowMinimized);
  ASSERT_EQ(capture.count(), 1);
  EXPECT_EQ(capture.texts()[0], QString(TFormMainRingwatch::NoTrayText()).replace('\\', '/'));
  host.BringForward();
  EXPECT_FALSE(host.windowState() & Qt::WindowMinimized);
}

TEST(TFormMainRingwatch, AnotherStartBringsBackTheHostAndTheCallWindow) {
  TempDataFolder data;
  MessageCapture capture;
  TFormMainRingwatch host;
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "minimised");
    if (hidden) host.hide();
    else host.showMinimized();
    host.CallWindow()->hide();
    host.AnotherStart();
    EXPECT_TRUE(host.isVisible());
    EXPECT_FALSE(host.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(host.CallWindow()->isVisible());
  }
}

// The serial ports stay open at closing unless CIDNO, as read at the start,
// is "N".
TEST(TFormMainRingwatch, ClosingStopsTheCallSourcesOnlyWithCidnoN) {
  for (const char* cidno : {"N", "Y"}) {
    SCOPED_TRACE(cidno);
    TempDataFolder data;
    PtyPair com1;
    ASSERT_TRUE(com1.ok()) << com1.error().toStdString();
    data.program().write("LOG/SLPORT.INI", QStringLiteral("[PORTS]\nCOM1=%1\n").arg(com1.slavePath()));
    data.program().write("LOG/SLCALLER.INI", QStringLiteral("[SET]\nCIDNO=%1\nCIDIS=4\nCIDP1=Y\n").arg(cidno));
    MessageCapture capture;
    TFormMainRingwatch host;
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_EQ(host.Devices()->PortStatus(1), "Y");
    // A later change of the setting counts only at the next start.
    data.program().write("LOG/SLCALLER.INI", QStringLiteral("[SET]\nCIDNO=%1\nCIDIS=4\nCIDP1=Y\n")
                                                 .arg(QString(cidno) == "N" ? "Y" : "N"));
    host.TrayMenu()->findChild<QAction*>("PopUpExit")->trigger();
    EXPECT_FALSE(host.CallLog().isOpen());
    EXPECT_EQ(host.Devices()->Port(1)->IsOpen(), QString(cidno) != "N");
  }
}

TEST(TFormMainRingwatch, CallerButtonShowsTheLastCallerWithTopOn) {
  TempDataFolder data;
  data.program().write("LOG/SLCALLER.INI", "[SET]\nTopOn=Y\nSCRON=N\n");
  MessageCapture capture;
  TFormMainRingwatch host;
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(host.Recorder()->RecordCall(1, 1, QString(), "2024.03.05 10:00", "0299998888", QString(), QString()).ok);
  EXPECT_EQ(host.CallerButton()->text(), QStringLiteral("02-9999-8888\n"));
  EXPECT_TRUE(host.lastCaller().number.isEmpty());
  EXPECT_FALSE(host.lastCaller().serial.isEmpty());
  // A buffered call does not replace it.
  ASSERT_TRUE(host.Recorder()->RecordCall(1, 1, QString(), "2024.03.05 10:01", "0211112222", "B", QString()).ok);
  EXPECT_EQ(host.CallerButton()->text(), QStringLiteral("02-9999-8888\n"));
}

TEST(TFormMainRingwatch, CallerMemoFilesOfCustomersAndCompanies) {
  TempDataFolder data;
  TFormMainRingwatch host;
  host.DataFolder = data.data();
  EXPECT_EQ(host.CallerMemoPath(CallerFixture::Number(7), "P"), data.dataFile("MEMO/ANM-7.TXT"));
  EXPECT_EQ(host.CallerMemoPath(CallerFixture::Number(7), "C"), data.dataFile("MEMO/SLC-7.TXT"));
  QDir(data.dataFile("MEMO")).removeRecursively();
  QPlainTextEdit memo;
  memo.setPlainText(QStringLiteral("첫 줄\n둘째 줄"));
  ASSERT_TRUE(host.SaveCallerMemo(&memo, CallerFixture::Number(7), "C"));  // the folder is made
  memo.clear();
  host.LoadCallerMemo(&memo, CallerFixture::Number(7), "C");
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("첫 줄\n둘째 줄"));
  memo.setPlainText("x");
  host.LoadCallerMemo(&memo, CallerFixture::Number(8), "P");  // no file: empty
  EXPECT_TRUE(memo.toPlainText().isEmpty());

  // A number from the call log that would lead out of the MEMO folder
  // names no pad: nothing is read or written, and the save says why.
  MessageCapture capture;
  for (const char* number : {"../../../x", "..\\..\\x", "/tmp/x", "7/../../x"}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(host.CallerMemoPath(number, "P").isEmpty());
    memo.setPlainText("secret");
    EXPECT_FALSE(host.SaveCallerMemo(&memo, number, "C"));
    host.LoadCallerMemo(&memo, number, "P");
    EXPECT_TRUE(memo.toPlainText().isEmpty());
  }
  EXPECT_EQ(capture.count(), 4);
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("x.TXT")));
  EXPECT_FALSE(QFileInfo::exists(data.program().file("x.TXT")));
}

TEST(TFormMainRingwatch, CallerMemoOfAnUnknownCallerIsNeverSavedAndABlankSaveEmptiesThePad) {
  TempDataFolder data;
  TFormMainRingwatch host;
  host.DataFolder = data.data();
  QPlainTextEdit memo;
  memo.setPlainText(QStringLiteral("모르는 사람"));
  EXPECT_FALSE(host.SaveCallerMemo(&memo, QStringLiteral("          "), "P"));
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("MEMO/ANM-.TXT")));
  host.LoadCallerMemo(&memo, QString(), "P");
  EXPECT_TRUE(memo.toPlainText().isEmpty());

  memo.setPlainText(QStringLiteral("지난 메모"));
  ASSERT_TRUE(host.SaveCallerMemo(&memo, CallerFixture::Number(7), "P"));
  memo.setPlainText(QStringLiteral("  \n"));
  ASSERT_TRUE(host.SaveCallerMemo(&memo, CallerFixture::Number(7), "P"));
  EXPECT_EQ(QFileInfo(data.dataFile("MEMO/ANM-7.TXT")).size(), 0);
  memo.setPlainText(QStringLiteral("  "));
  ASSERT_TRUE(host.SaveCallerMemo(&memo, CallerFixture::Number(8), "C"));  // nothing to keep: no file
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("MEMO/SLC-8.TXT")));
}

TEST(TFormMainRingwatch, ACallersMemoKeepsWhatAnotherPcNotedSinceItWasShown) {
  const struct {
    const char* what;
    const char* typed;  // added on a line of its own; "" types nothing
    int answer;         // -1 no question expected, else the answer (1 keeps this PC's)
    const char* stored;
  } cases[] = {
      {"nothing typed here", "", -1, "지난 메모\r\n다른 PC 메모\r\n"},
      {"both noted, this PC's kept", "이 PC 메모", 1, "지난 메모\r\n이 PC 메모\r\n"},
      {"both noted, the other's kept", "이 PC 메모", 0, "지난 메모\r\n다른 PC 메모\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder data;
    TFormMainRingwatch host;
    host.DataFolder = data.data();
    const QString pad = data.dataFile("MEMO/ANM-7.TXT");
    QString error;
    ASSERT_TRUE(xSaveMemoPad(QStringLiteral("지난 메모"), pad, &error)) << error.toStdString();
    QPlainTextEdit memo;
    host.LoadCallerMemo(&memo, CallerFixture::Number(7), "P");
    // Another PC notes a line meanwhile (its memo pad window or its Ringwatch).
    ASSERT_TRUE(xSaveMemoPad(QStringLiteral("지난 메모\n다른 PC 메모"), pad, &error));
    if (*c.typed) memo.appendPlainText(QString::fromUtf8(c.typed));
    MessageCapture messages;
    if (c.answer >= 0) messages.answerNext(c.answer == 1);
    ASSERT_TRUE(host.SaveCallerMemo(&memo, CallerFixture::Number(7), "P"));
    EXPECT_EQ(messages.count(), c.answer >= 0 ? 1 : 0) << messages.texts().join("\n").toStdString();
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Cp949::Decode(f.readAll()).toStdString(), std::string(c.stored));
    EXPECT_EQ(memo.toPlainText() + "\n", QString::fromUtf8(c.stored).replace("\r\n", "\n"));
  }
}

// The numbers (CIDDATA) and serials of the live calls of the log, in record order.
QStringList LoggedNumbers(const TempDataFolder& data, QStringList* serials = nullptr, QStringList* times = nullptr) {
  Dataset log;
  CallerFixture::OpenLog(data.data(), log);
  QStringList numbers;
  log.setOrder(0);
  for (DbResult r = log.first(); r && !log.eof(); r = log.next()) {
    numbers << log.text("CIDDATA");
    if (serials) *serials << log.text("CIDSNUM");
    if (times) *times << log.text("CIDTIME");
  }
  return numbers;
}

// A caller-ID box on a pseudo-terminal rings while another PC, frozen in
// the middle of an append, holds the call log's lock for good (the lock
// time-out long, so that anything waiting for it shows): a known customer's
// call is shown in the caller pane at once, two more calls rung back to
// back are listed at once with the time they rang, the settings button is
// answered meanwhile and the device page says the calls are kept; once the
// lock is let go the calls are in the log in the order they rang, once
// each and with their ring times, listed in that order (also when Ringwatch
// was closed meanwhile: its next run writes them).
TEST(TFormMainRingwatch, CallsWhileAnotherPcHoldsTheLogAreShownAtOnceAndWrittenInOrderOnceWhenItIsLetGo) {
  constexpr int kLockTimeoutMs = 20000;
  for (const bool closedMeanwhile : {false, true}) {
    SCOPED_TRACE(closedMeanwhile ? "closed meanwhile" : "running");
    TempDataFolder data(kLockTimeoutMs);
    PtyPair com1;
    ASSERT_TRUE(com1.ok()) << com1.error().toStdString();
    data.program().write("LOG/SLPORT.INI", QStringLiteral("[PORTS]\nCOM1=%1\n").arg(com1.slavePath()));
    data.program().write("LOG/SLCALLER.INI", "[SET]\nCIDIS=8\nCIDP1=Y\nSCRON=N\n");
    CallerFixture::AddCustomer(data.data(), {7, QStringLiteral("김단골"), QStringLiteral("02-1234-5678")});
    MessageCapture capture;
    auto host = std::make_unique<TFormMainRingwatch>();
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ASSERT_EQ(host->Devices()->PortStatus(1), "Y");

    auto frozen = std::make_unique<HeldRecordLockElsewhere>(data.dataFile(QStringLiteral("SLCIDT.DBF")), 1);
    ASSERT_TRUE(frozen->held());
    const QStringList numbers{"0212345678", "0319998888", "0415556666"};
    const auto frame = [](const QString& number) { return QByteArray("\x02" "1I") + number.toLatin1() + "\x03"; };
    const QString rangFrom = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(com1.Send(frame(numbers[0])));
    const auto pane = [&] { return host->CallWindow()->CurrentPane()->toPlainText(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane().contains(QStringLiteral("김단골")); }, 5000)) << pane().toStdString();
    EXPECT_TRUE(pane().startsWith(QStringLiteral(" 수신번호 : 02-1234-5678"))) << pane().toStdString();
    ASSERT_TRUE(com1.Send(frame(numbers[1]) + frame(numbers[2])));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->CallList()->count() == 3; }, 5000));
    EXPECT_TRUE(pane().startsWith(QStringLiteral(" 수신번호 : 041-555-6666"))) << pane().toStdString();
    bool answered = false;
    OnModal("FormSLCallerSet", [&](QWidget* d) {
      answered = true;
      qobject_cast<QDialog*>(d)->reject();
    });
    host->CallWindow()->Button(QStringLiteral("AdvSmoothButton1Set"))->click();
    EXPECT_TRUE(answered);
    // Nothing of it waited for the lock.
    EXPECT_LT(clock.elapsed(), kLockTimeoutMs / 2);
    const QString rangTo = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"));
    QStringList listed, rang;
    for (int i = 0; i < host->CallList()->count(); ++i) {
      listed << host->CallList()->row(i).cell(CallColumn::kNumber);
      rang << host->CallList()->row(i).cell(CallColumn::kDateTime).mid(11, 5);
    }
    EXPECT_EQ(listed, numbers);
    for (const QString& time : rang) EXPECT_TRUE(time == rangFrom || time == rangTo) << time.toStdString();
    const QString page = host->CallWindow()->PreviousPane()->toPlainText();
    EXPECT_TRUE(page.contains(QStringLiteral("수신내역에 기록하지 못한 전화: ")));
    EXPECT_TRUE(page.contains(QStringLiteral("0415556666 (통신포트 COM1)"))) << page.toStdString();
    EXPECT_TRUE(LoggedNumbers(data).isEmpty());

    if (closedMeanwhile) {
      host.reset();
      frozen->Release();
      host = std::make_unique<TFormMainRingwatch>();
      host->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    } else {
      frozen->Release();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return LoggedNumbers(data).size() >= numbers.size(); }, 10000));
    QTest::qWait(3500);  // one refresh more: nothing is written twice
    QStringList serials, times;
    EXPECT_EQ(LoggedNumbers(data, &serials, &times), numbers);
    EXPECT_EQ(times, rang);
    EXPECT_EQ(QSet<QString>(serials.begin(), serials.end()).size(), numbers.size());
    if (!closedMeanwhile) {  // listed once, in the order they rang (a new run lists the log as it loads it)
      QStringList now;
      for (int i = 0; i < host->CallList()->count(); ++i) {
        now << host->CallList()->row(i).cell(CallColumn::kNumber);
        EXPECT_NE(host->CallList()->row(i).recNo(), 0u) << i;
      }
      EXPECT_EQ(now, numbers);
    }
    EXPECT_EQ(capture.count(), 0) << capture.texts().join('|').toStdString();
  }
}

}  // namespace
