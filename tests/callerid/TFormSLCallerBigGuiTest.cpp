/*
 * Drives the large caller window as its host would, on temporary folders, and checks its layout,
 * keys, memo pad, picture and printing. Each test first puts the settings it needs into
 * LOG/SLCALLER.INI and the pictures into IMAGE, then shows a caller through the fixture; the keys
 * and clicks that follow act on that caller. Lambdas stand in for the host's hooks and note what
 * they are handed. Escape closes the window and writes its settings, which the tests read back
 * from the same file.
 */
#include "callerid/TFormSLCallerBig.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "../library/support/TempProgramFolder.h"
#include "../tools/support/WindowsPictureFile.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "tools/picture/PictureEditing.h"
#include "tools/picture/PictureFile.h"
#include "tools/picture/PictureView.h"

namespace {

using namespace windows_picture;

// Holds one window with the folders it works in. The window is declared last, so it is destroyed
// first, while its data folder and the message capture still exist.
class BigDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(dir.filePath(QStringLiteral("IMAGE")));
    big.DataFolder = dir.path();
    // A fixed screen size keeps the layout numbers independent of the desktop the test runs on.
    big.ScreenSize = QSize(1920, 1080);
  }
  QString image(const QString& name) const { return dir.filePath(QStringLiteral("IMAGE/") + name); }
  IniFile settings() const { return IniFile(dir.filePath(QStringLiteral("LOG/SLCALLER.INI"))); }
  // Makes LOG on demand, so a test that never calls this starts without a settings file. The
  // ASSERT leaves only this helper: after a failed write the calling test still goes on.
  void set(const char* key, const char* value) {
    QDir().mkpath(dir.filePath(QStringLiteral("LOG")));
    ASSERT_TRUE(settings().writeString(QStringLiteral("BIG"), QLatin1String(key), QString::fromUtf8(value)));
  }
  // Fills the public fields before ShowCaller, which draws from them. A blank number stands for an
  // unknown caller and comes with an empty information text; otherwise the customer's name is
  // found only in the second line of that text.
  void caller(const QString& number, const QString& kind = QStringLiteral("P")) {
    big.CallerNo = number;
    big.CallerKind = kind;
    big.Phone = QStringLiteral("02  -1234-5678");
    big.LineLabel = QStringLiteral("회선1");
    big.CallSerial = QStringLiteral("S-1");
    big.Address = QStringLiteral(" 서울 중구 ");
    big.ShowCaller(QStringLiteral("02  -1234-5678"),
                   number.trimmed().isEmpty() ? QString() : QStringLiteral(" 고객번호: 12\r\n 고객성명: 홍길동\r\n 전화번호: 02"));
  }
  QCheckBox* box(const char* name) { return big.findChild<QCheckBox*>(QLatin1String(name)); }

  TempProgramFolder program;
  QTemporaryDir dir;
  MessageCapture messages;
  TFormSLCallerBig big;
};

TEST_F(BigDisplay, FirstStartShowsTheDefaultsAndClosingWritesEveryKey) {
  // This number is already padded to ten characters; other tests pass a bare "12", and the hooks
  // still receive the ten-character form.
  caller(QStringLiteral("        12"));
  EXPECT_EQ(big.geometry().size(), QSize(800, 600));
  EXPECT_EQ(big.CenterText()->font().family(), QStringLiteral("굴림체"));
  EXPECT_EQ(big.CenterText()->font().pointSize(), 36);
  for (const char* name : {"CheckBoxInfo", "CheckBoxAddress", "CheckBoxClock", "CheckBoxPicture", "CheckBoxHideRight"})
    EXPECT_FALSE(box(name)->isChecked()) << name;
  EXPECT_EQ(big.ClockHeight(), 0);
  EXPECT_FALSE(big.ClockTimer()->isActive());
  EXPECT_EQ(big.RightPaneWidth(), 521);
  EXPECT_EQ(big.PictureHeight(), 0);
  // With the address off, the first of the three lines stays blank; compare the layout test, where
  // the address takes the last line and the number moves up to the first.
  EXPECT_EQ(big.CenterText()->toPlainText(), QStringLiteral("\n02  -1234-5678\n홍길동"));

  box("CheckBoxClock")->click();
  QTest::keyClick(&big, Qt::Key_Escape);
  EXPECT_FALSE(big.isVisible());
  // Closing writes the whole section, not just the changed clock setting, so the defaults of a
  // first start end up in the file too.
  EXPECT_EQ(settings().keys(QStringLiteral("BIG")).size(), 12);
  EXPECT_EQ(settings().readString(QStringLiteral("BIG"), QStringLiteral("TIM")), QStringLiteral("Y"));
  EXPECT_EQ(settings().readString(QStringLiteral("BIG"), QStringLiteral("INF")), QStringLiteral("N"));
  EXPECT_EQ(settings().readString(QStringLiteral("BIG"), QStringLiteral("FSizeCenter")), QStringLiteral("36"));
  EXPECT_EQ(settings().readString(QStringLiteral("BIG"), QStringLiteral("FormWidth")), QStringLiteral("800"));
}

TEST_F(BigDisplay, LayoutFollowsTheSettingsAndTheScreen) {
  set("FormWidth", "3000");
  set("FormLeft", "200");
  set("TIM", "Y");
  set("PIC", "Y");
  set("ADR", "Y");
  set("FNameCenter", "나눔고딕");
  set("FSizeCenter", "60");
  caller(QStringLiteral("12"));
  // The stored width of 3000 is cut to the 1920 of the screen.
  EXPECT_EQ(big.width(), 1920);
  EXPECT_EQ(big.ClockHeight(), 76);
  EXPECT_TRUE(big.ClockTimer()->isActive());
  EXPECT_EQ(big.PictureHeight(), 465);
  EXPECT_EQ(big.CenterText()->font().family(), QStringLiteral("나눔고딕"));
  EXPECT_EQ(big.CenterText()->font().pointSize(), 60);
  // The address is handed over with a blank at each end and is shown trimmed, while the double
  // blank inside the phone number stays.
  EXPECT_EQ(big.CenterText()->toPlainText(), QStringLiteral("02  -1234-5678\n홍길동\n서울 중구"));
  // The check boxes act at once, without showing the caller again.
  box("CheckBoxHideRight")->click();
  EXPECT_EQ(big.RightPaneWidth(), 0);
  EXPECT_FALSE(big.RightPane()->isVisible());
  box("CheckBoxClock")->click();
  EXPECT_EQ(big.ClockHeight(), 0);
  EXPECT_FALSE(big.ClockTimer()->isActive());
}

TEST_F(BigDisplay, F3OpensAKnownCallerOrRegistersAnUnknownOne) {
  QStringList calls;
  big.OnShowRecord = [&calls](const QString& sender, const QString& phone, const QString& no, const QString& kind,
                              const QString& text, const QString& serial) {
    calls << (QStringLiteral("record|") + sender + "|" + phone + "|" + no + "|" + kind + "|" + text + "|" + serial);
    return true;
  };
  caller(QStringLiteral("12"), QStringLiteral("C"));
  EXPECT_EQ(big.RecordButton()->text(), QStringLiteral("고객정보[F3]"));
  QTest::keyClick(&big, Qt::Key_F3);
  ASSERT_EQ(calls.size(), 1);
  // Sender and phone arrive empty, which gives the three bars in a row: a known caller is
  // identified by the padded number and the kind.
  EXPECT_EQ(calls[0], QStringLiteral("record|||        12|C|회선1|S-1"));

  caller(QStringLiteral("   "));  // unknown, no new-record hook yet
  EXPECT_EQ(big.RecordButton()->text(), QStringLiteral("신규고객[F3]"));
  EXPECT_FALSE(big.RecordButton()->isEnabled());
  QTest::keyClick(&big, Qt::Key_F3);
  EXPECT_EQ(calls.size(), 1);
  big.OnNewRecord = [&calls](const QString& phone, const QString& text, const QString& serial) {
    calls << (QStringLiteral("new|") + phone + "|" + text + "|" + serial);
    return true;
  };
  // Shown again after the hook is set, since the button was disabled while there was nobody to
  // take a new customer.
  caller(QString());
  QTest::keyClick(&big, Qt::Key_F3);
  ASSERT_EQ(calls.size(), 2);
  // An unknown caller has no number to pass on, so the phone goes out instead, with its blanks
  // unchanged.
  EXPECT_EQ(calls[1], QStringLiteral("new|02  -1234-5678|회선1|S-1"));
}

TEST_F(BigDisplay, MemoIsEditedAndSavedOnlyForAKnownCaller) {
  QStringList saves;
  QString savedText;
  big.OnLoadMemo = [](QPlainTextEdit* memo, const QString& number, const QString&) {
    memo->setPlainText(number.trimmed().isEmpty() ? QString() : QStringLiteral("지난 메모"));
  };
  big.OnSaveMemo = [&saves](QPlainTextEdit* memo, const QString& number, const QString& kind) {
    saves << (number + "|" + kind + "|" + memo->toPlainText());
    return true;
  };
  big.OnMemoSaved = [&savedText](const QString&, const QString&, const QString& text) { savedText = text; };
  // With the memo at the top, starting to edit puts an empty line above the old text and the
  // cursor on it, so new notes come first.
  big.MemoAtTop = true;
  caller(QStringLiteral("12"));
  EXPECT_EQ(big.Memo()->toPlainText(), QStringLiteral("지난 메모"));
  EXPECT_FALSE(big.MemoSaveButton()->isEnabled());
  QTest::keyClick(&big, Qt::Key_F11);  // not editing: nothing
  EXPECT_TRUE(saves.isEmpty());
  big.activateWindow();
  big.Memo()->setFocus();
  // The event is sent by hand because setFocus alone depends on the window becoming active. If
  // both arrive, the text expected below still has only one new line in front.
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(big.Memo(), &focus);
  ASSERT_TRUE(big.MemoEditing());
  EXPECT_EQ(big.Memo()->toPlainText(), QStringLiteral("\n지난 메모"));
  EXPECT_EQ(big.Memo()->textCursor().position(), 0);
  QTest::keyClicks(big.Memo(), QStringLiteral("new"));
  QTest::keyClick(big.Memo(), Qt::Key_F11);
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(saves[0], QStringLiteral("        12|P|new\n지난 메모"));
  // The saved hook gets the text as stored, so the host can take it over without reading the pad
  // again.
  EXPECT_EQ(savedText, QStringLiteral("new\n지난 메모"));
  EXPECT_FALSE(big.MemoEditing());

  caller(QStringLiteral("          "));  // an unknown caller: no pad to edit
  EXPECT_TRUE(big.Memo()->isReadOnly());
  QFocusEvent again(QEvent::FocusIn);
  QApplication::sendEvent(big.Memo(), &again);
  QTest::keyClicks(big.Memo(), QStringLiteral("x"));
  EXPECT_FALSE(big.MemoEditing());
  // Called directly to get past the key handling: the save itself must also refuse a caller
  // without a number.
  big.SaveMemo();
  EXPECT_EQ(saves.size(), 1);
}

TEST_F(BigDisplay, OlderPictureFileShowsWithItsModeAndTheNextCallerNeverKeepsIt) {
  set("PIC", "Y");
  // The older name is M and the number; the newer one has the kind in between, as in MP13.OLE or
  // MC5.OLE. The older file is shown when it is the one that exists, and a caller without a file
  // gets the newer name.
  QFile f(image(QStringLiteral("M12.OLE")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(PaintFile(HandBitmap(9, 5, Pattern)));
  f.close();
  ASSERT_TRUE(picture::WriteStretch(dir.path(), QStringLiteral("12"), true));
  caller(QStringLiteral("12"));
  EXPECT_EQ(big.PictureFile(), image(QStringLiteral("M12.OLE")));
  ASSERT_EQ(big.Picture()->image().size(), QSize(9, 5));
  EXPECT_TRUE(box("CheckBoxStretch")->isChecked());

  caller(QStringLiteral("13"));  // no file
  EXPECT_FALSE(big.Picture()->hasImage());
  EXPECT_FALSE(box("CheckBoxStretch")->isChecked());  // no entry: clipped
  EXPECT_FALSE(big.Picture()->stretch());
  EXPECT_EQ(big.PictureFile(), image(QStringLiteral("MP13.OLE")));
  QTest::keyClick(&big, Qt::Key_F10);  // without an edit: nothing written
  EXPECT_FALSE(QFile::exists(image(QStringLiteral("MP13.OLE"))));

  LauncherCapture launcher;
  QTest::keyClick(&big, Qt::Key_F9);
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(QImage(launcher.requests()[0].url.toLocalFile()).size(), QSize(387, 501));  // the blank picture
  // After F9 the edit is open, so F10 writes the picture even though nothing was drawn in it.
  QTest::keyClick(&big, Qt::Key_F10);
  const picture::FileRead r = picture::ReadFile(image(QStringLiteral("MP13.OLE")));
  ASSERT_EQ(r.found, picture::Found::kPicture);
  // Converted first because QImage also compares the pixel format, not only the pixels.
  EXPECT_EQ(r.image.convertToFormat(QImage::Format_RGB888), picture::BlankImage());
  // The older file of the previous caller keeps its size, so the save went to the new caller's
  // file alone.
  EXPECT_EQ(QFile(image(QStringLiteral("M12.OLE"))).size(), PaintFile(HandBitmap(9, 5, Pattern)).size());
}

TEST_F(BigDisplay, EditActsOnlyForTheCallerShown) {
  LauncherCapture launcher;
  caller(QStringLiteral("12"));
  QTest::keyClick(&big, Qt::Key_F9);
  ASSERT_EQ(launcher.requests().size(), 1);
  const QString temp = launcher.requests()[0].url.toLocalFile();
  caller(QStringLiteral("14"));  // the next call ends that edit
  EXPECT_FALSE(big.PictureSaveButton()->isEnabled());
  QImage drawn(20, 10, QImage::Format_RGB888);
  drawn.fill(Qt::green);
  drawn.save(temp, "BMP");  // saved late in the editor
  // Leaves time for a late notice of the changed file to reach the window before F10 is tried.
  QTest::qWait(1200);
  QTest::keyClick(&big, Qt::Key_F10);
  EXPECT_FALSE(QFile::exists(image(QStringLiteral("MP12.OLE"))));
  EXPECT_FALSE(QFile::exists(image(QStringLiteral("MP14.OLE"))));

  caller(QString());  // no number: no picture to edit
  QTest::keyClick(&big, Qt::Key_F9);
  EXPECT_EQ(launcher.requests().size(), 1);
  // The one message comes from F9 without a number; the steps before it raised none.
  EXPECT_EQ(messages.count(), 1);
  EXPECT_TRUE(big.PictureFile().isEmpty());
}

// An object that is not a Paint picture is reported instead of shown, F9 starts no editor and
// saving fails, so the file must come back byte for byte.
TEST_F(BigDisplay, ForeignObjectIsNeverRewritten) {
  set("PIC", "Y");
  const QByteArray document = DocumentFile();
  QFile f(image(QStringLiteral("MC5.OLE")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(document);
  f.close();
  LauncherCapture launcher;
  caller(QStringLiteral("5"), QStringLiteral("C"));
  EXPECT_FALSE(big.Picture()->hasImage());
  EXPECT_TRUE(big.PictureMessage().contains(QStringLiteral("그림판 그림이 아닌 개체")));
  QTest::keyClick(&big, Qt::Key_F9);
  EXPECT_TRUE(launcher.requests().isEmpty());
  EXPECT_FALSE(big.SavePicture());
  QFile back(image(QStringLiteral("MC5.OLE")));
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), document);
}

TEST_F(BigDisplay, FontsByRightClickAndPrintInLandscape) {
  // Replaces the font dialog: each right click changes the family and adds 10 to the current size,
  // so the centre text goes from 36 to 46.
  big.ChooseFont = [](QString* name, int* size, const QString& sample) {
    EXPECT_FALSE(sample.isEmpty());
    *name = QStringLiteral("나눔고딕");
    *size = *size + 10;
    return true;
  };
  set("TIM", "Y");
  caller(QStringLiteral("12"));
  // The click goes to the viewport, the child that receives the mouse in a scrolling text widget.
  QTest::mouseClick(big.CenterText()->viewport(), Qt::RightButton);
  EXPECT_EQ(big.CenterText()->font().pointSize(), 46);
  QTest::mouseClick(big.ClockPanel(), Qt::RightButton);
  EXPECT_EQ(big.ClockPanel()->font().pointSize(), 38);
  EXPECT_EQ(big.ClockPanel()->font().family(), QStringLiteral("나눔고딕"));

  PdfPrinterCatalog pdf;
  PrinterCatalog::SetCurrentForTesting(&pdf);
  PrintRecording recording;
  QTest::keyClick(&big, Qt::Key_F7);
  // The catalog is a local object, so it is taken out again before the first ASSERT could leave
  // the test with it still set.
  PrinterCatalog::SetCurrentForTesting(nullptr);
  ASSERT_EQ(recording.texts().size(), 1);
  EXPECT_TRUE(recording.texts()[0].text.startsWith(QStringLiteral("[그림 ")));
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  QTest::keyClick(&big, Qt::Key_Escape);
  // The clock's font is kept under the Top keys, that of the centre text under the Center keys.
  EXPECT_EQ(settings().readString(QStringLiteral("BIG"), QStringLiteral("FSizeTop")), QStringLiteral("38"));
  EXPECT_EQ(settings().readString(QStringLiteral("BIG"), QStringLiteral("FNameCenter")), QStringLiteral("나눔고딕"));
}

}  // namespace
