// The customer window's address edits with the address data installed:
// Enter in the first address line looks the address up and rewrites the
// area code of both telephones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <QTableWidget>
#include <QTimer>

#include "../../library/support/MakeActive.h"
#include "../../tools/support/AddressTables.h"
#include "../../tools/support/ZipDialog.h"
#include "../support/CustomerFixture.h"
#include "customers/windows/TFormANGuest.h"
#include "library/data/Openers.h"
#include "library/text/KoreanText.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "tools/address/TFormZipSeek.h"

namespace {

// Gives a test the customer window on 20 generated customers, with one road row and two lot rows
// as the address data. The clock, the customers and the tables are ready before the window is
// built, so nothing it reads at the start is missing. A test fills the edits, goes through
// EnterInAddress and then reads the card or the stored record.
class GuestAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1);
    CustomerFixture::Generate(folder_.data(), 20);
    MakeAddressTable(folder_.program(), "ZIPCODE.DBF",
                     {RoadRow("135-800", "서울특별시", "강남구", "", "테헤란로", "역삼동", "", "02",
                              "강남구 테헤란로 (역삼동)")});
    // The two lot rows differ in area code, 02 and 031. "역삼동" and "분당구 정자동" find one of them each,
    // so a lookup leaves no choice among rows.
    MakeAddressTable(folder_.program(), "POSTCODE.DBF",
                     {LotRow("135-080", "서울", "강남구", "역삼동", "", "02", "서울 강남구 역삼동"),
                      LotRow("463-010", "경기", "성남시 분당구", "정자동", "", "031", "경기 성남시 분당구 정자동")});
    window_ = std::make_unique<TFormANGuest>();
    window_->show();
    ASSERT_TRUE(MakeActive(window_.get()));
  }
  void TearDown() override {
    // The window goes first, while the clock is still fixed and the folder and the message capture
    // still exist.
    window_.reset();
    Clock::SetFixedForTesting(QDateTime());
  }
  TxEdit* Edit(const char* field) { return window_->findChild<TxEdit*>(QStringLiteral("xEdit") + QLatin1String(field)); }

  // Presses Enter in the first address line; `pick` acts on the dialog.
  void EnterInAddress(std::function<void(TFormZipSeek&)> pick) {
    // The pick is registered before the key press, because the dialog runs inside keyClick:
    // callers read the card as soon as this method returns.
    OnZipDialog(pick);
    Edit("SLM32")->setFocus();
    QTest::keyClick(Edit("SLM32"), Qt::Key_Return);
  }

  TempDataFolder folder_{300};
  MessageCapture messages_;
  std::unique_ptr<TFormANGuest> window_;
};

TEST_F(GuestAddressTest, EnterInTheFirstLinePicksAnAddressAndRewritesBothTelephones) {
  QTest::keyClick(window_.get(), Qt::Key_F2);
  ASSERT_EQ(window_->findChild<QGroupBox*>("GroupBoxBase")->title(), "입력");
  // Both telephones already have 031, the code of the address picked first, so this round shows
  // that a matching code leaves them alone. The second round, with 02, shows the rewriting.
  Edit("SLM27")->setText("031 -777-8888");
  Edit("SLM28")->setText("031 -555-1234");
  Edit("SLM32")->setText("분당구 정자동");
  Edit("SLM33")->setText("12-3");
  EnterInAddress([](TFormZipSeek& d) {
    EXPECT_FALSE(d.ShowsRoad());
    ASSERT_EQ(d.FoundRows(), 1);
    QTest::keyClick(&d, Qt::Key_F12);
  });
  EXPECT_EQ(Edit("SLM31")->text(), "463-010");
  EXPECT_EQ(Edit("SLM32")->text().trimmed(), "경기 성남시 분당구 정자동");
  EXPECT_EQ(Edit("SLM33")->text(), "12-3");
  EXPECT_EQ(Edit("SLM27")->text().trimmed(), "031 -777-8888");
  EXPECT_EQ(Edit("SLM28")->text().trimmed(), "031 -555-1234");
  EXPECT_FALSE(window_->findChild<QCheckBox*>("CheckBoxSLM80")->isChecked());

  // Another address of Seoul: both telephones take its area code.
  Edit("SLM31")->setText("   -   ");
  Edit("SLM32")->setText("역삼동");
  EnterInAddress([](TFormZipSeek& d) {
    ASSERT_EQ(d.FoundRows(), 1);
    QTest::keyClick(d.Grid(), Qt::Key_Return);
  });
  EXPECT_EQ(Edit("SLM31")->text(), "135-080");
  // trimmed() takes blanks off the ends alone, so the two blanks that fill "02" up to four places
  // are compared too.
  EXPECT_EQ(Edit("SLM27")->text().trimmed(), "02  -777-8888");
  EXPECT_EQ(Edit("SLM28")->text().trimmed(), "02  -555-1234");
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

// The telephone a lookup rewrites is stored in the one layout of the
// telephone edits, whatever the width of the area code: the code's slot
// of four places and the first dash in the fifth column, as a number typed
// in full is laid out.
TEST_F(GuestAddressTest, ATelephoneRewrittenByALookupIsStoredInTheTelephoneLayout) {
  // The cases take a three-digit code to two digits, a two-digit code to three, and a code to
  // itself.
  struct Case {
    const char* typed;
    const char* address;
    const char* stored;
  } cases[] = {
      {"031 -777-8888", "역삼동", "02  -777-8888"},
      {"02  -777-8888", "분당구 정자동", "031 -777-8888"},
      {"02  -777-8888", "역삼동", "02  -777-8888"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case starts again from customer 7 in browse state. The case before has saved its own
    // telephone and address there, so all three edits are set anew.
    window_->GoToCustomer(nullptr, QString(), QStringLiteral("7"), QString());
    window_->findChild<QAbstractButton*>("BitBtnEdit")->click();
    ASSERT_EQ(window_->findChild<QGroupBox*>("GroupBoxBase")->title(), "수정");
    Edit("SLM27")->setText(QString::fromUtf8(c.typed));
    Edit("SLM31")->setText("   -   ");
    Edit("SLM32")->setText(QString::fromUtf8(c.address));
    EnterInAddress([](TFormZipSeek& d) { QTest::keyClick(&d, Qt::Key_F12); });
    window_->findChild<QAbstractButton*>("BitBtnSaveOk")->click();
    ASSERT_EQ(window_->findChild<QGroupBox*>("GroupBoxBase")->title(), "조회") << messages_.texts().join("|").toStdString();
    // A second Dataset reads what the file holds, not what the window shows.
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
    bool found = false;
    ASSERT_TRUE(anm.seekExact(CustomerFixture::Number(7), &found).ok && found);
    const QString stored = anm.text(QStringLiteral("SLM27")).trimmed();
    EXPECT_EQ(stored, QString::fromUtf8(c.stored));
    // Formatting a number already laid out must change nothing: "02  -777-8888" comes back as
    // itself.
    EXPECT_EQ(stored, xPhoneFormat(stored)) << "the layout of a number typed in full";
  }
}

TEST_F(GuestAddressTest, ACancelledLookUpLeavesTheCardAsItWas) {
  QTest::keyClick(window_.get(), Qt::Key_F2);
  Edit("SLM27")->setText("031 -777-8888");
  Edit("SLM32")->setText("역삼동");
  // Taking the row for "역삼동" would have turned 031 into 02 and filled in the full address, so the
  // unchanged texts show that Escape took nothing.
  EnterInAddress([](TFormZipSeek& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(Edit("SLM32")->text(), "역삼동");
  EXPECT_EQ(Edit("SLM27")->text().trimmed(), "031 -777-8888");
}

}  // namespace
