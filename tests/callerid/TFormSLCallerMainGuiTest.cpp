// The call window: the caller pane for every kind of call in both layouts,
// the owner alert, the auto-close question, the large display, rows opened
// by Enter and double click, the memo editor, the export, the rights of
// the PC's login on every action, and a call from a box on a
// pseudo-terminal reaching the pane through the host.
#include "callerid/TFormSLCallerMain.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../library/support/MakeActive.h"
#include "../library/support/RightClick.h"
#include "../library/support/TempDataFolder.h"
#include "../library/support/TestLogin.h"
#include "callerid/CallHistoryForms.h"
#include "callerid/TFormMainRingwatch.h"
#include "callerid/TFormSLCallerBig.h"
#include "callerid/TFormSLCallerYN.h"
#include "callerid/logic/CallerDevices.h"
#include "library/data/Openers.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"
#include "messaging/TxSMS.h"
#include "platform/Clock.h"
#include "support/CallerFixture.h"
#include "tests/support/PtyPair.h"

namespace {

// A flat copy of the TxSMS fields the tests compare, taken in the SendSms hook so it can be read
// after the batch is gone. The hook fills it with a braced list, so the order of these members has
// to match the order used there.
struct Sent {
  QString mode, name, phone, message, sender;
  bool now = false;
};

// One call window over a fresh log; `settings` is SLCALLER.INI [SET].
class Window {
 public:
  explicit Window(const QString& settings) {
    // The clock is fixed before the window is built, so what depends on today, such as the
    // 25-01-05 in the export's file name, is the same on every run.
    Clock::SetFixedForTesting(QDateTime(QDate(2025, 1, 5), QTime(10, 20, 30)));
    data.program().write("LOG/SLCALLER.INI", "[SET]\n" + settings);
    CallerFixture::OpenLog(data.data(), log);
    // Knows one number only. Any other number gets an emptied TCallerData, so nothing of an
    // earlier caller is left in it and the empty CustomerNo makes the caller unknown. The customer
    // number 12 is padded with spaces on the left to ten characters.
    recorder.OnLookupCaller = [](const QString& number, const QString&, TCallerData& caller) {
      caller = TCallerData();
      if (number == QLatin1String("0212345678")) {
        caller.CustomerNo = CallerFixture::Number(12);
        caller.Name = QStringLiteral("홍길동");
        caller.Info = QStringLiteral(" 고객명: 홍길동");
      }
    };
    window = std::make_unique<TFormSLCallerMain>(&recorder, nullptr, &timer);
    // Closes the circle between the two objects: the recorder reports each call to show through
    // this hook and the window shows it. The hook reads `window` when it runs, so a call may be
    // recorded only after the window has been built.
    recorder.OnShowCall = [this](const CallDisplay& call) { window->ShowCall(call); };
    window->CallerButton = &button;
    // Nothing is really sent here: the batch's fields are copied into `sent`, and a test compares
    // the entries in the order they came.
    window->SendSms = [this](TxSMS& batch) {
      sent.push_back({batch.Mode, batch.Name, batch.Phone, batch.MessageText, batch.SenderNumber, batch.SendNow});
    };
    // The three openers stand in for the customer, new customer and new company windows. Each adds
    // one line to `opened`, its kind followed by its arguments joined with '|', so an empty
    // argument shows up as two bars in a row.
    window->OnShowRecord = [this](const QString& sender, const QString& phone, const QString& no, const QString& kind,
                                  const QString& text, const QString& serial) {
      opened << QStringList{"record", sender, phone, no, kind, text, serial}.join('|');
      return true;
    };
    window->OnNewCustomer = [this](const QString& phone, const QString& text, const QString& serial) {
      opened << QStringList{"customer", phone, text, serial}.join('|');
      return true;
    };
    window->OnNewCompany = [this](const QString& phone, const QString& text, const QString& serial) {
      opened << QStringList{"company", phone, text, serial}.join('|');
      return true;
    };
    // Comes last, when the hooks above are in place, so whatever this starts already finds them
    // set.
    window->StartCallSources(true);
  }
  // The window is destroyed by hand because `sent` and `opened` are declared after it and would
  // otherwise go first, while its hooks still refer to them. The fixed time is then replaced by an
  // invalid one, so that it does not stay for the next test.
  ~Window() {
    window.reset();
    Clock::SetFixedForTesting(QDateTime());
  }

  void Call(const char* number, const QString& buffer = QString(), const char* at = "2025.01.05 10:20") {
    ASSERT_TRUE(recorder.RecordCall(1, 1, QString(), QLatin1String(at), QLatin1String(number), buffer, QString()).ok);
  }
  // Stamped 10:21, a minute after the default of Call, so the pane's text tells the message from
  // the calls around it.
  void Sms(const char* number) {
    ASSERT_TRUE(recorder.RecordSms("KT", "2025.01.05 10:21", QLatin1String(number), QStringLiteral("안녕하세요"), "q1").ok);
  }
  QString Current() const { return window->CurrentPane()->toPlainText(); }
  QString Previous() const { return window->PreviousPane()->toPlainText(); }
  QColor CurrentColor() const { return window->CurrentPane()->palette().color(QPalette::Text); }

  // The order of these members matters. The recorder takes the addresses of the log and the list,
  // so both stand above it, and the folder comes first so that it outlives the log opened in it.
  TempDataFolder data;
  MessageCapture capture;
  Dataset log;
  CallListModel model;
  CallRecorder recorder{&log, &model};
  QTimer timer;
  QToolButton button;
  std::unique_ptr<TFormSLCallerMain> window;
  std::vector<Sent> sent;
  QStringList opened;
};

TEST(TFormSLCallerMain, FormLayoutsAndButtons) {
  struct Case {
    const char* settings;
    QSize size;
    bool narrow;
  };
  // MEMOFF=Y takes 225 pixels off the height in both layouts: 520 becomes 295 and 550 becomes 325.
  // LINIS=06 takes 76 off the wide one, 520 to 444. The width depends on SCRIS alone, 922 or 477.
  const Case cases[] = {{"SCRIS=1\n", {922, 520}, false},          {"SCRIS=2\n", {477, 550}, true},
                        {"SCRIS=1\nMEMOFF=Y\n", {922, 295}, false}, {"SCRIS=2\nMEMOFF=Y\n", {477, 325}, true},
                        {"SCRIS=1\nLINIS=06\n", {922, 444}, false}};
  for (const Case& c : cases) {
    Window w(c.settings);
    EXPECT_EQ(w.window->objectName(), "FormSLCallerMain");
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral(" CID 수신내역"));
    EXPECT_TRUE(w.window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.window->size(), c.size) << c.settings;
    EXPECT_EQ(w.window->Narrow(), c.narrow);
    EXPECT_EQ(w.window->CurrentPane()->objectName(), c.narrow ? "MemoCID_L" : "MemoCID_R");
  }
  // The seven characters of FLDNA are cut to the first five, "새고객등록", before the key name is
  // added, on the buttons of both layouts.
  Window w("CHKNA=Y\nFLDNA=새고객등록하기\n");
  EXPECT_EQ(w.window->Button("AdvSmoothButton1New")->text(), QStringLiteral(" 새고객등록[F2]"));
  EXPECT_EQ(w.window->Button("AdvSmoothButton2New")->text(), QStringLiteral(" 새고객등록[F2]"));
  EXPECT_EQ(w.window->Button("AdvSmoothButton1Cop")->text(), QStringLiteral(" 신규B[F3]"));
  EXPECT_EQ(w.window->Button("AdvSmoothButton1Set")->text(), QStringLiteral("  설정"));
  EXPECT_EQ(w.window->Button("AdvSmoothButton2Set")->text(), QStringLiteral(" 설정"));
  EXPECT_EQ(w.window->Grid()->model()->columnCount(), 14);
  const QAction* alert = w.window->GridMenu()->findChild<QAction*>("PopUpMyCall");
  ASSERT_NE(alert, nullptr);
  // Neither OKCALL nor MYCALL is set here, so the entry is disabled and its text says the service
  // is stopped. The owner alert test checks the opposite state.
  EXPECT_FALSE(alert->isEnabled());
  EXPECT_EQ(alert->text(), QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
}

TEST(TFormSLCallerMain, ShowCallForEveryKindOfCallInBothLayouts) {
  for (const char* layout : {"SCRIS=1\n", "SCRIS=2\n"}) {
    Window w(QString::fromLatin1(layout) + "TopOn=Y\nSCRON=N\nCOLON=Y\n");
    w.Call("0212345678");
    EXPECT_EQ(w.Current(), QStringLiteral(" 수신번호 : 02-1234-5678  ( 10:20 )\n\n 고객명: 홍길동")) << layout;
    EXPECT_EQ(w.CurrentColor(), QColor(Qt::blue));
    EXPECT_EQ(w.button.text(), QStringLiteral("02-1234-5678\n홍길동"));
    // The lookup returned the number padded to ten characters; LastCallerNo holds it without the
    // padding.
    EXPECT_EQ(w.window->LastCallerNo, "12");

    w.Call("0311112222");  // unknown: the previous call moves over
    EXPECT_EQ(w.Previous(), QStringLiteral(" 수신번호 : 02-1234-5678  ( 10:20 )\n\n 고객명: 홍길동")) << layout;
    EXPECT_EQ(w.Current(), QStringLiteral(" 수신번호 : 031-111-2222  ( 10:20 )\n\n 등록 안된 곳에서 전화가 걸려왔습니다."));
    EXPECT_EQ(w.CurrentColor(), QColor(Qt::red));
    // The button has the number on its first line and the name on its second. An unknown caller
    // has no name, but the line break stays.
    EXPECT_EQ(w.button.text(), QStringLiteral("031-111-2222\n"));
    // The grid shows the number the same way; the log keeps its layout.
    const QAbstractItemModel* grid = w.window->Grid()->model();
    EXPECT_EQ(grid->data(grid->index(grid->rowCount() - 1, CallColumn::kShown)).toString(), "031-111-2222");
    // The stored text pads the area code to four characters, "031 " here and "02  " for Seoul
    // numbers, while the grid's data() drops that padding. Code that compares numbers has to know
    // which of the two forms it holds.
    EXPECT_EQ(w.model.row(w.model.count() - 1).cell(CallColumn::kShown), "031 -111-2222");

    w.Call("?");  // withheld
    EXPECT_TRUE(w.Current().startsWith(QStringLiteral(" 발신자표시제한 : ---------  ( 10:20 )"))) << w.Current().toStdString();
    EXPECT_EQ(w.CurrentColor(), QColor(Qt::blue));
    // Kept as the reference for the next two steps: if a stored call or a text message touched the
    // button, its text would no longer equal this one.
    const QString withheld = w.button.text();

    // A stored call and a text message: shown, nothing else changes.
    w.Call("0212345678", "B", "2025.01.04 09:15");
    // The time in brackets is the call's own, 09:15, not that of the fixed clock, so a call handed
    // over later still shows when it came in.
    EXPECT_EQ(w.Current(), QStringLiteral(" 수신번호 : 02-1234-5678  ( 09:15 )\n\n 고객명: 홍길동"));
    EXPECT_EQ(w.CurrentColor(), QColor(Qt::blue));
    EXPECT_EQ(w.button.text(), withheld);
    w.Sms("01099998888");
    EXPECT_TRUE(w.Current().startsWith(QStringLiteral(" 문자수신 : 010-9999-8888  ( 10:21 )"))) << w.Current().toStdString();
    EXPECT_EQ(w.button.text(), withheld);

    // Moving to a row shows it again in black, without popping anything up.
    w.window->Grid()->selectRow(0);
    // Row 0 is the first call of this pass, four rows above the latest one, so its text can only
    // have come from selecting the row.
    EXPECT_EQ(w.Current(), QStringLiteral(" 수신번호 : 02-1234-5678  ( 10:20 )\n\n 고객명: 홍길동"));
    EXPECT_EQ(w.CurrentColor(), QColor(Qt::black));
    EXPECT_TRUE(w.sent.empty());
    EXPECT_EQ(w.capture.count(), 0) << w.capture.texts().join('|').toStdString();
  }
}

// The panes' font has no leading of its own: the caller's lines are set
// apart so they do not touch, in both panes.
TEST(TFormSLCallerMain, CallerLinesDoNotTouch) {
  Window w("SCRIS=1\nTopOn=Y\nSCRON=N\n");
  w.window->show();
  w.Call("0212345678");
  w.Call("0311112222");
  // Two calls were needed for this: the second one moves the first over, so that both panes hold a
  // caller's text to measure.
  for (QTextEdit* pane : {w.window->CurrentPane(), w.window->PreviousPane()}) {
    const QTextBlock first = pane->document()->firstBlock();
    // The distance between the tops of the first two text blocks. With a font 16 pixels high it
    // has to be at least 17, which leaves one free pixel between the lines.
    const int pitch = pane->cursorRect(QTextCursor(first.next())).top() - pane->cursorRect(QTextCursor(first)).top();
    EXPECT_GE(pitch, QFontMetrics(pane->font()).height() + 1) << pane->objectName().toStdString();
  }
}

TEST(TFormSLCallerMain, OwnerAlertSendsOneBatchPerLiveCall) {
  Window w("OKCALL=Y\nMYCALL=010-5555-6666\nSCRON=N\n");
  const QAction* alert = w.window->GridMenu()->findChild<QAction*>("PopUpMyCall");
  EXPECT_TRUE(alert->isEnabled());
  EXPECT_EQ(alert->text(), QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다"));
  w.Call("0212345678");
  w.Call("0311112222");
  w.Call("0212345678", "B");
  w.Sms("01099998888");
  // Four entries were recorded but two batches went out: the stored call marked "B" and the text
  // message raise no alert.
  ASSERT_EQ(w.sent.size(), 2u);
  const Sent& known = w.sent[0];
  EXPECT_EQ(known.mode, "P");
  EXPECT_EQ(known.name, QStringLiteral("알림이"));
  EXPECT_EQ(known.phone, "010-5555-6666");
  // The alert's text is the caller's name, or a fixed sentence for an unknown caller. The caller's
  // number goes in as the sender, in the stored layout with the padded area code, while the
  // owner's number is used as written in MYCALL.
  EXPECT_EQ(known.message, QStringLiteral("홍길동"));
  EXPECT_EQ(known.sender, "02  -1234-5678");
  EXPECT_TRUE(known.now);
  EXPECT_EQ(w.sent[1].message, QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]"));
  EXPECT_EQ(w.sent[1].sender, "031 -111-2222");

  // The pointer was taken as const for the checks above, and trigger() is not a const method. The
  // test alert has the owner's number as both receiver and sender.
  const_cast<QAction*>(alert)->trigger();  // the test alert
  ASSERT_EQ(w.sent.size(), 3u);
  EXPECT_EQ(w.sent[2].name, QStringLiteral("외출중"));
  EXPECT_EQ(w.sent[2].phone, "010-5555-6666");
  EXPECT_EQ(w.sent[2].sender, "010-5555-6666");
  EXPECT_EQ(w.sent[2].message, QStringLiteral("알림이 테스트입니다"));
  EXPECT_TRUE(w.sent[2].now);

  // The SMS button texts the mobile number of the row.
  w.Sms("01099998888");
  // Acts on the row of the message just recorded. The batch has the number in its short form, an
  // empty text and SendNow off, so it is not sent at once. The count of four also shows that
  // recording the message sent nothing itself.
  w.window->Button("AdvSmoothButton1Sms")->click();
  ASSERT_EQ(w.sent.size(), 4u);
  EXPECT_EQ(w.sent[3].phone, "010-9999-8888");
  EXPECT_TRUE(w.sent[3].message.isEmpty());
  EXPECT_FALSE(w.sent[3].now);
}

TEST(TFormSLCallerMain, AutoCloseClosesTheWorkWindowsAndOpensTheCaller) {
  Window w("AUTGO=Y\nSCRON=N\n");
  QDialog work;
  // Object names decide which windows are closed, so the three here cover a named work window, the
  // host's own name and a window with no name at all.
  work.setObjectName("FormANGuest");
  work.show();
  QWidget host;
  host.setObjectName("FormMainRingwatch");
  host.show();
  QWidget anonymous;
  anonymous.show();

  w.Call("0311112222");  // unknown caller: no question
  EXPECT_FALSE(w.window->Question()->isVisible());
  w.Call("0212345678");
  // A known caller raises the question. Nothing is closed or opened until it is answered, here
  // with the Y key.
  ASSERT_TRUE(w.window->Question()->isVisible());
  EXPECT_TRUE(w.window->Question()->Memo()->toPlainText().contains(QStringLiteral("홍길동")));
  QTest::keyClick(w.window->Question(), Qt::Key_Y);
  EXPECT_FALSE(w.window->Question()->isVisible());
  EXPECT_FALSE(work.isVisible());
  EXPECT_TRUE(host.isVisible());
  EXPECT_TRUE(anonymous.isVisible());  // a window without a name stays
  ASSERT_EQ(w.opened.size(), 1);
  const QString serial = w.model.row(1).cell(CallColumn::kSerial);
  // Row 1 is the known caller, as the unknown one came first. The sender and the phone are empty
  // on this way in, unlike the record opened from the grid, which passes the phone; the customer
  // number alone names the record.
  EXPECT_EQ(w.opened[0], "record|||" + CallerFixture::Number(12) + "|P|" + QStringLiteral("회선1x1") + "|" + serial);

  // No closes the question only.
  work.show();
  w.Call("0212345678");
  ASSERT_TRUE(w.window->Question()->isVisible());
  QTest::keyClick(w.window->Question(), Qt::Key_N);
  EXPECT_FALSE(w.window->Question()->isVisible());
  EXPECT_TRUE(work.isVisible());
  // Still the one entry from the Yes above: No neither opened the caller nor closed the work
  // window, which was shown again for this.
  EXPECT_EQ(w.opened.size(), 1);
}

TEST(TFormSLCallerMain, LargeDisplayIsFilledAndShown) {
  Window w("BIGON=Y\nSCRON=N\nMEMGO=Y\n");
  w.Call("0311112222");  // unknown callers are shown large too
  EXPECT_EQ(w.window->Big()->Title(), "031 -111-2222");
  EXPECT_TRUE(w.window->Big()->Info().isEmpty());
  w.Call("0212345678");
  // The title follows the latest call and keeps the padded area code, while CallerNo is the
  // trimmed customer number, "12".
  EXPECT_EQ(w.window->Big()->Title(), "02  -1234-5678");
  EXPECT_EQ(w.window->Big()->CallerNo, "12");
  EXPECT_EQ(w.window->Big()->Phone, "02  -1234-5678");
  EXPECT_TRUE(w.window->Big()->MemoAtTop);
  // Only whether the hook is set is checked, not what it does. An empty std::function would throw
  // when called.
  EXPECT_TRUE(bool(w.window->Big()->OnNewRecord));
  EXPECT_TRUE(w.window->Big()->isVisible());
  EXPECT_EQ(w.capture.count(), 0);
}

TEST(TFormSLCallerMain, EnterAndDoubleClickOpenTheRow) {
  struct Case {
    const char* settings;
    int row;
    const char* expected;
  };
  // Row 0 has an owner and opens the record; row 1 has none and opens a new customer, or a new
  // company with COPON=Y. DAYON=Y puts the call's date into the sender field. Each expected text
  // ends in '|' because the serial is known only at run time and is added in the comparison.
  const Case cases[] = {
      {"", 0, "record||02  -1234-5678|        12|P|회선1x1|"},
      {"DAYON=Y\n", 0, "record|2025.01.05|02  -1234-5678|        12|P|회선1x1|"},
      {"", 1, "customer|031 -111-2222|회선1x1|"},
      {"COPON=Y\n", 1, "company|031 -111-2222|회선1x1|"},
  };
  for (const Case& c : cases) {
    for (bool enter : {true, false}) {
      Window w(QString::fromLatin1(c.settings) + "SCRON=N\n");
      w.window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
      w.Call("0212345678");
      w.Call("0311112222");
      const QString serial = w.model.row(c.row).cell(CallColumn::kSerial);
      w.window->Grid()->selectRow(c.row);
      if (enter) {
        QTest::keyClick(w.window->Grid(), Qt::Key_Return);
      } else {
        // The cell's place is asked with an index of the list itself, which works because the grid
        // shows that very model; visualRect gives an empty rectangle for an index of another one.
        const QRect cell = w.window->Grid()->visualRect(w.model.index(c.row, 2));
        QTest::mouseClick(w.window->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.window->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
      }
      // Exactly one entry, so the single click sent before the double click must not open the row
      // as well.
      ASSERT_EQ(w.opened.size(), 1) << c.settings << c.row << enter;
      EXPECT_EQ(w.opened[0], QString::fromUtf8(c.expected) + serial) << c.settings << c.row << enter;
    }
  }
  // With ENTON=N the Enter key does nothing, even on a row whose owner is known.
  Window off("ENTON=N\nSCRON=N\n");
  off.Call("0212345678");
  off.window->Grid()->selectRow(0);
  QTest::keyClick(off.window->Grid(), Qt::Key_Return);
  EXPECT_TRUE(off.opened.isEmpty());
}

TEST(TFormSLCallerMain, MemoEditorFollowsTheRow) {
  Window w("MEMON=Y\nSCRON=N\n");
  QStringList saved;
  // The text is made of the arguments, so the checks below show which number, with its padding,
  // and which kind the window asked for.
  w.window->OnLoadMemo = [](QPlainTextEdit* memo, const QString& number, const QString& kind) {
    memo->setPlainText("memo of [" + number + "] " + kind);
  };
  w.window->OnSaveMemo = [&](QPlainTextEdit* memo, const QString& number, const QString&) {
    saved << number + ":" + memo->toPlainText();
    return true;
  };
  w.Call("0311112222");
  w.Call("0212345678");
  w.window->Grid()->selectRow(0);  // no owner: no memo
  EXPECT_EQ(w.window->Pages()->currentIndex(), 0);
  w.window->Grid()->selectRow(1);
  EXPECT_EQ(w.window->Pages()->currentIndex(), 1);
  EXPECT_EQ(w.window->MemoName()->text(), QStringLiteral("홍길동"));
  // The window adds a line break after the loaded text and puts the cursor behind it, so the "x"
  // typed below lands on a line of its own. Neither that break nor the loading counts as an edit:
  // nothing is pending until a key is typed.
  EXPECT_EQ(w.window->MemoCall()->toPlainText(), "memo of [        12] P\n");
  EXPECT_FALSE(w.window->MemoPending());
  QTest::keyClicks(w.window->MemoCall(), "x");
  EXPECT_TRUE(w.window->MemoPending());
  EXPECT_TRUE(w.window->findChild<QPushButton*>("ButtonMemoSave")->isEnabled());
  // While an edit is pending another row does not replace the memo.
  w.window->Grid()->selectRow(0);
  w.window->Grid()->selectRow(1);
  // Had either change of row loaded the memo again, the "x" would be gone and the text would end
  // at the line break.
  EXPECT_EQ(w.window->MemoCall()->toPlainText(), "memo of [        12] P\nx");
  w.window->findChild<QPushButton*>("ButtonMemoSave")->click();
  // The save gets the number padded as the loader did, together with the full text, and afterwards
  // the pending state and the button are both off again.
  EXPECT_EQ(saved, QStringList{"        12:memo of [        12] P\nx"});
  EXPECT_FALSE(w.window->MemoPending());
  EXPECT_FALSE(w.window->findChild<QPushButton*>("ButtonMemoSave")->isEnabled());
}

TEST(TFormSLCallerMain, ExportHandsTheGridToTheSpreadsheet) {
  Window w("SCRON=N\n");
  w.Call("0212345678");
  w.Call("0311112222");
  SheetRows rows;
  QString output, mode;
  // Takes the place of running the export: the filled form is copied here, as the reference is
  // good only during the call.
  w.window->RunExport = [&](TFormDBF2Excel& form) {
    rows = form.Grid;
    output = form.OutputFile;
    mode = form.Mode;
  };
  w.window->GridMenu()->findChild<QAction*>("PopUpExcel")->trigger();
  EXPECT_EQ(mode, "ADV");
  EXPECT_TRUE(output.endsWith(QStringLiteral("DOC/VORNIK-발신자-25-01-05.xlsx"))) << output.toStdString();
  EXPECT_TRUE(QFileInfo(QFileInfo(output).path()).isDir());
  // The captions are the first row, so two calls make three rows and the second call is rows[2].
  // The cells carry the stored text with the padded area code, not the short form the grid shows.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], CallListModel::Captions());
  EXPECT_EQ(rows[2][CallColumn::kShown], "031 -111-2222");
}

// A Callstar box on COM1 (the pseudo-terminal `box`) showing calls in the
// window, and the customer its rings are for.
void SetUpCallstarOnCom1(TempDataFolder& data, const PtyPair& box) {
  // Both settings files have to be written before the host is built and shown. The port entry
  // makes COM1 the slave end of the pseudo-terminal, so whatever the test writes to the other end
  // arrives as if from the box.
  data.program().write("LOG/SLPORT.INI", "[PORTS]\nCOM1=" + box.slavePath() + "\n");
  data.program().write("LOG/SLCALLER.INI", "[SET]\nCIDIS=8\nCIDP1=Y\n");
  // The phone is stored with dashes while the ring brings 025556666, so the lookup has to match
  // the two by their digits.
  CallerFixture::AddCustomer(data.data(), {5, QStringLiteral("김영희"), QStringLiteral("02-555-6666")});
}

// The whole road: a Callstar box on COM1 (a pseudo-terminal), the host
// with its tables and the call window.
TEST(TFormSLCallerMain, ACallOnTheSerialLinePopsUpTheCaller) {
  TempDataFolder data;
  PtyPair box;
  ASSERT_TRUE(box.ok());
  SetUpCallstarOnCom1(data, box);
  MessageCapture capture;
  TFormMainRingwatch host;
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  TFormSLCallerMain* window = host.CallWindow();
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(window->PreviousPane()->toPlainText().contains(QStringLiteral("콜스타 USB전용 단말기가 정상적으로 준비되었습니다.")));
  // Hidden so that the check after the ring proves the call itself brought the window back.
  window->hide();

  // The literal is split after \x02 because a hex escape takes in every hex digit that follows,
  // and the "1" would become part of it.
  ASSERT_TRUE(box.Send("\x02" "1I025556666         \x03"));
  QElapsedTimer waited;
  // The ring is read while events are handled, so the loop below keeps handling them until the
  // call is listed, but gives up after three seconds instead of hanging.
  waited.start();
  while (host.CallList()->count() == 0 && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(host.CallList()->count(), 1);
  EXPECT_TRUE(window->isVisible());  // SCRON is on by default
  EXPECT_TRUE(window->CurrentPane()->toPlainText().contains(QStringLiteral("김영희"))) << window->CurrentPane()->toPlainText().toStdString();
  EXPECT_EQ(host.CallList()->row(0).cell(CallColumn::kLine), QStringLiteral("회선1x1"));
  EXPECT_EQ(capture.count(), 0) << capture.texts().join('|').toStdString();
}

// A ring the moment Ringwatch starts on a long log: the list is loaded a
// piece at a time, the caller is shown between two pieces, before the list
// is whole, and the list then ends with the ring's call below the others.
// A ring already on the line while the tables open is answered within the
// start itself, before any event is handled.
TEST(TFormSLCallerMain, ARingWhileTheListLoadsIsAnsweredFirst) {
  for (const bool onTheLineAtStart : {false, true}) {
    SCOPED_TRACE(onTheLineAtStart ? "on the line at the start" : "after the start");
    TempDataFolder data;
    PtyPair box;
    ASSERT_TRUE(box.ok());
    SetUpCallstarOnCom1(data, box);
    constexpr int kLogged = 4000;
    {
      // The log lives in a block of its own, so it is closed before the host opens the same table.
      Dataset log;
      ASSERT_TRUE(OpenSLCIDTTable(data.data(), log, false, false).ok);
      for (int i = 1; i <= kLogged; ++i) {
        ASSERT_TRUE(log.appendBlank().ok);
        // One minute per row: row 1 is at 00:01 on January 1 and row 4000 at 18:40 on January 3.
        // The numbers run from 0311000001, so none of them is the customer who rings, and the
        // serials c1 to c4000 let the order be checked later.
        const QDateTime at = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(60LL * i);
        ASSERT_TRUE(log.setText("CIDDATE", at.toString("yyyy.MM.dd")).ok);
        ASSERT_TRUE(log.setText("CIDTIME", at.toString("HH:mm")).ok);
        ASSERT_TRUE(log.setText("CIDDATA", "0311" + QString::number(i).rightJustified(6, '0')).ok);
        ASSERT_TRUE(log.setText("CIDSNUM", "c" + QString::number(i)).ok);
        ASSERT_TRUE(log.unlockRecord().ok);
      }
      ASSERT_TRUE(log.commit().ok);
    }
    MessageCapture capture;
    TFormMainRingwatch host;
    // Sent before the host opens the port, so the bytes are already waiting on the line when it
    // does.
    if (onTheLineAtStart) ASSERT_TRUE(box.Send("\x02" "1I025556666         \x03"));
    host.show();  // starts the lines and the list's load
    TFormSLCallerMain* window = host.CallWindow();
    ASSERT_TRUE(window->GridLoading());
    auto shown = [&] { return window->CurrentPane()->toPlainText().contains(QStringLiteral("김영희")); };
    if (onTheLineAtStart) EXPECT_TRUE(shown()) << "the ring waited for the event loop";
    else ASSERT_TRUE(box.Send("\x02" "1I025556666         \x03"));
    QElapsedTimer waited;
    waited.start();
    while (!shown() && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(shown()) << window->CurrentPane()->toPlainText().toStdString();
    EXPECT_TRUE(window->GridLoading()) << "the ring waited for the whole list";
    // Fewer rows than the full list at the moment the caller is on the pane, the second proof
    // besides GridLoading that the ring did not wait for the load.
    EXPECT_LT(host.CallList()->count(), kLogged + 1);

    while (window->GridLoading() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop above goes on with the same timer, so its ten seconds count from the wait for the
    // ring, not from here.
    ASSERT_FALSE(window->GridLoading());
    const CallListModel& list = *host.CallList();
    ASSERT_EQ(list.count(), kLogged + 1);
    // Each old call must be in its own place: a ring put in during the load may neither push a row
    // aside nor drop or repeat one.
    for (int i = 0; i < kLogged; ++i)
      ASSERT_EQ(list.row(i).cell(CallColumn::kSerial), "c" + QString::number(i + 1)) << i;
    // The blanks that fill up the frame are gone from the number. The row number 4001 was given
    // after all the old rows, and the grid's cursor stands on the ring's row.
    EXPECT_EQ(list.row(kLogged).cell(CallColumn::kNumber), "025556666");
    EXPECT_EQ(list.row(kLogged).cell(CallColumn::kRow), QString::number(kLogged + 1).rightJustified(4, ' '));
    EXPECT_EQ(window->Grid()->currentIndex().row(), kLogged);
    EXPECT_TRUE(shown());  // the pane still shows the ring's caller
    EXPECT_EQ(capture.count(), 0) << capture.texts().join('|').toStdString();
  }
}

}  // namespace

namespace {

// A call that cannot be written to the log is listed and shown as any call
// is, and named on the device page.
TEST(TFormSLCallerMain, ACallTheLogRefusesIsShownAndNamedOnTheDevicePage) {
  TempDataFolder data;
  data.program().write("LOG/SLCALLER.INI", "[SET]\nCIDIS=8\nSCRON=N\n");
  MessageCapture capture;
  TFormMainRingwatch host;
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Closing the log under the running host makes the write of the next call fail.
  host.CallLog().close();
  // Hands the frame straight to the receiving side, so no pseudo-terminal is needed. The call is
  // handled before this returns, which is why the checks follow without waiting for events.
  host.Devices()->Received(1, "\x02" "1I0212345678\x03");
  const QString page = host.CallWindow()->PreviousPane()->toPlainText();
  EXPECT_TRUE(page.contains(QStringLiteral("수신내역에 기록하지 못한 전화: 2"))) << page.toStdString();
  EXPECT_TRUE(page.contains("0212345678 (")) << page.toStdString();
  ASSERT_EQ(host.CallList()->count(), 1);
  EXPECT_EQ(host.CallList()->row(0).cell(CallColumn::kNumber), "0212345678");
  EXPECT_EQ(host.CallList()->row(0).recNo(), 0u);  // not in the log yet
  EXPECT_TRUE(host.CallWindow()->CurrentPane()->toPlainText().startsWith(QStringLiteral(" 수신번호 : 02-1234-5678")))
      << host.CallWindow()->CurrentPane()->toPlainText().toStdString();
}

// Ringwatch asks for no login: the call window, its large display and the
// range deletion have the rights of the login of this PC (none while
// nobody is logged in) on every way to an action: buttons, the grid's menu
// and its short cut, a double click, the memo editor.
TEST(TFormSLCallerMain, EveryActionAsksTheRightOfThePcsLogin) {
  struct User {
    const char* who;
    std::optional<LoginKeys> keys;  // none: nobody is logged in on the PC
  };
  const User users[] = {{"nobody logged in", std::nullopt}, {"clerk", ClerkKeys()}, {"administrator", AdminKeys()}};
  Window w("MEMON=Y\nSCRON=N\n");
  RightsInUse();
  // These hooks write into `opened` like the openers do, so one list shows every action that got
  // through and in which order.
  w.window->OnLoadMemo = [](QPlainTextEdit* memo, const QString&, const QString&) { memo->setPlainText("메모"); };
  w.window->OnSaveMemo = [&w](QPlainTextEdit*, const QString&, const QString&) {
    w.opened << "memo saved";
    return true;
  };
  w.window->RunExport = [&w](TFormDBF2Excel&) { w.opened << "export"; };
  // Counts by walking the log itself, not the list, so a deletion is seen where it counts. It
  // moves the log's current record to the end.
  auto calls = [&w] {
    int n = 0;
    for (w.log.first(); !w.log.eof(); w.log.next()) ++n;
    return n;
  };
  for (const User& user : users) {
    SCOPED_TRACE(user.who);
    // Brings the log back to two calls, as a user with the right to delete leaves one behind. On
    // the first pass it is empty and gets both numbers; the inner check stops as soon as two are
    // there. The grid is then loaded again to match.
    if (calls() < 2) {
      for (const char* number : {"0212345678", "0311112222"})
        if (calls() < 2) w.Call(number);
      w.window->LoadGrid();
    }
    // Lives as long as this pass and stays empty for the first user. The keys below then fall back
    // to a set with every right off, so the same checks serve all three users.
    std::optional<OtherProgram> orvane;  // the Orvane whose login Ringwatch takes
    if (user.keys) orvane.emplace(*user.keys);
    const LoginKeys k = user.keys.value_or(LoginKeys{{}, {}, false, false, false, false, false, false});
    w.opened.clear();
    w.capture.clear();
    w.window->hide();
    w.window->show();  // the rights of the PC's login now
    ASSERT_TRUE(MakeActive(w.window.get()));

    const struct {
      const char* name;
      bool enabled;
    } buttons[] = {{"AdvSmoothButton1New", k.add},   {"AdvSmoothButton2New", k.add},   {"AdvSmoothButton1Cop", k.add},
                   {"AdvSmoothButton1Dup", k.add},   {"AdvSmoothButton1Prt", k.print}, {"AdvSmoothButton1", k.print},
                   {"AdvSmoothButton1Set", k.admin}, {"AdvSmoothButton1Inf", true},    {"AdvSmoothButton1Sms", true}};
    for (const auto& b : buttons) EXPECT_EQ(w.window->Button(b.name)->isEnabled(), b.enabled) << b.name;

    const MenuSeen menu = RightClick(w.window->Grid()->viewport());
    ASSERT_TRUE(menu.shown);
    const struct {
      const char* entry;
      bool enabled;
    } entries[] = {{"PopUpCls", k.del}, {"PopUpComp", k.del}, {"PopUpExcel", k.print}, {"PopUpCheck", k.change},
                   {"PopUpAll", true},  {"PopUpSum", true}};
    for (const auto& e : entries) EXPECT_EQ(menu.isEnabled(e.entry), e.enabled) << e.entry;
    // Picks the entry for every user. Without the right to print it is disabled, and "export" must
    // then be missing from the list compared below.
    RightClick(w.window->Grid()->viewport(), "PopUpExcel");

    // The known caller's memo pad (row 0) is typed in and saved only with
    // the right to change.
    w.window->Grid()->selectRow(1);
    w.window->Grid()->selectRow(0);
    EXPECT_EQ(w.window->MemoCall()->isReadOnly(), !k.change);
    // Called directly, past the button, so the refusal has to come from the method itself; its
    // message is the first one captured since the clear above.
    w.window->MemoSaveClick();
    if (!k.change) EXPECT_EQ(w.capture.texts().value(0), xNoRightText(Right::Change));

    // A double click on the call without owner starts a new customer.
    const QRect cell = w.window->Grid()->visualRect(w.model.index(1, 2));
    QTest::mouseClick(w.window->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.window->Grid()->viewport(), Qt::LeftButton, {}, cell.center());

    // "6. 자료삭제" by its short cut Ctrl+F4 on the selected call.
    w.window->Grid()->selectRow(0);
    w.capture.clear();
    // The answer to the question asked before deleting. A user without the right is not asked at
    // all, hence one message or none. The window is made active first because a short cut works
    // only in the active window.
    w.capture.answerNext(true);
    ASSERT_TRUE(MakeActive(w.window.get()));
    QTest::keyClick(w.window.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(calls(), k.del ? 1 : 2);
    EXPECT_EQ(w.capture.count(), k.del ? 1 : 0);

    QStringList expected;
    if (k.print) expected << "export";
    if (k.change) expected << "memo saved";
    if (k.add) expected << "customer";
    // Keeps the kind only: "customer|031 -111-2222|..." becomes "customer", while "export" has no
    // bar and stays whole. The expected list follows the order of the steps above: menu, memo,
    // double click.
    for (QString& opened : w.opened) opened = opened.section('|', 0, 0);
    EXPECT_EQ(w.opened, expected);

    // The large display the menu's "8. 크게보기" opens.
    w.window->BigTestClick();
    TFormSLCallerBig* big = w.window->Big();
    EXPECT_EQ(big->findChild<QPushButton*>("BitBtnPictureEdit")->isEnabled(), k.change);
    EXPECT_EQ(big->findChild<QPushButton*>("BitBtnPrint")->isEnabled(), k.print);
    big->close();

    // The range deletion, reached from the menu or the history window.
    TFormSLCallerComp comp;
    comp.Target = QStringLiteral("T");
    w.capture.clear();
    // The right is checked before the dates. With it, the empty start date is asked for, and
    // without it the refusal comes first, so nothing is deleted in either case.
    comp.OkClick();
    EXPECT_EQ(w.capture.texts().value(0), k.del ? QString("시작일자를 입력하세요.") : xNoRightText(Right::Delete));

    // Ends this login before the next user's turn, so the rights of one pass do not carry over.
    if (orvane) orvane->End(true);
  }
}

}  // namespace
