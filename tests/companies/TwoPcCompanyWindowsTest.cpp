// The company windows as two PCs use them, real processes on one data
// folder: both press F3 on one record, the other PC saves first, this PC
// saves after. Nothing the other PC saved is lost; where both changed one
// field this PC is asked, by the field's name.
#include <gtest/gtest.h>

#include "support/CompanyFixture.h"
#include "companies/ledger/logic/LedgerBook.h"
#include "companies/register/logic/CorpMainModel.h"
#include "companies/side/logic/CorpDetails.h"
#include "companies/side/logic/CorpMembers.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "tests/support/TwoPcChange.h"

namespace {

using CompanyFixture::Number;

// The company window on company 1.
class CompanyEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    if (!model_.Open(xDataPath(), CorpOrders::kNumberOrder).ok || !model_.GoToNumber(Number(1))) return false;
    if (!model_.BeginChange().ok) return false;
    card_ = CompanyCards::Read(model_.companies());
    return true;
  }
  void Set(const QString& field, const QString& value) override { card_.set(field, value); }
  QString Save(const MergeAsk& ask) override {
    model_.ask = ask;
    const CorpOutcome o = model_.Save(card_, QString(), [] { return false; });
    return o.ok ? QString() : o.message.isEmpty() ? QStringLiteral("not saved") : o.message;
  }
  QString Stored(const QString& field) override { return model_.companies().text(field).trimmed(); }

 private:
  CorpMainModel model_;
  CompanyCard card_;
};

// The company's details window (twenty labelled values) of company 1.
class DetailsEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    labels_.clear();
    for (int no = 1; no <= 20; ++no) labels_ << QStringLiteral("항목%1").arg(no);
    if (!CorpDetails::Load(xDataPath(), Number(1), &loaded_)) return false;
    values_ = loaded_;
    return true;
  }
  void Set(const QString& field, const QString& value) override {
    for (int no = 1; no <= 20; ++no)
      if (field == CorpDetails::DetailField(no)) values_[no - 1] = value;
  }
  QString Save(const MergeAsk& ask) override {
    const CorpDetails::Outcome o = CorpDetails::Save(xDataPath(), Number(1), values_, labels_, &loaded_, ask);
    return o.ok ? QString() : o.message.isEmpty() ? QStringLiteral("not saved") : o.message;
  }
  QString Stored(const QString& field) override {
    QStringList now;
    CorpDetails::Load(xDataPath(), Number(1), &now);
    for (int no = 1; no <= 20; ++no)
      if (field == CorpDetails::DetailField(no)) return now.value(no - 1);
    return QString();
  }

 private:
  QStringList labels_, loaded_, values_;
};

// The employees window of company 1, on its one employee.
class EmployeesEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    if (!book_.Open(xDataPath(), Number(1)) || book_.employees().eof()) return false;
    read_.read(book_.employees());
    employee_ = book_.Current();
    return true;
  }
  void Set(const QString& field, const QString& value) override {
    if (field == QLatin1String("SLCMEM02")) employee_.department = value;
    if (field == QLatin1String("SLCMEM03")) employee_.position = value;
    if (field == QLatin1String("SLCMEM04")) employee_.name = value;
  }
  QString Save(const MergeAsk& ask) override {
    const CorpMembers::Company company{Number(1), QStringLiteral("업체"), {}, {}, {}, {}, {}};
    const CorpMembers::Outcome o =
        book_.SaveEmployee(employee_, false, company, QStringLiteral("2026.03.05"), &read_, ask);
    return o.ok ? QString() : o.message.isEmpty() ? QStringLiteral("not saved") : o.message;
  }
  QString Stored(const QString& field) override { return book_.employees().text(field).trimmed(); }

 private:
  CorpMembers::Book book_;
  RecordMerge read_;
  CorpMembers::Employee employee_;
};

// The company's ledger, on its one entry.
class LedgerEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    if (!book_.Open(xDataPath(), Number(1), QStringLiteral("C")) || book_.table().eof()) return false;
    read_.read(book_.table());
    const Ledger::Entry e = Ledger::ReadEntry(book_.table());
    form_.date = e.date;
    form_.content = e.content;
    form_.remark = e.remark;
    form_.memo = e.memo;
    form_.amount = QString::number(e.amount);
    form_.received = QString::number(e.received);
    form_.receivable = QString::number(e.receivable);
    form_.unitPrice = QString::number(e.unitPrice);
    form_.quantity = QString::number(e.quantity);
    form_.vat = QString::number(e.vat);
    return true;
  }
  void Set(const QString& field, const QString& value) override {
    if (field == QLatin1String("SLLST03")) form_.content = value;
    if (field == QLatin1String("SLLST09")) form_.remark = value;
  }
  QString Save(const MergeAsk& ask) override {
    const DbResult r = book_.Save(form_, false, nullptr, nullptr, &read_, ask);
    return r ? QString() : r.message.isEmpty() ? QStringLiteral("not saved") : r.message;
  }
  QString Stored(const QString& field) override { return book_.table().text(field).trimmed(); }

 private:
  Ledger::Book book_;
  RecordMerge read_;
  Ledger::EntryForm form_;
};

class TwoPcCompanyWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    CompanyFixture::AddCompanies(pcs_.data(), {1});
    QStringList labels, values;
    for (int no = 1; no <= 20; ++no) labels << QStringLiteral("항목%1").arg(no), values << QString();
    values[0] = QStringLiteral("처음");
    ASSERT_TRUE(CorpDetails::Save(pcs_.data(), Number(1), values, labels).ok);
    CorpMembers::Book members;
    ASSERT_TRUE(members.Open(pcs_.data(), Number(1)));
    const CorpMembers::Company company{Number(1), QStringLiteral("업체"), {}, {}, {}, {}, {}};
    ASSERT_TRUE(members
                    .SaveEmployee({QString(), QStringLiteral("영업부"), QStringLiteral("과장"), QStringLiteral("홍"),
                                   CorpMembers::kNotRegistered},
                                  true, company, QStringLiteral("2026.03.05"))
                    .ok);
    Ledger::Book ledger;
    ASSERT_TRUE(ledger.Open(pcs_.data(), Number(1), QStringLiteral("C")));
    Ledger::EntryForm entry;
    entry.date = QStringLiteral("2026.03.05");
    entry.content = QStringLiteral("안경테 납품");
    entry.amount = QStringLiteral("10000");
    ASSERT_TRUE(ledger.Save(entry, true));
    CorpMainModel first;  // the index files exist before the PCs start
    ASSERT_TRUE(first.Open(pcs_.data(), CorpOrders::kNumberOrder).ok);
  }
  PcGroup pcs_{2, 5000};
};

TEST_F(TwoPcCompanyWindowsTest, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  const TwoPcCase cases[] = {
      {"company window", [] { return std::unique_ptr<TwoPcEditor>(new CompanyEditor); },
       {"SLM18", "new@shop.kr"}, {"SLC14", "다른 PC 비고"}, "비고-2"},
      {"employees", [] { return std::unique_ptr<TwoPcEditor>(new EmployeesEditor); },
       {"SLCMEM04", "홍길동"}, {"SLCMEM03", "부장"}, "직책명"},
      {"ledger", [] { return std::unique_ptr<TwoPcEditor>(new LedgerEditor); },
       {"SLLST03", "안경테 납품 2"}, {"SLLST09", "다른 PC"}, "비고사항"},
      {"company details", [] { return std::unique_ptr<TwoPcEditor>(new DetailsEditor); },
       {"SLCOM03", "이 PC"}, {"SLCOM05", "다른 PC"}, "항목4"},
  };
  for (const TwoPcCase& c : cases) ExpectTwoPcChangesMerge(pcs_, c);
}

}  // namespace
