/*
 * Prints consultation records in two forms from text templates whose placeholders are filled from
 * the table's current record. The register hands a cursor over the table to a report object, whose
 * header, detail and footer callbacks share a page number, an entry number and a first-on-page
 * flag. The ticket turns one record into a list of byte strings that are either joined or written
 * to a printer port. Both forms split the memo with the same helper, and the static methods expect
 * the table to stand on the wanted record already.
 */
#include "tools/front/SLFrontPrints.h"

#include "library/data/Dataset.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/PortNames.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextWrap.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

// Only the head of the split is kept, so text past width 40 is dropped from the register, not
// carried to another line.
QString First40(const QString& text) { return xSplitAtWidth(text, 1, 40).head; }

struct Layout {
  QString name;
  int headerLast, separator, entryFirst, entryLast, footerFirst;
};

// In layout 1, slots 1 to 10 are the page header, 11 goes between entries, 12 to 17 make one
// entry, and the footer takes two slots, 18 and 19. Layout 2 follows the same scheme with 1 to 6,
// 7, 8 to 9, and 10 to 11.
const Layout kLayout1{QStringLiteral("SLPRT#F1"), 10, 11, 12, 17, 18};
const Layout kLayout2{QStringLiteral("SLPRT#F2"), 6, 7, 8, 9, 10};
// Template lines are slots of the loaded template (slot 0, the form's name,
// is never printed). The register reads through the first layout's footer.
constexpr int kRegisterLastLine = 19;
constexpr int kExtraMemoLine = 17;

}  // namespace

QStringList xSLFrontMemoLines(const QString& memo) {
  QString text = memo;
  // CRLF must become one LF before lone CRs are converted; in the other order each CRLF would give
  // two breaks and an extra empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  // The cap comes after the trailing empty lines are gone, so 103 lines of which the last 5 are
  // empty give 98. Empty lines inside the text are kept and count.
  if (lines.size() > 100) lines = lines.mid(0, 100);
  for (QString& l : lines) l = l.left(67);
  return lines;
}

PrintTriples TSLPrt3F::EntryTriples(Dataset& t, int seq, const QStringList& memo, const QString& address1,
                                    const QString& address2) {
  const auto f = [&](const char* field) { return t.text(QLatin1String(field)); };
  // The same triples fill the printed lines and go to ExcelRow, so a change here shows in both
  // outputs.
  PrintTriples triples{
      {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq), QStringLiteral("순번")},
      {QStringLiteral(".F01"), f("SLFRONT01"), QStringLiteral("상담일자")},
      {QStringLiteral(".F02"), f("SLFRONT02"), QStringLiteral("상담시간")},
      {QStringLiteral(".F03"), f("SLFRONT03"), QStringLiteral("상 담 자")},
      {QStringLiteral(".F10"), f("SLFRONT10"), QStringLiteral("고객번호")},
      {QStringLiteral(".F04"), f("SLFRONT04"), QStringLiteral("고객정보")},
      {QStringLiteral(".F05"), f("SLFRONT05"), QStringLiteral("전화번호")},
      {QStringLiteral(".F12"), f("SLFRONT12"), QStringLiteral("휴 대 폰")},
      {QStringLiteral(".F06"), First40(f("SLFRONT06")), QStringLiteral("상담제목")},
      {QStringLiteral(".F11"), First40(f("SLFRONT11")), QStringLiteral("기타사항1")},
      {QStringLiteral(".F13"), First40(f("SLFRONT13")), QStringLiteral("기타사항2")},
      {QStringLiteral(".F14"), First40(f("SLFRONT14")), QStringLiteral("기타사항3")},
      {QStringLiteral(".F15"), First40(f("SLFRONT15")), QStringLiteral("기타사항4")},
      {QStringLiteral(".F16"), First40(f("SLFRONT16")), QStringLiteral("기타사항5")},
      {QStringLiteral(".F07"), f("SLFRONT07"), QStringLiteral("처리일자")},
      {QStringLiteral(".F08"), f("SLFRONT08"), QStringLiteral("처리시간")},
      {QStringLiteral(".F09"), f("SLFRONT09"), QStringLiteral("처 리 자")},
  };
  // value() gives an empty string past the end, so a memo of two lines supplies blanks for .MEMO3
  // to .MEMO6.
  for (int i = 1; i <= 6; ++i)
    triples.append({QStringLiteral(".MEMO%1").arg(i), memo.value(i - 1), QStringLiteral("상담내용%1").arg(i)});
  triples.append({QStringLiteral(".ADD1"), address1, QStringLiteral("주소(행정구역)")});
  triples.append({QStringLiteral(".ADD2"), address2, QStringLiteral("주소(상세주소)")});
  while (triples.size() < 29) triples.append(PrintTriple{});
  // 17 fixed, 6 memo and 2 address triples make 25; four blank ones bring the list to 29.
  return triples;
}

void TSLPrt3F::Execute(const QString& title) {
  if (!Table) return;
  const Layout& layout = ReportForm == QLatin1String("1") ? kLayout1 : kLayout2;
  QStringList form;
  if (!xLoadPrintForm(xPrintFormPath(layout.name), form, kRegisterLastLine)) return;
  // Slot 4 sets the width for centring, measured in CP949 bytes, where a Hangul syllable counts as
  // two.
  const QString centred = xCenterText(title, int(Cp949::ByteLength(form.value(4))));

  DatasetReportCursor cursor(*Table);
  TxDBReport report;
  report.Title = title;
  report.ReportName = layout.name;
  report.FooterLines = 10;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  // The callbacks capture these locals by reference, so they may run only while this function
  // does.
  int page = 1, seq = 0;
  bool firstOnPage = true;
  // Prints below the current row, so detail and footer lines follow one another, while the page
  // header uses fixed rows from 1.
  const auto print = [&](const QString& text) {
    TxPrtOn& prt = *report.PrtOn;
    prt.PrintAt(prt.CurrentRow() + 1, 1, text);
  };
  report.OnReportStart = [&] {
    page = 1;
    seq = 0;
  };
  // The page number is raised after it is printed, so the first header shows 1.
  report.OnPageHeader = [&] {
    const PrintTriples head{{QStringLiteral(".TITLE"), centred, QString()},
                            {QStringLiteral(".DATE"), Clock::Today().toString(QStringLiteral("yyyy.MM.dd")), QString()},
                            {QStringLiteral(".PG"), xIntToStrPad(page, 3), QString()}};
    for (int line = 1; line <= layout.headerLast; ++line)
      report.PrtOn->PrintAt(line, 1, xFillForm(form.value(line), head));
    ++page;
    firstOnPage = true;
  };
  report.OnDetail = [&] {
    ++seq;
    const QStringList memo = xSLFrontMemoLines(Table->memo(QStringLiteral("SLFRONT88")));
    QString a1, a2;
    const QString number = Table->text(QStringLiteral("SLFRONT10"));
    // A blank customer number skips the lookup and leaves both address lines empty.
    if (OnReadAddress && !number.trimmed().isEmpty()) OnReadAddress(number, a1, a2);
    const PrintTriples triples = EntryTriples(*Table, seq, memo, a1, a2);
    // The separator stands between entries only: three entries on a page get two, and a page never
    // opens with one.
    if (!firstOnPage) print(form.value(layout.separator));
    for (int line = layout.entryFirst; line <= layout.entryLast; ++line)
      print(xFillForm(form.value(line), triples));
    report.PrtOn->ExcelRow(triples);
    for (int i = 5; i < memo.size(); ++i)
      print(QString(form.value(kExtraMemoLine)).replace(QStringLiteral(".MEMO6"), memo[i], Qt::CaseInsensitive));
    firstOnPage = false;
  };
  report.OnPageFooter = [&] {
    print(form.value(layout.footerFirst));
    print(form.value(layout.footerFirst + 1));
  };
  report.Execute();
}

// ---- Ticket ---------------------------------------------------------------------------------------

namespace {

// The ticket prints template lines 1 to 13; line 0 names the form.
constexpr int kTicketLastLine = 13;

PrintTriples SlipTriples(Dataset& t) {
  PrintTriples triples{{QStringLiteral(".SEQ"), QString(), QString()}};
  for (int i = 1; i <= 12; ++i) {
    // Both names are padded to two digits: i = 3 reads SLFRONT03 for .F03.
    const QString field = QStringLiteral("SLFRONT%1").arg(i, 2, 10, QLatin1Char('0'));
    triples.append({QStringLiteral(".F%1").arg(i, 2, 10, QLatin1Char('0')), t.text(field), QString()});
  }
  const QStringList memo = xSLFrontMemoLines(t.memo(QStringLiteral("SLFRONT88")));
  for (int i = 1; i <= 5; ++i) triples.append({QStringLiteral(".MEMO%1").arg(i), memo.value(i - 1), QString()});
  while (triples.size() < 44) triples.append(PrintTriple{});
  // 1 + 12 + 5 make 18 triples, so 26 blank ones follow to reach 44.
  return triples;
}

// Replaces size markers with the ESC/POS character size command, GS ! and one code byte.
QString SizeCodes(QString line) {
  const struct {
    const char* marker;
    char code;
  } sizes[] = {{".R2C2", 0x12}, {".R2C1", 0x02}, {".R1C2", 0x10}, {".R1C1", 0x00}};
  for (const auto& s : sizes) {
    QString code = QStringLiteral("\x1D!");
    // Appended as a character because .R1C1 needs a zero, which would end a C string.
    code += QChar(s.code);
    line.replace(QLatin1String(s.marker), code, Qt::CaseInsensitive);
  }
  return line;
}

// The pieces of a ticket in the order they go out.
QList<QByteArray> SlipPieces(Dataset& t, const QStringList& form) {
  QList<QByteArray> pieces{QByteArray("\x1B\x47\x01", 3), QByteArray("\x1B\x4D\x30", 3)};
  const PrintTriples triples = SlipTriples(t);
  // The size codes go in while the line is still Unicode text; as control characters they each
  // encode to a single byte.
  for (int i = 1; i <= kTicketLastLine; ++i)
    pieces << Cp949::Encode(SizeCodes(xFillForm(form.value(i), triples))) + QByteArray("\r\n");
  // The empty lines advance the paper before GS V cuts it.
  for (int i = 0; i < 5; ++i) pieces << QByteArray("\r\n");
  pieces << QByteArray("\x1D\x56\x01", 3);
  return pieces;
}

}  // namespace

QByteArray TSLPrt3L::SlipBytes(Dataset& table, const QStringList& formLines) {
  QByteArray out;
  // Takes the same pieces that PrintReceiptSlip writes, so both give the same bytes.
  for (const QByteArray& piece : SlipPieces(table, formLines)) out += piece;
  return out;
}

bool TSLPrt3L::PrintReceiptSlip(Dataset& table, const QStringList& formLines) {
  DevicePort port;
  QString error;
  if (!xOpenDevicePort(port, QStringLiteral("LPT1"), &error)) {
    xMessage(error);
    return false;
  }
  for (const QByteArray& piece : SlipPieces(table, formLines)) {
    QString detail;
    if (!port.Write(piece, &detail)) {
      xMessage(QStringLiteral("영수증프린터(LPT1, %1)에 출력하지 못했습니다: %2").arg(port.DevicePath(), detail));
      // Pieces already written stay with the printer; the rest, including the closing cut command,
      // are not sent.
      return false;
    }
  }
  return true;
}

void TSLPrt3L::Execute(const QString& title) {
  if (!Table) return;
  const QString name = QStringLiteral("SLPRT#L1.TXT");
  QStringList form;
  if (!xLoadPrintForm(xPrintFormPath(name), form, 97)) return;
  DatasetReportCursor cursor(*Table);
  TxDBReport2 report;
  report.Title = title;
  report.ReportName = name;
  report.DataSet = &cursor;
  report.RangeOption = RangeOption;
  report.AutoStart = AutoStart;
  report.DirectOutput = true;
  report.NoPreview = true;
  report.TopMargin = report.LeftMargin = report.BottomMargin = -1;
  bool failed = false;
  report.OnPrintRecord = [&] {
    // Each record opens the port anew. After the first failure the flag stays set, so later
    // records are skipped without a message for each, though the report runs on.
    if (!failed) failed = !PrintReceiptSlip(*Table, form);
  };
  report.Execute();
}
