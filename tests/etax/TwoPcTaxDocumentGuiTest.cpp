// The e-tax document's lines as two PCs change them through the document
// window (real processes on one data folder): the list's "수정[F3]" opens
// the document window on the document, whose F12 saves. A line only the
// other PC changed keeps its change; where both changed one line's field
// this PC is asked, naming the line and the field.
#include <gtest/gtest.h>

#include "etax/tax/TFormSLTaxItem.h"
#include "etax/tax/logic/TaxDocument.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "tests/support/TwoPcWindow.h"

namespace {

const QString kNumber = QStringLiteral("1000-00001");

// The document window on the one document, opened as the list's F3 opens
// it (mode "수정" over the list's tables, which stand on the document from
// the moment the list shows). Fields are named as the line inputs:
// "Spec01" the standard of line 1, "Dans01" its unit price.
class TaxLinesEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    return OpenSLTAXTable(xDataPath(), tax_, true, false) && OpenSLTAXBTable(xDataPath(), lines_, true, false) &&
           tax_.first() && !tax_.eof();
  }
  bool Change() override {
    window_ = std::make_unique<TFormSLTaxItem>();
    window_->Mode = QStringLiteral("수정");
    window_->TaxTable = &tax_;
    window_->LineTable = &lines_;
    return Show(window_.get());
  }
  QString Stored(const QString& field) override {
    Dataset lines;
    std::array<TaxDocs::TaxLine, TaxDocs::kLines> rows;
    if (!OpenSLTAXBTable(xDataPath(), lines, true, false) || !TaxDocs::ReadLines(lines, TaxDocs::NumberKey(kNumber), &rows))
      return QStringLiteral("(unreadable)");
    const TaxDocs::TaxLine& l = rows[size_t(field.right(2).toInt() - 1)];
    if (field.startsWith(QLatin1String("Spec"))) return l.standard;
    if (field.startsWith(QLatin1String("Name"))) return l.item;
    return QString::number(l.price);
  }

 private:
  Dataset tax_, lines_;
  std::unique_ptr<TFormSLTaxItem> window_;
};

const TwoPcWindowCase kCases[] = {
    {"tax document lines", TwoPc::Make<TaxLinesEditor>,
     {"Spec02", "이PC규격"}, {"Spec01", "B규격"}, "1번째 줄 규격"},
    {"tax document line amounts", TwoPc::Make<TaxLinesEditor>,
     {"Name02", "이PC품목"}, {"Dans01", "15000"}, "1번째 줄 금액"},
};
const bool kOtherPc = TwoPc::RegisterOtherPc(kCases);

TEST(TwoPcTaxDocument, TheLaterSaveKeepsTheLinesTheOtherPcChanged) {
  PcGroup pcs(2, 5000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  pcs.Become(0);
  Dataset tax, lines;
  ASSERT_TRUE(OpenSLTAXTable(pcs.data(), tax, true, false));
  ASSERT_TRUE(OpenSLTAXBTable(pcs.data(), lines, true, false));
  TaxDocs::TaxDocument doc;
  doc.header.number = kNumber;
  doc.header.issueDate = QStringLiteral("2024.05.02");
  doc.header.name = QStringLiteral("가나상사");
  for (int i = 0; i < 2; ++i) {
    TaxDocs::TaxLine& l = doc.rows[size_t(i)];
    l.date = QStringLiteral("2024.05.02");
    l.item = QStringLiteral("품목%1").arg(i + 1);
    l.standard = QStringLiteral("규격%1").arg(i + 1);
    l.price = 10000;
    l.supply = 10000;
    l.vat = 1000;
  }
  doc.header.supply = 20000;
  doc.header.vat = 2000;
  doc.header.total = 22000;
  const TaxDocs::SaveOutcome o = TaxDocs::SaveDocument(tax, lines, TaxDocs::Mode::New, QString(), doc, {});
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs, c);
}

}  // namespace
