#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "library/report/ReportFont.h"
#include "library/report/windows/FormPrtBoard.h"
#include "report/ReportFixture.h"

namespace {

// A three-page run as the engine writes it.
QString ThreePages(const QTemporaryDir& dir) {
  const QString path = dir.filePath("VORNIK.TXT");
  PageFileWriter w;
  w.create(path);
  for (const QString& line : {QStringLiteral(".TopPage"), U8("1쪽 첫줄"), U8("1쪽 둘째줄"), QStringLiteral(".NewPage"),
                              U8("2쪽"), QStringLiteral(".NewPage"), U8("  3쪽 가  | 123"), U8("  3쪽 나  |  45"),
                              QStringLiteral(".EndPage")})
    w.writeText(line);
  w.close();
  return path;
}

}  // namespace

TEST(PrtBoard, ShowsPagesAndMovesBetweenThem) {
  QTemporaryDir dir;
  TFormPrtBoard board;
  board.PageFile = ThreePages(dir);
  board.PageCount = 3;
  board.show();
  QLabel* indicator = board.findChild<QLabel*>("LabelPage");
  QTextEdit* memo = board.findChild<QTextEdit*>("MemoPage");
  QScrollBar* scroll = board.findChild<QScrollBar*>("ScrollBarPage");
  ASSERT_TRUE(indicator && memo && scroll);
  EXPECT_EQ(board.windowTitle(), U8(" 미리보기"));
  EXPECT_EQ(indicator->font().family(), "NanumGothicCoding");
  EXPECT_EQ(indicator->text(), "Page: 1 / 3");
  EXPECT_EQ(memo->toPlainText(), U8("1쪽 첫줄\n1쪽 둘째줄"));
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(scroll->minimum(), 1);
  EXPECT_EQ(scroll->maximum(), 3);

  board.findChild<QPushButton*>("ButtonLastPage")->click();
  EXPECT_EQ(indicator->text(), "Page: 3 / 3");
  EXPECT_EQ(memo->toPlainText(), U8("  3쪽 가  | 123\n  3쪽 나  |  45"));
  EXPECT_EQ(scroll->value(), 3);

  scroll->setValue(2);
  EXPECT_EQ(indicator->text(), "Page: 2 / 3");
  EXPECT_EQ(memo->toPlainText(), U8("2쪽"));

  board.findChild<QPushButton*>("ButtonFirstPage")->click();
  EXPECT_EQ(board.CurrentPage(), 1);
  EXPECT_EQ(scroll->value(), 1);
}

TEST(PrtBoard, LinesOfAPageDoNotTouch) {
  QTemporaryDir dir;
  TFormPrtBoard board;
  board.PageFile = ThreePages(dir);
  board.PageCount = 3;
  board.show();
  QTextEdit* memo = board.findChild<QTextEdit*>("MemoPage");
  for (const char* button : {"ButtonSmaller", "ButtonNormal", "ButtonLarge"}) {
    board.findChild<QPushButton*>(button)->click();
    board.findChild<QPushButton*>("ButtonLastPage")->click();
    const QTextBlock first = memo->document()->firstBlock();
    const int pitch = memo->cursorRect(QTextCursor(first.next())).top() - memo->cursorRect(QTextCursor(first)).top();
    EXPECT_GE(pitch, QFontMetrics(memo->font()).height() + 1) << button;
  }
}

TEST(PrtBoard, TextSizesAndTheFixedPitchFont) {
  QTemporaryDir dir;
  TFormPrtBoard board;
  board.PageFile = ThreePages(dir);
  board.PageCount = 3;
  board.show();
  QTextEdit* memo = board.findChild<QTextEdit*>("MemoPage");
  EXPECT_EQ(memo->font().family(), kReportFontFamily);
  struct Case {
    const char* button;
    int points;
  };
  for (const Case& c : {Case{"ButtonSmaller", 4}, Case{"ButtonSmall", 6}, Case{"ButtonLarge", 12},
                        Case{"ButtonNormal", 9}}) {
    board.findChild<QPushButton*>(c.button)->click();
    EXPECT_EQ(memo->font().pointSize(), c.points) << c.button;
  }
  // In the fixed-pitch font a Hangul syllable is as wide as two digits, so
  // columns counted in bytes line up on screen.
  const QFontMetrics m(memo->font());
  EXPECT_EQ(m.horizontalAdvance(U8("가")), 2 * m.horizontalAdvance("0"));
}

TEST(PrtBoard, EscClosesTheWindow) {
  QTemporaryDir dir;
  TFormPrtBoard board;
  board.PageFile = ThreePages(dir);
  board.PageCount = 3;
  board.show();
  QTest::keyClick(&board, Qt::Key_Escape);
  EXPECT_FALSE(board.isVisible());
  EXPECT_EQ(board.findChild<QPushButton*>("ButtonDone")->text(), U8("작업완료[Esc]"));
}

TEST(PrtBoard, MissingPageFileIsReported) {
  ReportHome home;
  TFormPrtBoard board;
  board.PageFile = home.home.file("DOC/none.txt");
  board.PageCount = 1;
  board.show();
  EXPECT_EQ(home.messages.count(), 1);
  EXPECT_TRUE(board.PageText().isEmpty());
}
