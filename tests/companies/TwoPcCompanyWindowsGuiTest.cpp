// The company windows as two PCs use them through their own keys (real
// processes on one data folder): this PC presses F3, the other PC presses
// F3, changes a field and presses F12, then this PC changes another field
// and presses F12 (and the same with the window shown before the other PC
// saves and F3 pressed after). What the other PC saved stays; where both
// changed one field this PC is asked, by the field's name.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPlainTextEdit>

#include "companies/data/CompanyTables.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/logic/CorpMainModel.h"
#include "library/data/Openers.h"
#include "library/files/TextFiles.h"
#include "library/settings/Folders.h"
#include "platform/Clock.h"
#include "support/CompanyFixture.h"
#include "tests/support/TwoPcWindow.h"

namespace {

using CompanyFixture::Number;
const QString kMemo = QStringLiteral("MEMO");  // the memo box, as a field of the cases

// The company window on company 1.
class CompanyWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    window_ = std::make_unique<TFormCorpMain>();
    return Show(window_.get()) && Edit(QStringLiteral("SLM05"))->text() == Number(1);
  }
  bool Change() override {
    return Press(Qt::Key_F3) &&
           window_->findChild<QGroupBox*>(QStringLiteral("GroupBoxBase"))->title() == CorpWords::kChange;
  }
  void Set(const QString& field, const QString& value) override {
    if (field != kMemo) return TwoPcWindowEditor::Set(field, value);
    auto* memo = window_->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    memo->setFocus(Qt::OtherFocusReason);
    memo->setPlainText(value);
  }
  QString Stored(const QString& field) override {
    if (field == kMemo) return xReadLines(Companies::MemoPath(xDataPath(), Number(1))).join(QLatin1Char('\n'));
    CorpMainModel model;
    if (!model.Open(xDataPath(), CorpOrders::kNumberOrder) || !model.GoToNumber(Number(1)))
      return QStringLiteral("(unreadable)");
    return model.companies().text(field).trimmed();
  }

 private:
  std::unique_ptr<TFormCorpMain> window_;
};

const TwoPcWindowCase kCompanyWindow{"company window",
                                     [] { return std::unique_ptr<TwoPcWindowEditor>(new CompanyWindowEditor); },
                                     {"SLM18", "new@shop.kr"},
                                     {"MEMO", "다른 PC 메모"},
                                     "메모"};
const TwoPcWindowCase kCases[] = {kCompanyWindow};
const bool kOtherPc = TwoPc::RegisterOtherPc(kCases);

class TwoPcCompanyWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    pcs_.Become(0);
    // Company 1 has no memo pad yet: an empty box that another PC's first
    // note must not be emptied by.
    CompanyFixture::AddCompanies(pcs_.data(), {1});
    CorpMainModel first;  // the index files exist before the PCs start
    ASSERT_TRUE(first.Open(pcs_.data(), CorpOrders::kNumberOrder).ok);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  PcGroup pcs_{2, 5000};
};

TEST_F(TwoPcCompanyWindows, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs_, c);
}

TEST_F(TwoPcCompanyWindows, AMemoBothChangedIsAskedAboutShowingBoth) {
  ExpectTextQuestionShowsBoth(pcs_, kCompanyWindow, kMemo);
}

}  // namespace
