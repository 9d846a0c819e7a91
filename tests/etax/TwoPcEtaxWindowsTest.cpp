// The tax windows that edit shared records, as two PCs use them (real
// processes on one data folder): both open one record for a change, the
// other PC saves first, this PC after. Nothing the other PC saved is lost;
// where both changed one field this PC is asked, by the field's name.
#include <gtest/gtest.h>

#include "etax/cash/logic/CashReceipts.h"
#include "etax/tax/logic/TaxDocument.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "tests/support/TwoPcChange.h"

namespace {

// The cash-receipt entry on the one receipt.
class CashReceiptEditor : public TwoPcEditor {
 public:
  // Reads the same record twice over, once into read_ as the state before any edit and once into
  // receipt_ as the copy to edit. An empty table fails here, so no test goes on to edit a blank
  // receipt.
  bool Begin() override {
    if (!OpenSLECASHTable(xDataPath(), cash_, true, false) || !cash_.first() || cash_.eof()) return false;
    read_.read(cash_);
    receipt_ = CashReceipts::ReadReceipt(cash_);
    return true;
  }
  // Only the fields named in the case table below are mapped. Another name is dropped without an
  // error, so a new case needs its own line here.
  void Set(const QString& field, const QString& value) override {
    if (field == QLatin1String("SLEC15")) receipt_.name = value;
    if (field == QLatin1String("SLEC17")) receipt_.item = value;
  }
  // An empty string means saved. A refusal that brings no message is turned into "not saved", as
  // it would otherwise look like a success to the caller.
  QString Save(const MergeAsk& ask) override {
    const CashReceipts::SaveOutcome o =
        CashReceipts::SaveReceipt(cash_, CashReceipts::Mode::Change, receipt_, {}, &read_, ask);
    return o.ok ? QString() : o.message.isEmpty() ? QStringLiteral("not saved") : o.message;
  }
  QString Stored(const QString& field) override { return cash_.text(field).trimmed(); }

 private:
  Dataset cash_;
  RecordMerge read_;
  CashReceipts::Receipt receipt_;
};

// The tax document window on the one document (its header).
class TaxDocumentEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    if (!OpenSLTAXTable(xDataPath(), tax_, true, false) || !OpenSLTAXBTable(xDataPath(), lines_, true, false) ||
        !tax_.first() || tax_.eof())
      return false;
    read_.read(tax_);
    doc_.header = TaxDocs::ReadHeader(tax_);
    // The key is taken from the number as read, before any edit. It finds the document's lines
    // here, and Save passes it again to say which document is being changed.
    old_ = TaxDocs::NumberKey(doc_.header.number);
    return TaxDocs::ReadLines(lines_, old_, &doc_.rows).ok;
  }
  void Set(const QString& field, const QString& value) override {
    if (field == QLatin1String("SLTAX19")) doc_.header.remark1 = value;
    if (field == QLatin1String("SLTAX24")) doc_.header.contact = value;
  }
  QString Save(const MergeAsk& ask) override {
    const TaxDocs::SaveOutcome o =
        TaxDocs::SaveDocument(tax_, lines_, TaxDocs::Mode::Change, old_, doc_, {}, &read_, ask);
    return o.ok ? QString() : o.message.isEmpty() ? QStringLiteral("not saved") : o.message;
  }
  // Reads through the editor's own open table at its current record, so it depends on Begin having
  // succeeded.
  QString Stored(const QString& field) override { return tax_.text(field).trimmed(); }

 private:
  Dataset tax_, lines_;
  RecordMerge read_;
  TaxDocs::TaxDocument doc_;
  QString old_;
};

TEST(TwoPcEtaxWindowsTest, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  PcGroup pcs(2, 5000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  {
    // The seeding tables live only in this block, so they are gone before the editors open the
    // same ones.
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(pcs.data(), cash, true, false));
    CashReceipts::Receipt r;
    r.number = QStringLiteral("1000-00001");
    r.month = QStringLiteral("2024.05");
    r.name = QStringLiteral("홍길동");
    r.identity = QStringLiteral("010-1234-5678");
    r.use = CashReceipts::UseOf(r.identity);
    r.supply = 10000;
    r.vat = 1000;
    r.total = 11000;
    r.item = QStringLiteral("안경");
    ASSERT_TRUE(CashReceipts::SaveReceipt(cash, CashReceipts::Mode::New, r, {}).ok);
    Dataset tax, lines;
    ASSERT_TRUE(OpenSLTAXTable(pcs.data(), tax, true, false));
    ASSERT_TRUE(OpenSLTAXBTable(pcs.data(), lines, true, false));
    TaxDocs::TaxDocument doc;
    doc.header.number = QStringLiteral("1000-00001");
    doc.header.issueDate = QStringLiteral("2024.05.02");
    doc.header.name = QStringLiteral("가나상사");
    // Only the first line is filled, so the header sums below have to equal its amounts: 10000 +
    // 1000 = 11000.
    doc.rows[0].item = QStringLiteral("안경테");
    doc.rows[0].price = 10000;
    doc.rows[0].supply = 10000;
    doc.rows[0].vat = 1000;
    doc.header.supply = 10000;
    doc.header.vat = 1000;
    doc.header.total = 11000;
    const TaxDocs::SaveOutcome o = TaxDocs::SaveDocument(tax, lines, TaxDocs::Mode::New, QString(), doc, {});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
  }
  // The last string of each case is the name under which the second pair's field is asked about:
  // SLEC17 is the receipt's item, hence "품목", and SLTAX24 the document's contact, hence "담당자명". It
  // has to change together with that field.
  const TwoPcCase cases[] = {
      {"cash receipt", [] { return std::unique_ptr<TwoPcEditor>(new CashReceiptEditor); },
       {"SLEC15", "홍길순"}, {"SLEC17", "렌즈"}, "품목"},
      {"tax document", [] { return std::unique_ptr<TwoPcEditor>(new TaxDocumentEditor); },
       {"SLTAX19", "이 PC 비고"}, {"SLTAX24", "김담당"}, "담당자명"},
  };
  for (const TwoPcCase& c : cases) ExpectTwoPcChangesMerge(pcs, c);
}

}  // namespace
