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
#include "companies/paper/PaperDocs.h"
#include "companies/paper/TFormSGItem.h"
#include "companies/paper/TFormSGMain.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/logic/CorpMainModel.h"
#include "companies/side/TFormSLSaup.h"
#include "companies/side/logic/CorpRegistration.h"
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
    return Show(window_.get()) && static_cast<TxEdit*>(Box(QStringLiteral("SLM05")))->text() == Number(1);
  }
  bool Change() override {
    return Press(Qt::Key_F3) &&
           window_->findChild<QGroupBox*>(QStringLiteral("GroupBoxBase"))->title() == CorpWords::kChange;
  }
  QString Stored(const QString& field) override {
    if (field == kMemo) return xReadLines(Companies::MemoPath(xDataPath(), Number(1))).join(QLatin1Char('\n'));
    CorpMainModel model;
    if (!model.Open(xDataPath(), CorpOrders::kNumberOrder) || !model.GoToNumber(Number(1)))
      return QStringLiteral("(unreadable)");
    return model.companies().text(field).trimmed();
  }

 protected:
  QWidget* Box(const QString& field) override {
    return field == kMemo ? window_->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")) : TwoPcWindowEditor::Box(field);
  }

 private:
  std::unique_ptr<TFormCorpMain> window_;
};

const QString kBuyer = PaperDocs::PartyNo(QStringLiteral("7"));

// The record of ASDOC.DBF of `key` (party number + kind) on a fresh open;
// false when there is none.
bool SeekParty(Dataset& t, const QString& key) {
  bool found = false;
  return OpenASDOCTable(xDataPath(), t, true, false) && t.setOrder(QStringLiteral("ASDOC01")) && t.seek(key, &found) &&
         found && t.raw(QStringLiteral("ASDOC01")) == key.left(10);
}

// The paper tax documents' party window, standing on `key`'s record.
class PartiesWindow {
 public:
  bool Open(TwoPcWindowEditor& editor, const QString& key, const std::function<bool(QWidget*)>& show) {
    Dataset t;
    if (!SeekParty(t, key)) return false;
    window_ = std::make_unique<TFormSGMain>();
    window_->OpenedFromMenu = true;
    if (!show(window_.get())) return false;
    window_->Reload(t.recNo());
    return window_->Table().recNo() == t.recNo();
  }
  TFormSGMain* get() const { return window_.get(); }

 private:
  std::unique_ptr<TFormSGMain> window_;
};

// The party window on buyer 7.
class BuyerWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override { return parties_.Open(*this, kBuyer, [this](QWidget* w) { return Show(w); }); }
  QString Stored(const QString& field) override {
    Dataset t;
    return SeekParty(t, kBuyer) ? t.text(field).trimmed() : QStringLiteral("(unreadable)");
  }

 protected:
  QWidget* Box(const QString& field) override { return parties_.get()->findChild<TxEdit*>(QStringLiteral("Edit") + field); }

 private:
  PartiesWindow parties_;
};

// The line window of buyer 7, on its one line.
class LineWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    if (!SeekParty(buyer_, kBuyer)) return false;
    window_ = std::make_unique<TFormSGItem>();
    window_->BuyerNo = kBuyer;
    window_->BuyerName = buyer_.text(QStringLiteral("ASDOC03"));
    window_->BuyerTable = &buyer_;
    return Show(window_.get()) && window_->RowCount() == 1;
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!OpenASDOCLSTTable(xDataPath(), t, true, false) || !t.setQuery(PaperDocs::BuyerLinesQuery(kBuyer)) ||
        !t.first() || t.eof())
      return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 protected:
  QWidget* Box(const QString& field) override { return window_->findChild<TxEdit*>(QStringLiteral("Edit") + field); }

 private:
  Dataset buyer_;
  std::unique_ptr<TFormSGItem> window_;
};

// The business registration of company 1: the dialog reads the record as
// it opens (the change begins), its F12 saves; the party window deletes it.
class RegistrationEditor : public TwoPcWindowEditor {
 public:
  bool Open() override { return true; }
  bool Change() override {
    window_ = std::make_unique<TFormSLSaup>();
    window_->OwnerNo = Number(1);
    return Show(window_.get());
  }
  QString Stored(const QString& field) override {
    Dataset t;
    return SeekParty(t, Number(1) + QStringLiteral("C")) ? t.text(field).trimmed() : QStringLiteral("(unreadable)");
  }
  QString Delete() override {
    if (!parties_.Open(*this, Number(1) + QStringLiteral("C"), [this](QWidget* w) { return Show(w); }))
      return QStringLiteral("no registration record listed");
    return TwoPcWindowEditor::Delete();
  }

 private:
  std::unique_ptr<TFormSLSaup> window_;
  PartiesWindow parties_;
};

const TwoPcWindowCase kCompanyWindow{"company window",
                                     TwoPc::Make<CompanyWindowEditor>,
                                     {"SLM18", "new@shop.kr"},
                                     {"MEMO", "다른 PC 메모"},
                                     "메모"};
const TwoPcWindowCase kCases[] = {
    kCompanyWindow,
    // The lines before their party: deleting the party takes its lines.
    {"paper tax lines", TwoPc::Make<LineWindowEditor>, {"LST13", "이PC품목"}, {"LST14", "B규격"}, "규격",
     "이 품목은 다른 곳에서 삭제되었습니다."},
    {"paper tax parties", TwoPc::Make<BuyerWindowEditor>, {"ASDOC07", "이PC업태"}, {"ASDOC09", "B종목"}, "종목",
     "이 업체는 다른 곳에서 삭제되었습니다."},
    {"business registration", TwoPc::Make<RegistrationEditor>, {"ASDOC24", "이PC담당"}, {"ASDOC26", "b@shop.kr"}, "이메일",
     "이 사업자정보는 다른 곳에서 삭제되었습니다."},
};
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
    CorpRegistration::Data registration;
    registration.tradeName = "업체";
    registration.email = "a@shop.kr";
    registration.cashKind = "개인";
    ASSERT_TRUE(CorpRegistration::Save(pcs_.data(), Number(1), "C", registration).ok);
    Dataset buyers;
    ASSERT_TRUE(OpenASDOCTable(pcs_.data(), buyers, true, false));
    ASSERT_TRUE(PaperDocs::SaveBuyer(buyers, true, {.no = "7", .name = "매입처", .bizType = "원래업태"}, pcs_.data()));
    Dataset lines;
    ASSERT_TRUE(OpenASDOCLSTTable(pcs_.data(), lines, true, false));
    PaperDocs::Line line;
    line.docNo = "A1";
    line.year = "2026", line.month = "03", line.day = "05";
    line.item = "안경테";
    line.figures.price = "10000", line.figures.quantity = "2", line.figures.supply = "20000", line.figures.vat = "2000";
    ASSERT_TRUE(PaperDocs::SaveLine(lines, true, kBuyer, line));
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  PcGroup pcs_{2, 5000};
};

TEST_F(TwoPcCompanyWindows, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs_, c);
}

TEST_F(TwoPcCompanyWindows, ASaveOntoARecordDeletedMeanwhileSaysSoAndStoresNothing) {
  for (const TwoPcWindowCase& c : kCases)
    if (!c.deleted.isEmpty()) ExpectSaveOntoDeletedRefused(pcs_, c);
}

TEST_F(TwoPcCompanyWindows, AMemoBothChangedIsAskedAboutShowingBoth) {
  ExpectTextQuestionShowsBoth(pcs_, kCompanyWindow, kMemo);
}

}  // namespace
