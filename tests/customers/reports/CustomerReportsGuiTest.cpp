/*
 * Checks the customer register and unpaid list from their entry functions, through two dialogs in
 * a row: the report options first, then the print dialog. Both answers have to be queued before
 * the report is called, because the call blocks while a dialog is open. The result is read from
 * the shop's previews, and for one option also from the settings file.
 */
#include "customers/reports/CustomerReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ReportShop.h"
#include "customers/reports/TFormANPrtRSet.h"

namespace {

// Answers the next report options dialog: `set` adjusts it, then it is
// confirmed (or cancelled when `confirm` is false).
void AnswerOptions(std::function<void(ReportOptionsDialog&)> set, bool confirm = true) {
  // The zero timer fires once an event loop runs, which is inside the modal options dialog. Both
  // values are captured by copy because this function has returned by then.
  QTimer::singleShot(0, [set, confirm] {
    auto* dialog = qobject_cast<ReportOptionsDialog*>(QApplication::activeModalWidget());
    // A failed assertion leaves only this lambda, not the test that queued it.
    ASSERT_NE(dialog, nullptr);
    if (set) set(*dialog);
    dialog->findChild<QPushButton*>(confirm ? "BitBtnOk" : "BitBtnCancel")->click();
  });
}

}  // namespace

TEST(CustomerReports, RegisterTitleCarriesTheRangeUnlessTheUserDropsIt) {
  struct Case {
    bool noScope;
    bool ownTitle;
    const char* first;
  } cases[] = {
      {false, false, "                        고 객 관 리 대 장 2024.01.01 ~ 2024.03.05"},
      {true, false, "                                    고 객 관 리 대 장"},
      {false, true, "                            단골 손님 2024.01.01 ~ 2024.03.05"},
  };
  for (const Case& c : cases) {
    // A new shop for each case, so that exactly one preview is expected every time.
    ReportShop shop;
    Dataset anm;
    shop.open(anm, OpenCustomerTable);
    AnswerOptions([c](ReportOptionsDialog& d) {
      d.findChild<QCheckBox*>("CheckBoxNoScope")->setChecked(c.noScope);
      d.findChild<QCheckBox*>("CheckBoxTitle")->setChecked(c.ownTitle);
      // The text is filled in for every case, so the rows with ownTitle false show that it is
      // ignored until the box is ticked.
      d.findChild<QLineEdit*>("EditTitle")->setText(U8("단골 손님"));
    });
    ReportShop::answer("ButtonPreview");
    RunCustomerRegisterReport("ANGuestRep4", U8("고 객 관 리 대 장"), U8("2024.01.01 ~ 2024.03.05"), true, false, anm);
    ASSERT_EQ(shop.previews.size(), 1) << c.first;
    EXPECT_EQ(shop.previews[0].pages.value(0).value(0), U8(c.first));
  }
}

TEST(CustomerReports, CancelledOptionsPrintNothing) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  AnswerOptions({}, false);
  ReportShop::answer("ButtonPreview");
  RunUnpaidListReport("ANMisuX3", U8("미 수 고 객 명 단"), true, anm);
  EXPECT_TRUE(shop.previews.isEmpty());
  // Cancelling the options ends the report early, so the print answer is never used.
  EXPECT_TRUE(TFormPrtPageSetUp::HasQueuedAnswer());
}

TEST(CustomerReports, UnpaidListTakesItsOwnOptions) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  // Leaves out Smith, who owes nothing. The totals checked below still match the full list because
  // he adds only zeros.
  ASSERT_TRUE(anm.setQuery(QStringLiteral("ANM07 > 0")).ok);
  AnswerOptions([](ReportOptionsDialog& d) { d.findChild<QCheckBox*>("CheckBoxNoLine")->setChecked(true); });
  ReportShop::answer("ButtonPreview");
  RunUnpaidListReport("ANMisuX3", U8("미 수 고 객 명 단"), true, anm);
  ASSERT_EQ(shop.previews.size(), 1);
  const QStringList page = shop.previews[0].pages.value(0);
  // Seven header lines, two customers of two lines each, and five closing lines: rule, totals,
  // rule and two blanks.
  ASSERT_EQ(page.size(), 7 + 2 + 2 + 5);
  EXPECT_EQ(page[0], U8("                                    미 수 고 객 명 단"));
  EXPECT_TRUE(page[9].startsWith(U8("  2  2          김영희")));  // no separator line
  EXPECT_EQ(page[12], U8("   합     계             55,000      47,000          3   1,869,567   1,299,567"));
  // The choice is stored under the report name passed by the caller.
  EXPECT_EQ(IniFile(xLocalSettingsFile("ANPrtMSet.INI")).readString("ANMisuX3", "RNOLINE"), "Y");
}
