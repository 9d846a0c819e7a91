#include "companies/paper/PaperIssueLists.h"

#include "companies/paper/PaperDocs.h"
#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

const QString kMoney = QStringLiteral("99,999,999,999");
const QString kWideMoney = QStringLiteral("999,999,999,999");
const QString kQuantity = QStringLiteral("99,999,999");
constexpr qint64 kMoneyLimit = 99999999999LL;
constexpr int kFooterLines = 8;

QString Money(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }

QString Date(const Dataset& t) {
  return t.raw(QStringLiteral("LST10")) + QLatin1Char('.') + t.raw(QStringLiteral("LST11")) + QLatin1Char('.') +
         t.raw(QStringLiteral("LST12"));
}

// The fields of a line both lists print: date, item, standard and the amounts,
// the line's total in `totalMask`.
PrintTriples LineFields(const Dataset& t, const QString& totalMask) {
  const PaperDocs::PrintedAmounts a = PaperDocs::LineAmounts(t);
  return {
      {QStringLiteral(".LST10"), Date(t), QStringLiteral("년월일")},
      {QStringLiteral(".LST13"), t.raw(QStringLiteral("LST13")), QStringLiteral("품목")},
      {QStringLiteral(".LST14"), t.raw(QStringLiteral("LST14")), QStringLiteral("규격")},
      {QStringLiteral(".LST15"), Money(a.price, kMoney), QStringLiteral("단가")},
      {QStringLiteral(".LST16"), Money(a.quantity, kQuantity), QStringLiteral("수량")},
      {QStringLiteral(".LST17"), Money(a.supply, kMoney), QStringLiteral("공급가액")},
      {QStringLiteral(".LST19"), Money(a.vat, kMoney), QStringLiteral("부가세액")},
      {QStringLiteral(".LSTALL"), Money(a.supply + a.vat, totalMask), QStringLiteral("합계금액")},
  };
}

}  // namespace

namespace PaperIssueLists {

QString TotalsTooLarge(Dataset& lines) {
  // Each of supply, VAT and their sum stays within its column whatever the
  // signs when the magnitudes do.
  qint64 supply = 0, vat = 0;
  bool tooLarge = false;
  for (lines.first(); !lines.eof() && !tooLarge; lines.next()) {
    const PaperDocs::PrintedAmounts a = PaperDocs::LineAmounts(lines);
    supply += a.supply < 0 ? -a.supply : a.supply;
    vat += a.vat < 0 ? -a.vat : a.vat;
    tooLarge = supply + vat > kMoneyLimit;
  }
  lines.first();
  if (!tooLarge) return QString();
  return QStringLiteral("선택한 발행내역의 합계금액이 %1 원을 넘어 인쇄할 수 없습니다.\n기간이나 거래처를 나누어 인쇄하십시오.")
      .arg(kMoney);
}

}  // namespace PaperIssueLists

// ---- Both lists -------------------------------------------------------------------------

void TSLPaperList::Run(const QString& name, int lastIndex, const QString& title) {
  if (!LineTable) return;
  form_.clear();
  if (!xLoadPrintForm(xPrintFormPath(name), form_, lastIndex)) return;
  const QString refusal = PaperIssueLists::TotalsTooLarge(*LineTable);
  if (!refusal.isEmpty()) {
    xMessage(refusal);
    return;
  }
  title_ = title;
  // A failed second open leaves the buyers blank.
  Dataset look;
  if (BuyerTable && BuyerTable->isOpen() && look.openSameTable(*BuyerTable) &&
      look.setOrder(QStringLiteral("ASDOC01")))
    look_ = &look;
  DatasetReportCursor cursor(*LineTable);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = name;
  report.FooterLines = kFooterLines;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  report.Landscape = true;
  report.OnReportStart = [this] { ReportStart(); };
  report.OnPageHeader = [this] { PageHeader(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { PageFooter(); };
  report.Execute();
  report_ = nullptr;
  look_ = nullptr;
}

void TSLPaperList::Next(int index, const PrintTriples& triples) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, xFillForm(form_.value(index), triples));
}

int TSLPaperList::FormWidth(int index) const { return static_cast<int>(Cp949::ByteLength(form_.value(index))); }

void TSLPaperList::Header(int lines, int titleWidth) {
  const PrintTriples triples{{QStringLiteral(".TITLE"), xCenterText(title_, titleWidth), QString()},
                             {QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                             {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
  for (int line = 0; line < lines; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
}

void TSLPaperList::Footer(bool subtotal, const PrintTriples& sums) {
  if (report_->Table->Eof()) {
    if (subtotal) {
      Next(8, sums);
      Next(9, sums);
    }
    Next(10, sums);
    Next(11, sums);
  }
  Next(12, sums);
  Next(13, sums);
}

void TSLPaperList::LookUpBuyer(const QString& buyerNo, QString* name, QString* bizNo, QString* owner) const {
  name->clear();
  bizNo->clear();
  if (owner) owner->clear();
  bool found = false;
  if (!look_ || !look_->seek(buyerNo, &found) || !found || look_->eof() ||
      look_->raw(QStringLiteral("ASDOC01")) != buyerNo)
    return;
  *name = look_->text(QStringLiteral("ASDOC03"));
  *bizNo = look_->text(QStringLiteral("ASDOC12"));
  if (owner) *owner = look_->text(QStringLiteral("ASDOC04"));
}

// ---- TSLPrt44 ---------------------------------------------------------------------------

void TSLPrt44::Print(const QString& title) { Run(QStringLiteral("SLPRT#44"), 14, title); }

void TSLPrt44::ReportStart() {
  page_ = 1;
  detail_ = 0;
  sub17_ = sub19_ = tot17_ = tot19_ = 0;
  lastDoc_ = QStringLiteral("xxxxxx");
  firstLine_ = true;
  afterSubtotal_ = false;
}

void TSLPrt44::PageHeader() {
  Header(6, FormWidth(3) - 4);
  firstLine_ = true;
  afterSubtotal_ = false;
}

PrintTriples TSLPrt44::Sums() const {
  return {{QStringLiteral(".SUM17"), Money(sub17_, kMoney), QString()},
          {QStringLiteral(".SUM19"), Money(sub19_, kMoney), QString()},
          {QStringLiteral(".SUMALL"), Money(sub17_ + sub19_, kMoney), QString()},
          {QStringLiteral(".Tot17"), Money(tot17_, kMoney), QString()},
          {QStringLiteral(".Tot19"), Money(tot19_, kMoney), QString()},
          {QStringLiteral(".TotAll"), Money(tot17_ + tot19_, kMoney), QString()}};
}

void TSLPrt44::Detail() {
  const Dataset& t = *LineTable;
  ++detail_;
  const PaperDocs::PrintedAmounts a = PaperDocs::LineAmounts(t);
  const QString doc = t.raw(QStringLiteral("LST02"));
  // A document is one buyer's lines under one number.
  const QString docKey = t.raw(QStringLiteral("LST01")) + doc;
  const bool subtotals = SubtotalMode == QLatin1String("1");
  if (subtotals && docKey != lastDoc_ && lastDoc_ != QLatin1String("xxxxxx")) {
    const PrintTriples sums = Sums();
    Next(8, sums);
    Next(9, sums);
    sub17_ = sub19_ = 0;
    afterSubtotal_ = true;
  }
  QString name, owner, bizNo;
  LookUpBuyer(t.raw(QStringLiteral("LST01")), &name, &bizNo, &owner);
  PrintTriples fields{
      {QStringLiteral(".SEQ"), QStringLiteral("%1").arg(detail_, 4), QStringLiteral("순번")},
      {QStringLiteral(".LST02"), doc, QStringLiteral("문서번호")},
  };
  fields << LineFields(t, kMoney);
  fields << PrintTriple{QStringLiteral(".DOC03"), name, QStringLiteral("상호")}
         << PrintTriple{QStringLiteral(".DOC04"), owner, QStringLiteral("성명")};
  sub17_ += a.supply;
  sub19_ += a.vat;
  lastDoc_ = docKey;
  if (!firstLine_) Next(afterSubtotal_ && subtotals ? 10 : 6);
  afterSubtotal_ = false;
  Next(7, fields);
  report_->PrtOn->ExcelRow(fields);
  tot17_ += a.supply;
  tot19_ += a.vat;
  firstLine_ = false;
}

void TSLPrt44::PageFooter() { Footer(SubtotalMode == QLatin1String("1"), Sums()); }

// ---- TSLPrt48 ---------------------------------------------------------------------------

void TSLPrt48::Print(const QString& title) { Run(QStringLiteral("SLPRT#48"), 21, title); }

void TSLPrt48::ReportStart() {
  page_ = 1;
  sub17_ = sub19_ = tot17_ = tot19_ = 0;
  subDocs_ = totDocs_ = 0;
  lastBuyer_ = QStringLiteral("xxxxxx");
  lastDoc_ = QStringLiteral("zzzzzz");
  group_ = true;
}

void TSLPrt48::PageHeader() {
  Header(5, FormWidth(3));
  group_ = true;
}

PrintTriples TSLPrt48::Sums() const {
  return {{QStringLiteral(".Sum17"), Money(sub17_, kMoney), QString()},
          {QStringLiteral(".Sum19"), Money(sub19_, kMoney), QString()},
          {QStringLiteral(".SumAll"), Money(sub17_ + sub19_, kWideMoney), QString()},
          {QStringLiteral(".SumSeq"), QStringLiteral("%1").arg(subDocs_, 4), QString()},
          {QStringLiteral(".Tot17"), Money(tot17_, kMoney), QString()},
          {QStringLiteral(".Tot19"), Money(tot19_, kMoney), QString()},
          {QStringLiteral(".TotAll"), Money(tot17_ + tot19_, kWideMoney), QString()},
          {QStringLiteral(".TotSeq"), QStringLiteral("%1").arg(totDocs_, 4), QString()}};
}

void TSLPrt48::Detail() {
  const Dataset& t = *LineTable;
  const QString buyer = t.raw(QStringLiteral("LST01"));
  const QString doc = t.raw(QStringLiteral("LST02"));
  const bool newBuyer = buyer != lastBuyer_;
  if (newBuyer) {
    LookUpBuyer(buyer, &buyerName_, &buyerBizNo_, nullptr);
    if (lastBuyer_ != QLatin1String("xxxxxx")) {
      if (group_) Next(5);
      const PrintTriples sums = Sums();
      Next(8, sums);
      Next(9, sums);
    }
    sub17_ = sub19_ = 0;
    subDocs_ = 0;
    group_ = true;
    // A new buyer opens a new document even under the same number.
    lastDoc_ = QStringLiteral("zzzzzz");
  }
  const bool newDoc = doc != lastDoc_;
  if (newDoc) {
    ++subDocs_;
    ++totDocs_;
  }
  const PaperDocs::PrintedAmounts a = PaperDocs::LineAmounts(t);
  PrintTriples fields{
      {QStringLiteral(".SEQ"), newDoc ? QStringLiteral("%1").arg(subDocs_, 4) : QString(), QStringLiteral("순번")},
      {QStringLiteral(".LST02"), newDoc ? doc : QString(), QStringLiteral("적요일자")},
      {QStringLiteral(".LST01"), newBuyer ? buyer : QString(), QStringLiteral("고객번호")},
  };
  fields << LineFields(t, kWideMoney);
  fields << PrintTriple{QStringLiteral(".ASDOC03"), newBuyer ? buyerName_ : QString(), QStringLiteral("상호")}
         << PrintTriple{QStringLiteral(".ASDOC12"), newBuyer ? buyerBizNo_ : QString(), QStringLiteral("등록번호")};
  if (group_)
    Next(5);
  else if (newDoc)
    Next(6);
  Next(7, fields);
  report_->PrtOn->ExcelRow(fields);
  sub17_ += a.supply;
  sub19_ += a.vat;
  tot17_ += a.supply;
  tot19_ += a.vat;
  lastBuyer_ = buyer;
  lastDoc_ = doc;
  group_ = false;
}

void TSLPrt48::PageFooter() { Footer(AllBuyers, Sums()); }
