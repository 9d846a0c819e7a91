// The tool windows that edit shared records, as two PCs use them through
// their own keys (real processes on one data folder): this PC presses F3,
// the other PC presses F3, changes a field and presses F12, then this PC
// changes another field and presses F12. What the other PC saved stays;
// where both changed one field this PC is asked, by the field's name.
#include <gtest/gtest.h>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "platform/Clock.h"
#include "tests/support/TwoPcWindow.h"
#include "tools/coin/CoinBook.h"
#include "tools/coin/TFormCoinMain.h"
#include "tools/front/SLFrontLogic.h"
#include "tools/front/TFormSLFront.h"
#include "tools/related/RelatedPersons.h"
#include "tools/related/TFormSLRelMain.h"

namespace {

const QString kOwner = QStringLiteral("12345");

// The cash book on the one entry of January 2024.
class CoinWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));  // the month shown
    window_ = std::make_unique<TFormCoinMain>();
    return Show(window_.get());
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!CoinBook::OpenMonth(xDataPath(), t, {2024, 1}) || !t.first()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 private:
  std::unique_ptr<TFormCoinMain> window_;
};

// The related persons of one owner, on the one person.
class RelatedWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    window_ = std::make_unique<TFormSLRelMain>();
    window_->OwnerKey = kOwner;
    if (!Show(window_.get())) return false;
    window_->SelectRow(0);
    return true;
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!RelatedPersons::Open(xDataPath(), t, kOwner) || t.eof()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 private:
  std::unique_ptr<TFormSLRelMain> window_;
};

// The consultation log on its one consultation.
class FrontWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    window_ = std::make_unique<TFormSLFront>();
    return Show(window_.get());
  }
  bool Change() override { return Press(Qt::Key_F3) && window_->editing(); }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!OpenSLFRONTTable(xDataPath(), t, true, false) || !t.last() || t.eof()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 protected:
  TxEdit* Edit(const QString& field) override { return window_->edit(field); }

 private:
  std::unique_ptr<TFormSLFront> window_;
};

const TwoPcWindowCase kCases[] = {
    {"cash book", [] { return std::unique_ptr<TwoPcWindowEditor>(new CoinWindowEditor); },
     {"SLB02", "안경닦이2"}, {"SLB03", "B비고"}, "비고"},
    {"related persons", [] { return std::unique_ptr<TwoPcWindowEditor>(new RelatedWindowEditor); },
     {"SLREL06", "이 PC"}, {"SLREL04", "B관계"}, "고객정보"},
    {"consultation log", [] { return std::unique_ptr<TwoPcWindowEditor>(new FrontWindowEditor); },
     {"SLFRONT11", "이 PC 메모"}, {"SLFRONT06", "B상담"}, "상담제목"},
};
const bool kOtherPc = TwoPc::RegisterOtherPc(kCases);

class TwoPcToolWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
    pcs_.Become(0);
    Dataset front;
    ASSERT_TRUE(OpenSLFRONTTable(pcs_.data(), front, true, false));
    RecordMerge none;
    SLFrontEntry e;
    e.texts = {{"SLFRONT01", "2024.01.05"}, {"SLFRONT02", "10:00"}, {"SLFRONT04", "김하나"},
               {"SLFRONT06", "렌즈 문의"}, {"SLFRONT11", "원래메모"}};
    ASSERT_TRUE(xSLFrontSave(front, e, true, none));
    Dataset coin;
    ASSERT_TRUE(CoinBook::OpenMonth(pcs_.data(), coin, {2024, 1}));
    CoinBook::Entry entry;
    entry.day = "05";
    entry.description = "안경닦이";
    entry.remark = "원래비고";
    entry.income = 3000;
    ASSERT_TRUE(CoinBook::SaveEntry(coin, true, entry));
    Dataset related;
    ASSERT_TRUE(RelatedPersons::Open(pcs_.data(), related, kOwner));
    ASSERT_TRUE(RelatedPersons::Save(related, true, kOwner,
                                     {{"SLREL03", "김둘"}, {"SLREL02", "2024.01.05"}, {"SLREL04", "원래관계"}}));
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  PcGroup pcs_{2, 5000};
};

// Each window's boxes at F3 hold the record as stored then, so the fields
// this PC leaves alone never count as its changes.
TEST_F(TwoPcToolWindows, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs_, c);
}

}  // namespace
