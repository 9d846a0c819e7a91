#include "tools/memo/TFormSLMemo.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"
#include "library/ui/Message.h"

namespace {

class MemoWindow : public ::testing::Test {
 protected:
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
  QTemporaryDir dir;
};

TEST_F(MemoWindow, F12SavesTheTypedNoteAtTheTop) {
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
  EXPECT_EQ(text(), QString::fromUtf8("새 메모\r\n지난 메모\r\n"));
}

TEST_F(MemoWindow, CaretOnTheNewLastLineWhenNotAtTop) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.CursorAtTop = false;
  memo.show();
  auto* edit = memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"));
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("지난 메모\n"));
  EXPECT_EQ(edit->textCursor().blockNumber(), 1);
}

TEST_F(MemoWindow, EscOnAChangedMemoAsksAndKeepsTheFileWhenTheAnswerIsNo) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.show();
  memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"))->insertPlainText(QStringLiteral("x"));
  MessageCapture capture;
  capture.answerNext(false);
  QTest::keyClick(&memo, Qt::Key_Escape);
  EXPECT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.shown().first().question);
  EXPECT_FALSE(memo.isVisible());
  EXPECT_EQ(text(), QString::fromUtf8("지난 메모\r\n"));
}

TEST_F(MemoWindow, FailedSaveKeepsTheWindowOpenWithTheText) {
  TFormSLMemo memo;
  memo.MemoFileName = file();
  memo.show();
  auto* edit = memo.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"));
  edit->insertPlainText(QString::fromUtf8("\U0001F600"));
  MessageCapture capture;
  memo.findChild<QPushButton*>(QStringLiteral("BitBtnSave"))->click();
  EXPECT_EQ(capture.count(), 1);
  EXPECT_TRUE(memo.isVisible());
  EXPECT_TRUE(edit->toPlainText().contains(QString::fromUtf8("\U0001F600")));
  EXPECT_EQ(text(), QString::fromUtf8("지난 메모\r\n"));
}

}  // namespace
