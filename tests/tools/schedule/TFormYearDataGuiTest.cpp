// The yearly-events window: only yearly events listed, new events shown at
// once, dates refused, the customers' anniversaries untouched, the find
// dialog moving the window's table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "tools/schedule/TFormYearData.h"
#include "tools/schedule/TFormYearFound.h"

namespace {

// Two yearly events and one customer's anniversary lie in the same table. The tests work on the
// yearly ones and then check that the anniversary was neither listed nor changed.
class YearDataWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset slms;
    ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
    // Events marked Y get a blank owner, others the customer key. An empty mark is fine here,
    // since its first character is the terminating zero.
    auto add = [&](const char* md, const char* kind, const char* content, const char* yearly) {
      ASSERT_TRUE(slms.appendBlank().ok);
      slms.setText("SLMS01", yearly[0] == 'Y' ? "" : "         7M");
      slms.setText("SLMS02M", md);
      slms.setText("SLMS03", QString::fromUtf8(kind));
      slms.setText("SLMS04", QString::fromUtf8(content));
      slms.setText("SLMS05", yearly);
      ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
    };
    // The rows are added out of date order: 01.01 comes last but must be listed first.
    add("08.15", "양", "광복절", "Y");
    add("05.20", "양", "결혼기념", "");
    add("01.01", "음", "설날", "Y");
    // Record numbers start at 1 and the anniversary is the second row appended, so it can be
    // fetched by number later.
    customer = 2;
    window.show();
    ASSERT_TRUE(MakeActive(&window));
  }
  QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
  QString cell(int row, int column) {
    const QAbstractItemModel* m = window.Grid()->model();
    return m->data(m->index(row, column)).toString();
  }
  // Fills the edits without saving; the entry must have been started with the add button.
  void Type(const QString& md, const QString& kind, const QString& content) {
    window.Edit("SLMS02M")->setText(md);
    window.Edit("SLMS03")->setText(kind);
    window.Edit("SLMS04")->setText(content);
  }

  TempDataFolder data;
  MessageCapture messages;
  TFormYearData window;
  quint32 customer = 0;
};

TEST_F(YearDataWindow, ListsYearlyEventsOnlyAndShowsANewOneAtOnce) {
  ASSERT_EQ(window.RowCount(), 2);
  EXPECT_EQ(cell(0, 0), "01.01");
  EXPECT_EQ(cell(1, 2), "광복절");
  EXPECT_EQ(window.findChild<QLabel*>("StaticTextRec")->text(), "2");
  EXPECT_EQ(window.StateWord(), "자료조회");
  EXPECT_EQ(window.Edit("SLMS04")->text(), "설날");
  EXPECT_FALSE(window.Edit("SLMS04")->isEnabled());

  button("SpeedButtonAdd")->click();
  EXPECT_EQ(window.StateWord(), "신규입력");
  EXPECT_FALSE(window.Grid()->isEnabled());
  // A day that does not exist gives one message and keeps the entry open, so the date can be
  // corrected without starting again.
  Type("02.30", "양", "없는날");
  EXPECT_FALSE(window.SaveEvent());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(window.StateWord(), "신규입력");
  Type("03.01", "양", "삼일절");
  ASSERT_TRUE(window.SaveEvent());
  EXPECT_EQ(window.StateWord(), "자료조회");
  ASSERT_EQ(window.RowCount(), 3);
  // 03.01 sorts between 01.01 and 08.15, so the new event is at row 1, and it is selected.
  EXPECT_EQ(window.Grid()->currentIndex().row(), 1);
  EXPECT_EQ(window.Edit("SLMS04")->text(), "삼일절");

  button("SpeedButtonRep")->click();
  window.Edit("SLMS08")->setText("국경일");
  ASSERT_TRUE(window.SaveEvent());
  EXPECT_EQ(cell(1, 4), "국경일");

  messages.answerNext(true);
  button("SpeedButtonDel")->click();
  EXPECT_EQ(window.RowCount(), 2);

  // A second Dataset on the same folder reads what was stored, independently of the window.
  Dataset all;
  ASSERT_TRUE(OpenSLMSTable(data.data(), all, true, false).ok);
  ASSERT_TRUE(all.go(customer).ok);
  EXPECT_FALSE(all.deleted());
  EXPECT_EQ(all.text("SLMS04"), "결혼기념");
  EXPECT_EQ(all.text("SLMS01"), "         7M");
}

TEST_F(YearDataWindow, TheKindComesFromThePickerAndFindMovesTheTable) {
  // Stands in for the picker; returning true means that a choice was made.
  window.PickKind = [](QString* choice) {
    *choice = QStringLiteral("음");
    return true;
  };
  button("SpeedButtonAdd")->click();
  window.Edit("SLMS03")->setFocus();
  QTest::keyClick(window.Edit("SLMS03"), Qt::Key_Return);
  EXPECT_EQ(window.Edit("SLMS03")->text(), "음");
  // Esc cancels the entry while the panel is open, and the window stays.
  QTest::keyClick(window.Edit("SLMS03"), Qt::Key_Escape);
  EXPECT_EQ(window.StateWord(), "자료조회");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.RowCount(), 2);

  window.RunFind = [this](TFormYearFound& find) {
    EXPECT_EQ(window.StateWord(), "자료찾기");
    // The search begins at the top, and a hit clears this flag so that the next search goes on
    // from there.
    EXPECT_TRUE(find.FromStart());
    find.SearchEdit()->setText("광복");
    EXPECT_TRUE(find.SearchNext());
    EXPECT_EQ(find.ResultText(), "08.15 (광복절)");
    EXPECT_FALSE(find.FromStart());
  };
  button("SpeedButtonFnd")->click();
  EXPECT_EQ(window.StateWord(), "자료조회");
  // The find dialog moved the window's own table, so the grid is on 08.15, the second row.
  EXPECT_EQ(window.Grid()->currentIndex().row(), 1);
  EXPECT_EQ(window.Edit("SLMS04")->text(), "광복절");
  EXPECT_EQ(messages.count(), 0);
}

}  // namespace
