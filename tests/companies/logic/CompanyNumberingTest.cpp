// Two programs adding companies at the same time on one data folder (two
// processes, as two PCs on a network folder): no number is given twice, and
// the program whose number was taken meanwhile is asked.
#include <gtest/gtest.h>

#include <QSet>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "../support/CompanyFixture.h"
#include "companies/logic/CorpMainModel.h"
#include "library/data/Openers.h"

namespace {

using CompanyFixture::Number;

class CompanyNumberingTest : public ::testing::Test {
 protected:
  void SetUp() override { CompanyFixture::AddCompanies(data(), {1, 2}); }
  const QString& data() const { return folder_.data(); }
  QStringList Numbers() {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(data(), slc, false, false).ok);
    QStringList out;
    for (DbResult r = slc.first(); r && !slc.eof(); r = slc.next()) out << slc.raw("SLM05");
    return out;
  }
  TempDataFolder folder_{5000};
};

// Both programs take the next number (3) before either saves; they then
// save at once. One stores 3; the other is asked and stores 4.
TEST_F(CompanyNumberingTest, TheLaterSaveOfTheSameNumberIsAskedAndTakesTheNext) {
  int go[2], ready[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  // Takes number 3, waits at `meet`, then saves; true when saved.
  auto addOne = [this](const char* name, const std::function<bool()>& meet, bool* asked) {
    CorpMainModel model;
    if (!model.Open(data(), 3)) return false;
    CompanyCard card;
    QString last;
    if (!model.BeginNew(&card, &last) || card.value("SLM05") != Number(3)) return false;
    card.set("SLM01", QString::fromUtf8(name));
    if (!meet()) return false;
    return model.Save(card, QString(), [asked] {
                 *asked = true;
                 return true;
               })
        .ok;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  char c = 1;
  if (child == 0) {
    bool asked = false;
    const bool ok = addOne("자식 업체", [&] { return write(ready[1], &c, 1) == 1 && read(go[0], &c, 1) == 1; }, &asked);
    _exit(!ok ? 2 : asked ? 1 : 0);
  }
  // Both stand ready with number 3; then both go.
  bool asked = false;
  EXPECT_TRUE(addOne("부모 업체", [&] { return read(ready[0], &c, 1) == 1 && write(go[1], &c, 1) == 1; }, &asked));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 2);
  const bool childAsked = WEXITSTATUS(status) == 1;
  EXPECT_NE(asked, childAsked) << "exactly one of the two is asked";
  const QStringList numbers = Numbers();
  EXPECT_EQ(numbers.size(), 4);
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 4);
  EXPECT_TRUE(numbers.contains(Number(3)) && numbers.contains(Number(4)));
}

// Many saves from two programs interleaved: every company gets its own
// number.
TEST_F(CompanyNumberingTest, ManySavesFromTwoProgramsNeverShareANumber) {
  constexpr int kEach = 25;
  auto addMany = [this] {
    CorpMainModel model;
    if (!model.Open(data(), 3)) return false;
    for (int i = 0; i < kEach; ++i) {
      CompanyCard card;
      QString last;
      if (!model.BeginNew(&card, &last)) return false;
      card.set("SLM01", QStringLiteral("업체 %1").arg(i));
      if (!model.Save(card, QString(), [] { return true; }).ok) return false;
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(addMany() ? 0 : 2);
  EXPECT_TRUE(addMany());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const QStringList numbers = Numbers();
  EXPECT_EQ(numbers.size(), 2 + 2 * kEach);
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 + 2 * kEach);
  EXPECT_EQ(CompanyFixture::Events(data()).size(), 2 * kEach);
}

}  // namespace
