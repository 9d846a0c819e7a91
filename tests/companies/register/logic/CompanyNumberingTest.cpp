// Two PCs adding companies at the same time on one data folder (real
// processes): no number is given twice, and the PC whose number was taken
// meanwhile is asked.
#include <gtest/gtest.h>

#include <QSet>

#include "../../support/CompanyFixture.h"
#include "companies/register/logic/CorpMainModel.h"
#include "library/data/Openers.h"
#include "tests/support/PcGroup.h"

namespace {

using CompanyFixture::Number;

class CompanyNumberingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    CompanyFixture::AddCompanies(pcs_.data(), {1, 2});
    // The window's tables have their index files before the PCs start.
    CorpMainModel first;
    ASSERT_TRUE(first.Open(pcs_.data(), 3).ok);
  }
  QStringList Numbers() {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(pcs_.data(), slc, false, false).ok);
    QStringList out;
    for (DbResult r = slc.first(); r && !slc.eof(); r = slc.next()) out << slc.raw("SLM05");
    return out;
  }
  // Exit code of a PC's save: 0 saved, 1 saved after the duplicate
  // question, 2 failed.
  static int Save(CorpMainModel& model, const CompanyCard& card) {
    bool asked = false;
    const CorpOutcome o = model.Save(card, QString(), [&] {
      asked = true;
      return true;
    });
    return !o.ok ? 2 : asked ? 1 : 0;
  }

  PcGroup pcs_{2, 5000};
};

// Both PCs type number 3, shown to both as the next number, and save at
// the same moment: one stores 3, the other is asked and stores 4.
TEST_F(CompanyNumberingTest, TheLaterSaveOfTheSameNumberIsAskedAndTakesTheNext) {
  const std::vector<int> codes = pcs_.RunTogether([this](int pc) {
    CorpMainModel model;
    if (!model.Open(pcs_.data(), 3)) return 2;
    CompanyCard card;
    QString last;
    if (!model.BeginNew(&card, &last)) return 2;
    card.set("SLM05", "3");
    card.set("SLM01", QStringLiteral("업체 PC%1").arg(pc));
    return Save(model, card);
  });
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(std::min(codes[0], codes[1]), 0);
  EXPECT_EQ(std::max(codes[0], codes[1]), 1) << "exactly one of the two is asked";
  const QStringList numbers = Numbers();
  EXPECT_EQ(numbers.size(), 4);
  EXPECT_TRUE(numbers.contains(Number(3)) && numbers.contains(Number(4)));
}

// Many new companies from both PCs interleaved: every one gets its own
// number.
TEST_F(CompanyNumberingTest, ManySavesFromTwoPcsNeverShareANumber) {
  constexpr int kEach = 25;
  const std::vector<int> codes = pcs_.RunTogether([this](int pc) {
    CorpMainModel model;
    if (!model.Open(pcs_.data(), 3)) return 2;
    for (int i = 0; i < kEach; ++i) {
      CompanyCard card;
      QString last;
      if (!model.BeginNew(&card, &last)) return 2;
      card.set("SLM01", QStringLiteral("PC%1 업체 %2").arg(pc).arg(i));
      if (Save(model, card) == 2) return 2;
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>({0, 0}));
  const QStringList numbers = Numbers();
  EXPECT_EQ(numbers.size(), 2 + 2 * kEach);
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 + 2 * kEach);
  EXPECT_EQ(CompanyFixture::Events(pcs_.data()).size(), 2 * kEach);
}

}  // namespace
