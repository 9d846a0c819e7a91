/*
 * Drives the memo window with real key presses and reads the result back from disk. Each test
 * starts from a memo file with one old line, sets the caller's fields such as MemoFileName and
 * CursorAtTop, and only then shows the window. F12 saves and Escape leaves; messages are caught by
 * a MessageCapture that has to exist before the key press. The view option is kept in
 * LOG/SLMemo.INI under a temporary program folder, so one window's choice reaches the next within
 * a test.
 */
#include "tools/memo/TFormSLMemo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "tests/support/FullDisk.h"

namespace {

class MemoWindow : public ::testing::Test {
 protected:
  // The old memo is written as CP949 with CR LF, the form a save produces, so a test can tell an
  // untouched file from a rewritten one. One test calls this again to reset the file between its
  // cases.
  void SetUp() override {
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp949::Encode(QString::fromUtf8("지난 메모\r\n")));
  }
  QString file() const { return dir.filePath(QStringLiteral("ANM-12.TXT")); }
  QString text() const {
    QFile f(file());
    f.open(QIODevice::ReadOnly);
    return Cp949::Decode(f.readAll());
  }
  // Replaces the whole INI file. Tests call it before making the window, so the value is there
  // when the window reads its setting.
  void setSync(const char* value) {
    program.write(QStringLiteral("LOG/SLMemo.INI"), QStringLiteral("[SET]\nSYNC=") + QLatin1String(value) + "\n");
  }
  // Opens the INI file anew on each call, so it sees what a window has just stored.
  QString sync() const {
    return IniFile(program.file(QStringLiteral("LOG/SLMemo.INI"))).readString(QStringLiteral("SET"), QStringLiteral("SYNC"));
  }
  TempProgramFolder program;
  QTemporaryDir dir;
};

TEST_F(MemoWindow, F12SavesTheTypedNoteAtTheTop) {
  setSync("N");  // the caller's font size applies
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.CursorAtTop = true;
  memo.MemoFontSize = 14;
  memo.show();
  auto* edit = memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->font().pointSize(), 14);
  EXPECT_EQ(edit->textCursor().blockNumber(), 0);
  edit->insertPlainText(QString::fromUtf8("새 메모"));
  QTest::keyClick(&memo, Qt::Key_F12);
  EXPECT_EQ(memo.result(), 1);
  // The typed note fills the blank line added at the top, so no empty line is left between it and
  // the old text.
  EXPECT_EQ(text(), QString::fromUtf8("새 메모\r\n지난 메모\r\n"));
}

TEST_F(MemoWindow, CaretOnTheNewLastLineWhenNotAtTop) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.CursorAtTop = false;
  memo.show();
  auto* edit = memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"));
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("지난 메모\n"));
  // The old memo is block 0, so the added blank line is block 1.
  EXPECT_EQ(edit->textCursor().blockNumber(), 1);
}

TEST_F(MemoWindow, EscOnAChangedMemoAsksAndKeepsTheFileWhenTheAnswerIsNo) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.show();
  memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"))->insertPlainText(QStringLiteral("x"));
  MessageCapture capture;
  // Queued before the key press, because the question is asked and answered while keyClick is
  // still running.
  capture.answerNext(false);
  QTest::keyClick(&memo, Qt::Key_Escape);
  EXPECT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.shown().first().question);
  // Answering no still closes the window; only the writing is left out.
  EXPECT_FALSE(memo.isVisible());
  EXPECT_EQ(text(), QString::fromUtf8("지난 메모\r\n"));
}

TEST_F(MemoWindow, FailedSaveKeepsTheWindowOpenWithTheTextAndTheOldFile) {
  // A character the file cannot hold, and a disk with no room left.
  struct Case {
    const char* typed;
    qint64 freeBytes;
    const char* said;
  };
  // The first row leaves 1 MiB free, so only the character can make the save fail. The second
  // types text that can be encoded, so only the missing space can.
  const Case cases[] = {
      {"\U0001F600", 1 << 20, "\U0001F600"},
      {"새 처방 R -1.25 / L -1.50", 0, "디스크 공간이 부족합니다"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TFormSLMemo memo;
    memo.MemoFileName = file();
    memo.show();
    auto* edit = memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"));
    edit->insertPlainText(QString::fromUtf8(c.typed));
    MessageCapture capture;
    {
      // Scoped to the key press, so the shortage is over before the checks below read the folder.
      const FullDisk full(dir.path(), c.freeBytes);
      QTest::keyClick(&memo, Qt::Key_F12);
    }
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.texts().first().contains(QString::fromUtf8(c.said))) << capture.texts().first().toStdString();
    EXPECT_TRUE(memo.isVisible());
    EXPECT_TRUE(edit->toPlainText().contains(QString::fromUtf8(c.typed)));
    EXPECT_EQ(text(), QString::fromUtf8("지난 메모\r\n"));
    // The memo is the only file in the folder: a failed save leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(" | ").toStdString(), "ANM-12.TXT");
  }
}

// Unticked, the window is the caller's memo width plus 25, so 500 gives 525 and 300 gives 325, and
// the text wraps. Ticked, a memo width of 500 gives 723 without wrapping.
TEST_F(MemoWindow, ViewOptionSetsWidthAndWrapAsTheCallersBox) {
  struct Case {
    const char* sync;
    int memoWidth;
    bool ticked;
    int width;
    QPlainTextEdit::LineWrapMode wrap;
  } cases[] = {
      {nullptr, 500, true, 723, QPlainTextEdit::NoWrap},  // no setting: ticked
      {"Y", 500, true, 723, QPlainTextEdit::NoWrap},
      {"N", 500, false, 525, QPlainTextEdit::WidgetWidth},
      {"n", 300, false, 325, QPlainTextEdit::WidgetWidth},  // only "Y" ticks
  };
  for (const Case& c : cases) {
    // Closing a window stores its tick in this same INI file, so each row has to write or remove
    // the setting itself and not inherit the row before.
    if (c.sync) setSync(c.sync);
    else QFile::remove(program.file(QStringLiteral("LOG/SLMemo.INI")));
    TFormSLMemo memo;
    memo.MemoFileName = file();
    memo.MemoWidth = c.memoWidth;
    memo.show();
    EXPECT_EQ(memo.ViewOption()->isChecked(), c.ticked) << c.sync;
    EXPECT_EQ(memo.width(), c.width) << c.sync;
    EXPECT_EQ(memo.Memo()->lineWrapMode(), c.wrap) << c.sync;
    memo.close();
  }
}

TEST_F(MemoWindow, UntickingWrapsAndTakesTheCallersWidth) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.MemoWidth = 500;
  memo.MemoFontSize = 15;
  memo.show();
  // With no INI file the option starts ticked, which the click below relies on to untick it.
  ASSERT_TRUE(memo.ViewOption()->isChecked());
  EXPECT_EQ(memo.width(), 723);
  memo.ViewOption()->click();
  EXPECT_EQ(memo.width(), 525);
  EXPECT_EQ(memo.Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // The caller's font size holds in the unticked view, along with the caller's width.
  EXPECT_EQ(memo.Memo()->font().pointSize(), 15);
}

TEST_F(MemoWindow, ViewOptionChosenIsKeptWhicheverWayTheWindowCloses) {
  const std::function<void(TFormSLMemo&)> closers[] = {
      [](TFormSLMemo& m) { QTest::keyClick(&m, Qt::Key_Escape); },
      [](TFormSLMemo& m) { QTest::keyClick(&m, Qt::Key_F12); },
      [](TFormSLMemo& m) { m.close(); },
  };
  // Follows the stored option from window to window. No setting means ticked, and each round
  // clicks once, so the three closers store N, Y and N, and each new window has to open with what
  // the last one stored.
  bool ticked = true;
  for (const auto& close : closers) {
    TFormSLMemo memo;
    memo.MemoFileName = file();
    memo.show();
    EXPECT_EQ(memo.ViewOption()->isChecked(), ticked);
    memo.ViewOption()->click();
    ticked = !ticked;
    close(memo);
    EXPECT_FALSE(memo.isVisible());
    EXPECT_EQ(sync(), ticked ? QStringLiteral("Y") : QStringLiteral("N"));
  }
  // Closing also stores something under SLMemo in the position file, apart from the view option.
  EXPECT_EQ(IniFile(program.file(QStringLiteral("LOG/SLPOSITION.INI"))).keys(QStringLiteral("SLMemo")).isEmpty(), false);
}

TEST_F(MemoWindow, BlankSaveEmptiesTheFileSoTheOldTextDoesNotComeBack) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.show();
  // With everything selected, the insert replaces the old text by three spaces, which a save
  // treats as blank. The file stays but holds 0 bytes.
  memo.Memo()->selectAll();
  memo.Memo()->insertPlainText(QStringLiteral("   "));
  QTest::keyClick(&memo, Qt::Key_F12);
  EXPECT_EQ(memo.result(), 1);
  QFile f(file());
  ASSERT_TRUE(f.exists());
  EXPECT_EQ(f.size(), 0);
}

// Another PC notes on the pad while it is open here (its file written
// meanwhile): a pad left as it opened keeps that note, a note typed here
// too is asked about with both texts shown, and the answer decides.
TEST_F(MemoWindow, ANoteAnotherPcSavedMeanwhileIsKeptOrAskedAbout) {
  const struct {
    const char* what;
    const char* typed;    // "" types nothing
    int answer;           // -1 no question expected, else the answer (1 yes)
    const char* stored;
  } cases[] = {
      {"nothing typed here", "", -1, "지난 메모\r\n다른 PC 메모\r\n"},
      {"both noted, this PC's kept", "이 PC 메모", 1, "이 PC 메모\r\n지난 메모\r\n"},
      {"both noted, the other's kept", "이 PC 메모", 0, "지난 메모\r\n다른 PC 메모\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the one-line memo back, since the row before left its own outcome in the file.
    SetUp();
    TFormSLMemo memo;
    memo.MemoFileName = file();
    memo.CursorAtTop = true;
    memo.show();
    {
      // Written after show(), so the window has already loaded the old text. The block ends here
      // to close the file, which puts the bytes on disk before F12.
      QFile f(file());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(Cp949::Encode(QString::fromUtf8("지난 메모\r\n다른 PC 메모\r\n")));
    }
    // Inserting an empty string leaves the pad as it opened, which is the first row's case.
    memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"))->insertPlainText(QString::fromUtf8(c.typed));
    MessageCapture messages;
    if (c.answer >= 0) messages.answerNext(c.answer == 1);
    QTest::keyClick(&memo, Qt::Key_F12);
    EXPECT_EQ(memo.result(), 1);
    // The two texts are not merged: yes stores this PC's whole text without the other's line, and
    // no leaves the other PC's file as it is.
    EXPECT_EQ(messages.count(), c.answer >= 0 ? 1 : 0) << messages.texts().join("\n").toStdString();
    if (c.answer >= 0 && messages.count() == 1) {
      EXPECT_TRUE(messages.texts()[0].contains("다른 PC 메모")) << messages.texts()[0].toStdString();
      EXPECT_TRUE(messages.texts()[0].contains("이 PC 메모")) << messages.texts()[0].toStdString();
    }
    EXPECT_EQ(text().toStdString(), std::string(c.stored));
  }
}

}  // namespace
