// The related-persons window over a kit data folder: the owner's rows only
// (a customer and a company with the same number stay apart), new, change,
// delete, the pickers and the parcel-number address look-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "../support/AddressTables.h"
#include "../support/ZipDialog.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"
#include "tools/related/RelatedPersons.h"
#include "tools/related/TFormSLRelMain.h"

namespace {

// Ten characters with the number right-aligned. A company adds a C as the eleventh, so the two
// keys differ only in that last place.
const QString kCustomer = QStringLiteral("        42");        // SLM05 as stored
const QString kCompany = QStringLiteral("        42C");        // the company of the same number
const QString kLonger = QStringLiteral("       420");          // a number that begins alike

// Four rows of three owners share one table, with the customer's two rows first and last, so a
// window that relied on neighbouring rows would show the wrong persons. Each Run builds a new
// window over the same folder, so a second Run sees what the first one stored.
class RelatedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new person's date is taken from this clock, hence the 2026.03.05 expected below.
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    Add(kCustomer, "김아버지", "부친");
    Add(kCompany, "박과장", "담당자");
    Add(kLonger, "이다른", "남");
    Add(kCustomer, "김어머니", "모친");
    MakeAddressTable(folder_.program(), "ZIPCODE.DBF", {});  // installed: POSTCODE.DBF lies beside it
    // A single matching row, so the look-up dialog finds exactly one address.
    MakeAddressTable(folder_.program(), "POSTCODE.DBF",
                     {LotRow("135-080", "서울", "강남구", "역삼동", "", "02", "서울 강남구 역삼동")});
  }
  void TearDown() override {
    // The window is destroyed while the clock is still fixed. The clock setting is static and
    // would otherwise carry over into the next test.
    window_.reset();
    Clock::SetFixedForTesting(QDateTime());
  }

  void Add(const QString& key, const char* name, const char* info) {
    Dataset t;
    ASSERT_TRUE(OpenSLRELTable(folder_.data(), t, true, false).ok);
    ASSERT_TRUE(t.appendBlank().ok);
    ASSERT_TRUE(t.setText("SLREL01", key).ok);
    ASSERT_TRUE(t.setText("SLREL03", QString::fromUtf8(name)).ok);
    ASSERT_TRUE(t.setText("SLREL04", QString::fromUtf8(info)).ok);
    // The fields are filled while the appended record is still locked; only then is it released
    // and committed.
    ASSERT_TRUE(t.unlockRecord().ok);
    ASSERT_TRUE(t.commit().ok);
  }

  // Shows the window for `owner`; `act` runs while it is shown modally.
  void Run(const QString& owner, std::function<void(TFormSLRelMain&)> act) {
    // Assigning here destroys the window of an earlier Run in the same test.
    window_ = std::make_unique<TFormSLRelMain>();
    window_->OwnerKey = owner;
    TFormSLRelMain* w = window_.get();
    // exec() blocks, so the work is queued beforehand and runs inside the modal loop. The raw
    // pointer stays valid because window_ keeps the window beyond exec().
    QTimer::singleShot(0, [w, act] {
      EXPECT_TRUE(MakeActive(w));
      act(*w);
      // Without this exec() would not return when act leaves the window open. A failed ASSERT
      // inside act leaves only act, so this line is still reached.
      if (w->isVisible()) w->done(ModalResult::Cancel);
    });
    window_->exec();
  }

  // Reads the names by selecting row after row, so the last row is the current one afterwards.
  static QStringList Names(TFormSLRelMain& w) {
    QStringList names;
    for (int r = 0; r < w.RowCount(); ++r) {
      w.SelectRow(r);
      names << w.Edit("SLREL03")->text();
    }
    return names;
  }

  TempDataFolder folder_{300};
  MessageCapture messages_;
  std::unique_ptr<TFormSLRelMain> window_;
};

TEST_F(RelatedWindow, ACustomerAndACompanyWithTheSameNumberKeepTheirOwnPersons) {
  Run(kCustomer, [](TFormSLRelMain& w) {
    EXPECT_EQ(w.windowTitle(), " 관계인 자료");
    EXPECT_EQ(w.StateWord(), "자료조회");
    EXPECT_EQ(w.CountText(), "2");  // this owner's, not the table's four
    EXPECT_EQ(w.Edit("SLREL03")->text(), "김어머니");  // the last added
    EXPECT_EQ(Names(w), QStringList({"김아버지", "김어머니"}));
  });
  Run(kCompany, [](TFormSLRelMain& w) {
    EXPECT_EQ(w.CountText(), "1");
    EXPECT_EQ(Names(w), QStringList({"박과장"}));
  });
}

TEST_F(RelatedWindow, ANewPersonStartsWithTodayAndTheMobilePrefixAndIsSavedUnderTheOwner) {
  Run(kCompany, [](TFormSLRelMain& w) {
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(w.StateWord(), "신규입력");
    EXPECT_EQ(w.Edit("SLREL02")->text(), "2026.03.05");
    EXPECT_EQ(w.Edit("SLREL12")->text().trimmed(), "01 -");
    EXPECT_TRUE(w.Edit("SLREL03")->text().isEmpty());
    w.Edit("SLREL03")->setText("최대리");
    w.Edit("SLREL04")->setText("경리");
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.StateWord(), "자료조회");
    EXPECT_EQ(w.CountText(), "2");
    EXPECT_EQ(w.Edit("SLREL03")->text(), "최대리");
    // The raw field is compared, so the C at the end must have been stored too.
    EXPECT_EQ(w.Table().raw("SLREL01"), kCompany);
  });
  // The customer's count is unchanged, so the new person was not filed under the plain number.
  Run(kCustomer, [](TFormSLRelMain& w) { EXPECT_EQ(w.CountText(), "2"); });
}

TEST_F(RelatedWindow, ChangeCancelAndDelete) {
  Run(kCustomer, [this](TFormSLRelMain& w) {
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(w.StateWord(), "자료수정");
    w.Edit("SLREL04")->setText("어머님");
    QTest::keyClick(&w, Qt::Key_Escape);  // cancels the entry, the window stays
    EXPECT_TRUE(w.isVisible());
    // The stored text is back in the edit, so the cancelled entry was not written.
    EXPECT_EQ(w.Edit("SLREL04")->text(), "모친");
    QTest::keyClick(&w, Qt::Key_F3);
    w.Edit("SLREL04")->setText("어머님");
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.Edit("SLREL04")->text(), "어머님");
    // The answer is set before the key, because the question comes up while the key is being
    // handled.
    messages_.answerNext(true);
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_EQ(messages_.count(), 1);
    // The question carries the text saved just above, not the one first stored.
    EXPECT_EQ(messages_.texts().first(), "김어머니               어머님                \r\r 확실히 삭제하겠습니까 ?");
    EXPECT_EQ(w.CountText(), "1");
    EXPECT_EQ(Names(w), QStringList({"김아버지"}));
  });
  EXPECT_EQ(messages_.count(), 1);
}

TEST_F(RelatedWindow, WithoutAnOwnerNothingCanBeAdded) {
  Run(QString(), [](TFormSLRelMain& w) {
    EXPECT_FALSE(w.findChild<QPushButton*>("SpeedButtonAdd")->isEnabled());
    // The button is disabled, so the method is called directly to show that it refuses by itself.
    w.NewPerson();
    EXPECT_EQ(w.StateWord(), "자료조회");
  });
}

TEST_F(RelatedWindow, DeleteOnAnEmptyListSaysThereIsNothing) {
  // No row was added for this key, so the list is empty while the table is not.
  Run(QStringLiteral("        77"), [this](TFormSLRelMain& w) {
    EXPECT_EQ(w.CountText(), "0");
    w.DeletePerson();
    EXPECT_EQ(messages_.texts(), QStringList({"삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."}));
  });
}

TEST_F(RelatedWindow, TheHomeAddressLookUpGivesTheHomeTelephonesTheNewAreaCode) {
  Run(kCustomer, [](TFormSLRelMain& w) {
    QTest::keyClick(&w, Qt::Key_F3);
    // Both telephones start with 031, so the one that changes shows which of them belongs to the
    // home address.
    w.Edit("SLREL34")->setText("031 -777-8888");
    w.Edit("SLREL27")->setText("031 -555-1234");
    w.Edit("SLREL32")->setText("역삼동");
    w.Edit("SLREL33")->setText("12-3");
    // The handler for the dialog is set up before Return opens it.
    OnZipDialog([](TFormZipSeek& d) {
      EXPECT_FALSE(d.ShowsRoad());  // parcel-number addresses only
      ASSERT_EQ(d.FoundRows(), 1);
      QTest::keyClick(&d, Qt::Key_F12);
    });
    w.Edit("SLREL32")->setFocus();
    QTest::keyClick(w.Edit("SLREL32"), Qt::Key_Return);
    EXPECT_EQ(w.Edit("SLREL32")->text(), "서울 강남구 역삼동 ");
    EXPECT_EQ(w.Edit("SLREL33")->text(), "12-3");
    // Blanks are removed because the area code may be padded. The address row carries 02, so
    // 031-777-8888 becomes 02-777-8888.
    EXPECT_EQ(w.Edit("SLREL34")->text().remove(' '), "02-777-8888");
    EXPECT_EQ(w.Edit("SLREL27")->text().remove(' '), "031-555-1234");  // the work telephone is not this address's
  });
}

TEST_F(RelatedWindow, TheDateAndPositionPickersFillTheirEdits) {
  // This picker is installed for the whole program, so it is taken out again at the end of the
  // test.
  xSetDatePicker([](QDate* d) {
    *d = QDate(2025, 12, 24);
    return true;
  });
  PickListCapture lists;
  lists.answerNext(true, QStringLiteral("Managing Director"));
  Run(kCustomer, [](TFormSLRelMain& w) {
    QTest::keyClick(&w, Qt::Key_F2);
    // A new person already has today's date; with the edit emptied, the expected date can only
    // come from the picker.
    w.Edit("SLREL02")->clear();
    w.Edit("SLREL02")->setFocus();
    QTest::keyClick(w.Edit("SLREL02"), Qt::Key_Return);
    EXPECT_EQ(w.Edit("SLREL02")->text(), "2025.12.24");
    w.Edit("SLREL26")->setFocus();
    QTest::keyClick(w.Edit("SLREL26"), Qt::Key_Return);
    // The edit keeps ten characters: "Managing" is eight, then the blank and the D.
    EXPECT_EQ(w.Edit("SLREL26")->text(), "Managing D");
  });
  EXPECT_EQ(lists.codes(), QStringList({"SLM26"}));
  xSetDatePicker({});
}

TEST(RelatedKeys, TheStoredKeyIsPaddedToTheWholeField) {
  // Ten characters get one blank to fill the eleven of the field; the company key in the next line
  // is already full and stays as it is.
  EXPECT_EQ(RelatedPersons::StoredKey(QStringLiteral("        42")), QStringLiteral("        42 "));
  EXPECT_EQ(RelatedPersons::StoredKey(QStringLiteral("        42C")), QStringLiteral("        42C"));
  // Only the area code before the first hyphen changes; the subscriber number is kept.
  EXPECT_EQ(RelatedPersons::WithAreaCode(QStringLiteral("02 "), QStringLiteral("031 -777-8888")),
            QStringLiteral("02 -777-8888"));
}

}  // namespace
