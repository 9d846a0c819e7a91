// The customer windows as two PCs use them through their own keys (real
// processes on one data folder): the memo pad of the customer window
// merges as one more field, and a family row another PC deleted meanwhile
// is said to be so, with nothing stored.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPlainTextEdit>

#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerSave.h"
#include "customers/logic/FamilyStore.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormSLFam.h"
#include "library/settings/Folders.h"
#include "platform/Clock.h"
#include "tests/support/TwoPcWindow.h"
#include "library/data/Openers.h"
#include "library/files/TextFiles.h"
#include "tools/memo/MemoPad.h"

namespace {

const QString kNumber = QStringLiteral("        21");
const QString kMemo = QStringLiteral("MEMO");  // the memo box, as a field of the cases

// The customer window on customer 21.
class CustomerWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    window_ = std::make_unique<TFormANGuest>();
    return Show(window_.get()) && static_cast<TxEdit*>(Box(QStringLiteral("SLM05")))->text() == kNumber;
  }
  bool Change() override {
    return Press(Qt::Key_F3) && window_->findChild<QGroupBox*>(QStringLiteral("GroupBoxBase"))->title() ==
                                    CustomerSave::kChangeWord;
  }
  QString Stored(const QString& field) override {
    if (field == kMemo) return xReadLines(Customers::MemoPath(xDataPath(), kNumber)).join(QLatin1Char('\n'));
    GuestTables t;
    bool found = false;
    if (!t.Open(xDataPath(), 1) || !t.customers.setOrder(QStringLiteral("SLM05")) ||
        !t.customers.seekExact(kNumber, &found) || !found)
      return QStringLiteral("(unreadable)");
    return t.customers.text(field).trimmed();
  }

 protected:
  QWidget* Box(const QString& field) override {
    return field == kMemo ? window_->findChild<QPlainTextEdit*>(QStringLiteral("MemoANM")) : TwoPcWindowEditor::Box(field);
  }

 private:
  std::unique_ptr<TFormANGuest> window_;
};

// The family window of customer 21: opening it reads the rows (the change
// begins); a member is removed by the birth date "0000.00.00". Fields are
// named as the inputs: "Remark1" the remark of row 1.
class FamilyWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override { return true; }
  bool Change() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    window_ = std::make_unique<TFormSLFam>();
    window_->OwnerKey = QStringLiteral("M") + kNumber;
    window_->OwnerName = QStringLiteral("김하나");
    return Show(window_.get());
  }
  QString Delete() override {
    if (!Change()) return QStringLiteral("not shown");
    Set(QStringLiteral("Birth1"), FamilyStore::kRemoveDate);
    return Save({});
  }
  QString Stored(const QString& field) override {
    FamilyRows rows;
    if (!FamilyStore::Load(xDataPath(), QStringLiteral("M") + kNumber, &rows)) return QStringLiteral("(unreadable)");
    const FamilyRow& row = rows[size_t(field.right(1).toInt() - 1)];
    return field.startsWith(QLatin1String("Remark")) ? row.remark : field.startsWith(QLatin1String("Name")) ? row.name : row.relation;
  }

 protected:
  QWidget* Box(const QString& field) override { return window_->findChild<TxEdit*>(QStringLiteral("Edit") + field); }

 private:
  std::unique_ptr<TFormSLFam> window_;
};

const TwoPcWindowCase kCustomerWindow{"customer window",
                                      TwoPc::Make<CustomerWindowEditor>,
                                      {"SLM18", "new@shop.kr"},
                                      {"MEMO", "다른 PC 메모"},
                                      "메모"};
const TwoPcWindowCase kFamily{"family",
                              TwoPc::Make<FamilyWindowEditor>,
                              {"Remark1", "이 PC"},
                              {"Name1", "B이름"},
                              "1번째 줄 성명",
                              "1번째 줄의 가족은 다른 곳에서 삭제되었습니다."};
const TwoPcWindowCase kCases[] = {kCustomerWindow, kFamily};
const bool kOtherPc = TwoPc::RegisterOtherPc(kCases);

class TwoPcCustomerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    pcs_.Become(0);
    GuestTables t;
    ASSERT_TRUE(t.Open(xDataPath(), 1).ok);
    CustomerCard c;
    c.number = kNumber;
    c.name = "김하나";
    c.regDate = "2026.03.05";
    c.email = "old@shop.kr";
    const CustomerSave::Outcome o = CustomerSave::Save(t, EntryState::New, c, VisitRules::NewVisit(), 0, QString(), {});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    FamilyRows family, none;
    family[0] = {"김셋", "원래관계", "2000.01.02", "양", "원래비고"};
    ASSERT_TRUE(FamilyStore::Save(xDataPath(), QStringLiteral("M") + kNumber, c.name, family, none, 2026));
    QString error;
    ASSERT_TRUE(xSaveMemoPad(QStringLiteral("첫 메모"), Customers::MemoPath(xDataPath(), kNumber), &error));
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  PcGroup pcs_{2, 5000};
};

// The memo box is saved as one more field: left alone, what another PC
// noted meanwhile stays; changed on both, the user is asked.
TEST_F(TwoPcCustomerWindows, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs_, c);
}

// A member the other PC removed meanwhile: the save says so, stores
// nothing (no member, no birthday row) and asks nothing.
TEST_F(TwoPcCustomerWindows, AFamilyRowDeletedMeanwhileSaysSoAndStoresNothing) {
  ExpectSaveOntoDeletedRefused(pcs_, kFamily);
  Dataset slms;
  ASSERT_TRUE(OpenSLMSTable(xDataPath(), slms, true, false));
  bool found = true;
  ASSERT_TRUE(slms.setOrder("SLMS01") && slms.seekExact(FamilyStore::BirthdayKey("M" + kNumber, "1"), &found));
  EXPECT_FALSE(found) << "the birthday row came back";
}

TEST_F(TwoPcCustomerWindows, AMemoBothChangedIsAskedAboutShowingBoth) {
  ExpectTextQuestionShowsBoth(pcs_, kCustomerWindow, kMemo);
}

}  // namespace
