// The side windows of a company: employees, further details with their
// value lists, and the business-registration record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../../library/support/TempDataFolder.h"
#include "companies/side/TFormSLCom.h"
#include "companies/side/TFormSLComLists.h"
#include "companies/side/TFormSLCorpMember.h"
#include "companies/side/TFormSLSaup.h"
#include "companies/side/logic/CorpDetails.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"

namespace {

// Ten characters wide, the digit right-aligned. With "C" appended it becomes the owner key under
// which the details are stored.
const QString kNo = QStringLiteral("         7");

class CorpSideWindowsTest : public ::testing::Test {
 protected:
  // The clock is set through static calls, so the setting outlives the fixture. TearDown therefore
  // passes a null QDateTime, or the fixed morning would carry over into later tests.
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  template <class W>
  void Show(W& w) {
    // Focus and key events depend on an active, exposed window, so this comes before any key is
    // sent. A window that is not exposed in time is reported, but the test goes on.
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  // Counts through a dataset of its own, so it sees what the window has written to the folder and
  // not what the window still holds in memory.
  int LivePersons() {
    Dataset slm;
    EXPECT_TRUE(OpenSLMTable(folder_.data(), slm, false, false).ok);
    return static_cast<int>(slm.countVisible());
  }
  // No test hands this folder to a window, yet what the windows save is read back through
  // folder_.data(). The fixture's folder therefore has to be in place before a window is built.
  TempDataFolder folder_{300};
  // Collects the texts of message boxes and can answer a question in advance. An empty list at the
  // end of a test shows that no save or key led to a message.
  MessageCapture messages_;
};

TEST_F(CorpSideWindowsTest, EmployeesAreAddedWithAProposedNumberChangedAndCancelled) {
  TFormSLCorpMember w;
  w.CompanyNo = kNo;
  w.CompanyName = "대한상사";
  w.Phone = "02-555-0198";
  Show(w);
  EXPECT_EQ(w.StateCaption(), "자료조회");
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.StateCaption(), "신규입력");
  // The proposal is the last number plus one: with no person on file the last is 0, so 1 is
  // offered, padded to ten characters.
  EXPECT_EQ(w.Field("xEditSLCMem01")->text(), "         1");
  EXPECT_EQ(w.findChild<QLabel*>("StaticTextLAST")->text(), "         0");
  w.Field("xEditSLCMem02")->setText("영업부");
  w.Field("xEditSLCMem04")->setText("홍길동");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.StateCaption(), "자료조회");
  EXPECT_EQ(w.findChild<QTableView*>("DBGrid1")->model()->rowCount(), 1);
  // Saving an employee with the choice left as it opens also writes a person to the SLM table, so
  // both counts are 1.
  EXPECT_EQ(LivePersons(), 1);

  // A second employee not registered: the choice clears the number.
  w.NewEmployee();
  auto* choice = w.findChild<QComboBox*>("ComboBoxSLCMem05");
  choice->setCurrentText("안함");
  // setCurrentText does not emit activated, which QComboBox sends only for a user's choice.
  // Without this line the handler that clears the number would not run.
  emit choice->activated(1);
  EXPECT_EQ(w.Field("xEditSLCMem01")->text(), "");
  w.Field("xEditSLCMem04")->setText("이영희");
  ASSERT_TRUE(w.SaveEmployee()) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(w.findChild<QTableView*>("DBGrid1")->model()->rowCount(), 2);
  EXPECT_EQ(LivePersons(), 1);

  // Esc in entry state cancels; a second Esc closes.
  w.ChangeEmployee();
  EXPECT_EQ(w.StateCaption(), "자료수정");
  // The number ties the employee to a person, and in the change state the window does not let it
  // be typed over.
  EXPECT_TRUE(w.Field("xEditSLCMem01")->isReadOnly());
  w.Field("xEditSLCMem04")->setText("바뀐이름");
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(w.StateCaption(), "자료조회");
  // The entry shows something other than the typed name again, so Esc dropped the edit, and the
  // window is still open after that one key.
  EXPECT_NE(w.Field("xEditSLCMem04")->text(), "바뀐이름");
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(CorpSideWindowsTest, DetailsShowLabelsPickValuesAndSave) {
  {
    // The block closes this dataset before the window opens the same table. The one value seeded
    // here is what the real picker finds at the end.
    Dataset t;
    ASSERT_TRUE(OpenSLCOMTTable(folder_.data(), t, true, false).ok);
    ASSERT_TRUE(t.appendBlank().ok);
    ASSERT_TRUE(t.setText("SLCOMT02", "펜티엄").ok);
    ASSERT_TRUE(t.commit().ok);
  }
  TFormSLCom w;
  w.OwnerKey = kNo + "C";
  w.OwnerName = " 대한상사 ";
  QStringList asked;
  // Stands in for the picker window: it notes which field and label were asked for, and returning
  // true makes the window take over the text written to value.
  w.PickFromList = [&asked](const QString& field, const QString& label, QString* value) {
    asked << field + "/" + label;
    *value = "골라진값";
    return true;
  };
  Show(w);
  // OwnerName was given with a blank on either side, but the title has just one blank inside each
  // bracket, so the name is trimmed first.
  EXPECT_EQ(w.windowTitle(), " 기타내역 ( 대한상사 )");
  EXPECT_EQ(w.Label(1)->text(), "*Computer");
  EXPECT_EQ(w.Label(12)->text(), "*ETC( 2)");
  EXPECT_EQ(w.Label(13)->text(), " ETC( 3)");
  w.Field(5)->setFocus();
  QTest::keyClick(w.Field(5), Qt::Key_Return);  // empty: the list
  EXPECT_EQ(w.Field(5)->text(), "골라진값");
  w.Field(15)->setFocus();
  QTest::keyClick(w.Field(15), Qt::Key_Return);  // no list for detail 15
  // Only detail 5 asked. Details count from 1 while the list columns start at SLCOMT02, so detail
  // 5 belongs to SLCOMT06.
  EXPECT_EQ(asked, QStringList({"SLCOMT06/Monitor"}));
  w.Field(20)->setText("끝");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_FALSE(w.isVisible());
  QStringList values;
  ASSERT_TRUE(CorpDetails::Load(folder_.data(), kNo + "C", &values).ok);
  // The loaded list counts from 0: Field(5) is values[4] and Field(20) is values[19].
  EXPECT_EQ(values[4], "골라진값");
  EXPECT_EQ(values[19], "끝");

  // The real picker over the list.
  TFormSLComMenu menu;
  menu.FieldName = "SLCOMT02";
  menu.FieldLabel = "Computer";
  Show(menu);
  // Choose takes the current row, so the test stops here if the seeded row is not the only one.
  ASSERT_EQ(menu.RowCount(), 1);
  menu.Choose();
  EXPECT_EQ(menu.Value, "펜티엄");
  EXPECT_EQ(menu.result(), ModalResult::Ok);
}

TEST_F(CorpSideWindowsTest, TheListEditorAddsDeletesAndInsertsInItsColumn) {
  {
    Dataset t;
    ASSERT_TRUE(OpenSLCOMTTable(folder_.data(), t, true, false).ok);
    for (const char* v : {"A", "B", "C"}) {
      ASSERT_TRUE(t.appendBlank().ok);
      ASSERT_TRUE(t.setText("SLCOMT03", v).ok);
      // The neighbouring column is filled so that the last check can tell whether the editor moved
      // whole records or just the column it was opened for.
      ASSERT_TRUE(t.setText("SLCOMT04", "x").ok);
      ASSERT_TRUE(t.commit().ok);
    }
  }
  TFormSLComTable w;
  w.FieldName = "SLCOMT03";
  w.FieldLabel = "MainBoard";
  Show(w);
  ASSERT_EQ(w.RowCount(), 3);
  EXPECT_EQ(w.findChild<QLabel*>("StaticTextRec")->text(), "1 / 3");
  // F2: a value at the end.
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.StateCaption(), "신규입력");
  w.Entry()->setText("D");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.RowCount(), 4);
  EXPECT_EQ(w.RowValue(3), "D");
  // F5 below row 1: a blank row 2 typed into at once.
  w.SetCurrentRow(0);
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_EQ(w.StateCaption(), "자료수정");
  EXPECT_EQ(w.CurrentRow(), 1);
  w.Entry()->setText("AB");
  ASSERT_TRUE(w.SaveValue());
  // F4 on row 3 ("B"): the rest moves up.
  w.SetCurrentRow(2);
  // The answer must be queued before the key is sent, because the question is asked and answered
  // while keyClick runs.
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_F4);
  QStringList column;
  for (int i = 0; i < w.RowCount(); ++i) column << w.RowValue(i);
  // Deleting closes the gap inside the column and leaves a blank in the last record. The number of
  // rows stays at five.
  EXPECT_EQ(column, QStringList({"A", "AB", "C", "D", ""}));
  EXPECT_EQ(messages_.texts().value(0), "B\r\r확실히 삭제하겠습니까 ?");
  Dataset t;
  ASSERT_TRUE(OpenSLCOMTTable(folder_.data(), t, false, false).ok);
  QString other;
  for (t.first(); !t.eof(); t.next()) other += t.text("SLCOMT04").trimmed().isEmpty() ? "." : "x";
  // The three seeded records keep their "x". The two dots are the records added by F2 and F5,
  // which have nothing in this column.
  EXPECT_EQ(other, "xxx..");
}

TEST_F(CorpSideWindowsTest, RegistrationOpensNewWithTheCompanysTextsThenAsAChange) {
  {
    TFormSLSaup w;
    w.OwnerNo = kNo;
    w.CompanyName = "대한상사";
    w.Representative = "홍길동";
    w.Mobile = "01012345678";
    Show(w);
    EXPECT_EQ(w.GroupCaption(), " 사업자정보 ( 신규 ) ");
    EXPECT_EQ(w.Field("ASDOC03")->text(), "대한상사");
    EXPECT_EQ(w.KindBox()->currentText(), "개인");
    EXPECT_FALSE(w.RegNoError()->isVisible());
    w.Field("ASDOC12")->setText("123-45-67890");
    // The number typed above fails the check and is marked, while the empty sub number is not. The
    // mark does not stop F12 from saving.
    w.CheckNumbers();
    EXPECT_TRUE(w.RegNoError()->isVisible());
    EXPECT_FALSE(w.SubNoError()->isVisible());
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_FALSE(w.isVisible());
  }
  TFormSLSaup again;
  again.OwnerNo = kNo;
  // A different name from the one saved: once a record exists its own texts are shown, and the
  // company's texts are not used to fill it.
  again.CompanyName = "다른이름";
  Show(again);
  EXPECT_EQ(again.GroupCaption(), " 사업자정보 ( 수정 ) ");
  EXPECT_EQ(again.Field("ASDOC03")->text(), "대한상사");
  EXPECT_EQ(again.Field("ASDOC12")->text(), "123-45-67890");
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

}  // namespace
