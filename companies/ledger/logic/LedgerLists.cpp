/*
 * Builds two lists as rows of text, the companies whose balance is not 0 and the ledger entries of
 * a date range, and writes either one as a workbook. Receivables walks the companies and looks up
 * the last ledger entry of each; Period walks the entries by date and looks up the company of
 * each. Headings, row builders and AmountColumns are tied together by column position alone, so a
 * column added or moved in one has to be changed in the others too.
 */
#include "companies/ledger/logic/LedgerLists.h"

#include <QDir>

#include "companies/data/CompanyTables.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/sheet/SheetExport.h"
#include "library/sheet/XlsxWriter.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "platform/Paths.h"

namespace LedgerLists {

namespace {

// Wide enough for any value SLLST07 holds, so no digit is ever cut off.
const QString kAmountMask = QStringLiteral("999,999,999,999,999,999");

// Trimming removes the padding the wide mask leaves in front of short numbers. Export takes the
// commas out again.
QString Amount(qint64 value) { return xFormatMask(QString::number(value), kAmountMask).trimmed(); }

// The company's contact columns 고객분류 .. 팩스번호 (after its name).
QStringList Contact(const Dataset& slc) {
  // Gives twelve cells in the order of the headings: six, then SLM21, then five. The blank cells
  // in Period count on that number.
  QStringList cells;
  for (const char* f : {"SLM04", "SLC08", "SLM13", "SLC18", "SLM12", "SLC19"})
    cells << slc.text(QLatin1String(f)).trimmed();
  cells << slc.raw(QStringLiteral("SLM21"));
  for (const char* f : {"SLM22", "SLM23", "SLM27", "SLM29", "SLM28"}) cells << slc.text(QLatin1String(f)).trimmed();
  return cells;
}

// The companies are in number order for both lists. The ledger's order differs: Receivables needs
// it by owner key, Period by date.
DbResult OpenBoth(const QString& dataFolder, Dataset& slc, Dataset& sllst, const QString& ledgerTag) {
  DbResult r = OpenSLCTable(dataFolder, slc, false, false);
  if (r) r = slc.setOrder(QStringLiteral("SLM05"));
  if (r) r = OpenSLLSTTable(dataFolder, sllst, false, false);
  if (r) r = sllst.setOrder(ledgerTag);
  return r;
}

}  // namespace

QStringList ReceivableHeadings() {
  return {QStringLiteral("순번"),         QStringLiteral("고객번호"),       QStringLiteral("업체명"),
          QStringLiteral("최근거래일"),   QStringLiteral("미수잔액"),       QStringLiteral("고객분류"),
          QStringLiteral("대표자명"),     QStringLiteral("대표자휴대폰"),   QStringLiteral("담당자명"),
          QStringLiteral("담장자휴대폰"), QStringLiteral("담당직책"),       QStringLiteral("우편번호"),
          QStringLiteral("주소(행정구역)"), QStringLiteral("주소(상세주소)"), QStringLiteral("전화번호1"),
          QStringLiteral("전화번호2"),    QStringLiteral("팩스번호"),       QStringLiteral("자료위치")};
}

QStringList PeriodHeadings() {
  return {QStringLiteral("순번"),         QStringLiteral("적요일자"),       QStringLiteral("거래내용"),
          QStringLiteral("비고사항"),     QStringLiteral("거래단가"),       QStringLiteral("부가세"),
          QStringLiteral("수량"),         QStringLiteral("거래금액"),       QStringLiteral("입금금액"),
          QStringLiteral("미수금액"),     QStringLiteral("미수잔액"),       QStringLiteral("고객번호"),
          QStringLiteral("업체명"),       QStringLiteral("고객분류"),       QStringLiteral("대표자명"),
          QStringLiteral("대표자휴대폰"), QStringLiteral("담당자명"),       QStringLiteral("담장자휴대폰"),
          QStringLiteral("담당직책"),     QStringLiteral("우편번호"),       QStringLiteral("주소(행정구역)"),
          QStringLiteral("주소(상세주소)"), QStringLiteral("전화번호1"),    QStringLiteral("전화번호2"),
          QStringLiteral("팩스번호"),     QStringLiteral("자료위치")};
}

DbResult Receivables(const QString& dataFolder, const QString& kind, SheetRows* rows) {
  rows->clear();
  Dataset slc, sllst;
  DbResult r = OpenBoth(dataFolder, slc, sllst, QStringLiteral("SLLST01"));
  if (!r) return r;
  // The key just above every key of the owner: the mark's next character.
  const QString above = kind.isEmpty() ? QStringLiteral("!") : QString(QChar(kind.at(0).unicode() + 1));
  // Companies that are passed over do not count towards kMaxRows or the running number, as both
  // follow the rows already added.
  for (r = slc.first(); r && !slc.eof() && rows->size() < kMaxRows; r = slc.next()) {
    const QString number = slc.raw(QStringLiteral("SLM05"));
    const QString key = number + kind;
    bool found = false;
    // Finds the owner's last entry without walking the ledger: seek just above the owner's keys,
    // then step back one. For kind "C" the seek aims at the number followed by "D". When no higher
    // key exists the seek ends past the last entry, and last() takes the place of the step back.
    r = sllst.seek(number + above, &found);
    if (!r) return r;
    r = sllst.eof() ? sllst.last() : sllst.prior();
    if (!r) return r;
    // The entry reached may belong to another owner when this company has none, so the whole key
    // is compared.
    if (sllst.eof() || sllst.bof() || sllst.raw(QStringLiteral("SLLST01")) != key) continue;
    const qint64 balance = sllst.integer(QStringLiteral("SLLST07"));
    if (balance == 0) continue;
    QStringList row{xIntToStrPad(rows->size() + 1, 4), number, slc.text(QStringLiteral("SLM01")).trimmed(),
                    sllst.text(QStringLiteral("SLLST02")), Amount(balance)};
    row << Contact(slc) << QString::number(slc.recNo());
    rows->append(row);
  }
  return r;
}

DbResult Period(const QString& dataFolder, const QString& from, const QString& to, SheetRows* rows) {
  rows->clear();
  Dataset slc, sllst;
  DbResult r = OpenBoth(dataFolder, slc, sllst, QStringLiteral("SLLST02"));
  if (!r) return r;
  bool found = false;
  // The seek need not hit `from` exactly: whether it was found is not looked at, and the walk
  // starts where the seek lands.
  for (r = sllst.seek(from, &found); r && !sllst.eof() && rows->size() < kMaxRows; r = sllst.next()) {
    const QString date = sllst.raw(QStringLiteral("SLLST02"));
    // Dates are compared as text, so `from` and `to` must have the stored form, year first and
    // fixed in width. As the entries come in date order, the first one past `to` ends the list.
    if (date > to) break;
    if (sllst.raw(QStringLiteral("SLLST13")) != Companies::kKind) continue;
    const QString owner = sllst.raw(QStringLiteral("SLLST01"));
    QStringList row{xIntToStrPad(rows->size() + 1, 4),
                    sllst.text(QStringLiteral("SLLST02")),
                    sllst.text(QStringLiteral("SLLST03")).trimmed(),
                    sllst.text(QStringLiteral("SLLST09")).trimmed(),
                    Amount(sllst.integer(QStringLiteral("SLLST10"))),
                    Amount(sllst.integer(QStringLiteral("SLLST12"))),
                    Amount(sllst.integer(QStringLiteral("SLLST11"))),
                    Amount(sllst.integer(QStringLiteral("SLLST04"))),
                    Amount(sllst.integer(QStringLiteral("SLLST06"))),
                    Amount(sllst.integer(QStringLiteral("SLLST05"))),
                    Amount(sllst.integer(QStringLiteral("SLLST07"))),
                    owner};
    bool company = false;
    // The owner key carries the kind mark behind the number, while the companies are ordered by
    // number alone, so the mark is cut off.
    r = slc.seekExact(owner.left(Companies::kNumberWidth), &company);
    if (!r) return r;
    if (company) {
      row << slc.text(QStringLiteral("SLM01")).trimmed() << Contact(slc);
    } else {
      // The name and the twelve contact cells stay blank for an entry whose company is not found,
      // which keeps the record number in the last column.
      for (int i = 0; i < 13; ++i) row << QString();
    }
    row << QString::number(sllst.recNo());
    rows->append(row);
  }
  return r;
}

// The time stamp stops at the hour, so two exports of the same list within one hour get the same
// path.
QString ExportPath(ListKind kind, const QDateTime& when) {
  const QString stem = kind == ListKind::kReceivables ? QStringLiteral("VORNIK-업체미수") : QStringLiteral("VORNIK-기간거래");
  return Paths::Join(SheetExportRules::DocFolder(),
                     stem + when.toString(QStringLiteral("-yy-MM-dd-HH")) + QStringLiteral(".xlsx"));
}

// Columns count from 0, and column 0 is the running number. The balance is column 4 in the
// receivables; the period list has its numbers from unit price to balance in 4 to 10.
QList<int> AmountColumns(ListKind kind) {
  return kind == ListKind::kReceivables ? QList<int>{0, 4} : QList<int>{0, 4, 5, 6, 7, 8, 9, 10};
}

SheetOutcome Export(ListKind kind, const QString& path, const SheetRows& rows) {
  const QList<int> amounts = AmountColumns(kind);
  const QStringList headings = kind == ListKind::kReceivables ? ReceivableHeadings() : PeriodHeadings();
  XlsxWriteOptions options;
  for (int c = 0; c < headings.size(); ++c) options.numericColumns.append(amounts.contains(c));
  SheetRows sheet{headings};
  // Each row is copied, so the caller's rows keep their commas while the sheet gets bare digits
  // for its numeric columns.
  for (QStringList row : rows) {
    for (int c : amounts)
      if (c < row.size()) row[c] = row[c].remove(QLatin1Char(',')).trimmed();
    sheet.append(row);
  }
  // The folder may be missing before the first export; mkpath also succeeds when it already
  // exists.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return SheetOutcome::Fail(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
  const SheetOutcome out = WriteXlsx(path, sheet, options);
  if (!out.ok) return SheetOutcome::Fail(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
  return out;
}

}  // namespace LedgerLists
