// The visit entry driven as a shop assistant drives it: keys only.
#include "customers/windows/TFormANSalesGet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "library/dates/Dates.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "support/VisitWindowFixture.h"

namespace {

class VisitEntryGui : public VisitWindowFixture {
 protected:
  void SetUp() override {
    VisitWindowFixture::SetUp();
    xSetDatePicker([this](QDate* picked) {
      ++pickerShown_;
      *picked = QDate(2024, 3, 12);
      return true;
    });
  }
  void TearDown() override {
    xSetDatePicker({});
    VisitWindowFixture::TearDown();
  }
  static TxEdit* Edit(TFormANSalesGet& w, const char* field) {
    return w.findChild<TxEdit*>(QStringLiteral("xEdit") + QLatin1String(field));
  }
  int pickerShown_ = 0;
};

TEST_F(VisitEntryGui, NewVisitEnteredWithKeysOnlyIsSavedWithTheTotals) {
  MessageCapture messages;
  PickListCapture picks;
  picks.answerNext(true, QStringLiteral("김안경"));
  TFormANSalesGet w;
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  EXPECT_EQ(w.windowTitle(), " 거래내역 ( 등록 ) ");
  ASSERT_EQ(Focus(), Edit(w, "ANS_A_SP_R"));

  Type("-1.25");
  Key(Qt::Key_Return);
  Type("-0.50");
  Key(Qt::Key_Return);
  Type("180");
  Key(Qt::Key_Return, 9);  // the rest of the right eye
  ASSERT_EQ(Focus(), Edit(w, "ANS_A_SP_L"));
  Type("-1.00");
  Key(Qt::Key_Return, 11);
  ASSERT_EQ(Focus()->objectName(), "CheckBoxOD");
  Key(Qt::Key_Space);
  Key(Qt::Key_Return, 2);  // over O.S to the order date, which holds today
  ASSERT_EQ(Focus(), Edit(w, "ANS02"));
  EXPECT_EQ(Edit(w, "ANS02")->text(), "2024.03.05");
  Key(Qt::Key_Return);
  ASSERT_EQ(Focus(), Edit(w, "ANS03"));
  Key(Qt::Key_Return);  // empty date: the calendar
  EXPECT_EQ(pickerShown_, 1);
  EXPECT_EQ(Edit(w, "ANS03")->text(), "2024.03.12");
  Key(Qt::Key_Return);
  ASSERT_EQ(Focus(), Edit(w, "ANS04"));
  Key(Qt::Key_Down);  // not picked up yet: past the empty date without the calendar
  Key(Qt::Key_Return);  // over "수령"
  ASSERT_EQ(Focus(), Edit(w, "ANS11"));
  Type("누진다초점 렌즈");
  Key(Qt::Key_Return);
  Type("50000");
  Key(Qt::Key_Return);
  Type("5000");
  Key(Qt::Key_Return);
  Type("10000");
  Key(Qt::Key_Return);
  EXPECT_EQ(Edit(w, "ANS15")->text().trimmed(), "35,000");
  ASSERT_EQ(Focus()->objectName(), "ComboBoxANS16");
  Key(Qt::Key_Return);
  ASSERT_EQ(Focus()->objectName(), "CheckBoxANS17");
  Key(Qt::Key_Return);
  ASSERT_EQ(Focus(), Edit(w, "ANS21"));
  Type("500");
  Key(Qt::Key_Return, 2);
  ASSERT_EQ(Focus(), Edit(w, "ANS23"));
  Key(Qt::Key_Return);  // empty staff: the pick list
  EXPECT_EQ(picks.codes(), QStringList{"ASM19"});
  EXPECT_EQ(Edit(w, "ANS23")->text(), "김안경");
  ASSERT_EQ(Focus(), Edit(w, "ANS24"));  // the pick list's Enter moved on
  Type("코받침");
  Key(Qt::Key_F12);

  EXPECT_EQ(w.result(), 1);
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
  ASSERT_EQ(LiveVisits(), 1);
  EXPECT_EQ(ans_.raw("ANS01"), kNo);
  EXPECT_EQ(ans_.text("ANS60").size(), 14);
  EXPECT_EQ(ans_.text("ANS02"), "2024.03.05");
  EXPECT_EQ(ans_.text("ANS03"), "2024.03.12");
  EXPECT_EQ(ans_.raw("ANS04"), QString(10, QLatin1Char(' '))) << "an empty pick-up date is stored blank";
  EXPECT_EQ(ans_.text("ANS11"), "누진다초점 렌즈");
  EXPECT_EQ(ans_.integer("ANS12"), 50000);
  EXPECT_EQ(ans_.integer("ANS15"), 35000);
  EXPECT_EQ(ans_.text("ANS16"), "현금");
  EXPECT_EQ(ans_.text("ANS17"), "미납");
  EXPECT_EQ(ans_.integer("ANS21"), 500);
  EXPECT_EQ(ans_.text("ANS23"), "김안경");
  EXPECT_EQ(ans_.text("ANS24"), "코받침");
  EXPECT_EQ(ans_.text("ANS_A_SP_R"), "-1.25");
  EXPECT_EQ(ans_.text("ANS_A_AX_R"), "180");
  EXPECT_EQ(ans_.text("ANS_A_SP_L"), "-1.00");
  EXPECT_EQ(ans_.text("ANS_A_R"), "Y");
  EXPECT_EQ(ans_.text("ANS_A_L"), "");
  EXPECT_EQ(Stored(), (CustomerTotals{500, 500, 3, 150000, 55000, "2024.03.05"}));
}

TEST_F(VisitEntryGui, EmptyNewVisitStoresTodayCashUnpaidAndCountsOneVisit) {
  TFormANSalesGet w;
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  Key(Qt::Key_F12);
  EXPECT_EQ(w.result(), 1);
  EXPECT_EQ(ans_.text("ANS02"), "2024.03.05");
  EXPECT_EQ(ans_.text("ANS16"), "현금");
  EXPECT_EQ(ans_.text("ANS17"), "미납");
  EXPECT_EQ(ans_.integer("ANS12"), 0);
  EXPECT_EQ(Stored().count, 3);
}

TEST_F(VisitEntryGui, AmountStillFocusedAtF12CountsAsLeft) {
  TFormANSalesGet w;
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  Edit(w, "ANS12")->setFocus();
  Type("12000");
  Key(Qt::Key_F12);
  EXPECT_EQ(ans_.integer("ANS15"), 12000);
  EXPECT_EQ(Stored().unpaid, 32000);
}

TEST_F(VisitEntryGui, ChangeShowsTheStoredVisitAndEscWritesNothing) {
  AddVisit(kNo, 30000, true, "2024.02.01", "안경테", "2024.02.03");
  ASSERT_TRUE(ans_.lockRecord().ok);
  ASSERT_TRUE(ans_.setText("ANS_A_L", "Y").ok);
  ASSERT_TRUE(ans_.unlockRecord().ok);
  ASSERT_TRUE(ans_.commit().ok);
  const CustomerTotals before = Stored();
  {
    TFormANSalesGet w;
    w.Mode = "R";
    w.CustomerNo = kNo;
    w.VisitTable = &ans_;
    Open(w);
    EXPECT_EQ(w.findChild<QGroupBox*>("GroupBoxSales")->title(), " 거래내역 ( 수정 ) ");
    EXPECT_EQ(w.windowTitle(), " 거래관리");
    EXPECT_EQ(Edit(w, "ANS04")->text(), "2024.02.03");
    EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxANS04")->isChecked());
    EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxANS17")->isChecked());
    EXPECT_TRUE(Edit(w, "ANS12")->isReadOnly());  // paid: amounts locked
    EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxOS")->isChecked());
    Key(Qt::Key_Escape);
    EXPECT_EQ(w.result(), 2);
  }
  EXPECT_EQ(Stored(), before);

  TFormANSalesGet w;
  w.Mode = "R";
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  auto* od = w.findChild<QCheckBox*>("CheckBoxOD");
  auto* paid = w.findChild<QCheckBox*>("CheckBoxANS17");
  od->click();  // O.D clears O.S
  EXPECT_FALSE(w.findChild<QCheckBox*>("CheckBoxOS")->isChecked());
  paid->click();  // unpaid again: amounts editable
  EXPECT_FALSE(Edit(w, "ANS12")->isReadOnly());
  Key(Qt::Key_F12);
  EXPECT_EQ(w.result(), 1);
  EXPECT_EQ(ans_.text("ANS_A_R"), "Y");
  EXPECT_EQ(ans_.text("ANS_A_L"), "");
  EXPECT_EQ(ans_.text("ANS04"), "2024.02.03");  // kept
  EXPECT_EQ(Stored().unpaid, before.unpaid + 30000);
  EXPECT_EQ(Stored().count, before.count);
}

TEST_F(VisitEntryGui, PickUpBoxAndCalendarFollowEachOther) {
  TFormANSalesGet w;
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  auto* box = w.findChild<QCheckBox*>("CheckBoxANS04");
  box->click();
  EXPECT_EQ(Edit(w, "ANS04")->text(), "2024.03.05");
  box->click();
  EXPECT_TRUE(VisitRules::IsEmptyDate(Edit(w, "ANS04")->text()));
  Edit(w, "ANS04")->setFocus();
  Key(Qt::Key_Return);  // calendar: the picked day, and the box follows
  EXPECT_EQ(Edit(w, "ANS04")->text(), "2024.03.12");
  EXPECT_TRUE(box->isChecked());
}

TEST_F(VisitEntryGui, RefusedSaveKeepsTheWindowAndWritesNothing) {
  MessageCapture messages;
  const CustomerTotals before = Stored();
  TFormANSalesGet w;
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  // A date that does not exist: the message, the focus on the date.
  Edit(w, "ANS03")->setText("2024.02.30");
  Key(Qt::Key_F12);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Focus(), Edit(w, "ANS03"));
  Edit(w, "ANS03")->setText(QString());

  // The customer record held by another PC: nothing saved.
  Dataset other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  bool found = false;
  ASSERT_TRUE(other.seekExact(kNo, &found).ok);
  ASSERT_TRUE(other.lockRecord().ok);
  Key(Qt::Key_F12);
  ASSERT_EQ(messages.count(), 2);
  EXPECT_NE(messages.texts().last().indexOf("다른 사용자"), -1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(LiveVisits(), 0);
  ASSERT_TRUE(other.unlockRecord().ok);
  EXPECT_EQ(Stored(), before);
}

TEST_F(VisitEntryGui, UserCaptionsRelabelTheInputs) {
  folder_.program().write("LOG/ANTYPE.INI", "[DISP]\nCHKS23=Y\nCHKACY=Y\nFLDACY=원주\n");
  TFormANSalesGet w;
  w.CustomerNo = kNo;
  w.VisitTable = &ans_;
  Open(w);
  EXPECT_EQ(w.findChild<QLabel*>("LabelS23")->text(), "담당청각사");
  EXPECT_EQ(w.findChild<QLabel*>("LabelS04")->text(), "찾은날짜");
  EXPECT_EQ(w.findChild<QLabel*>("LabelACY")->text(), "원주");
  EXPECT_EQ(w.findChild<QLabel*>("LabelCSP")->text(), "C/L SPH");
  EXPECT_EQ(w.findChild<QLabel*>("LabelANS02")->text(), "*접수일자");
}

}  // namespace
