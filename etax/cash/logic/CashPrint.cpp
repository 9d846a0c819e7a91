/*
 * Builds the ESC/POS bytes of a cash receipt and reads the print settings of this PC.
 * ReceiptFields turns the current record into placeholder values; ReceiptPieces walks the
 * template, sending a command for a marker line and filled text for the others; ReceiptBytes joins
 * the pieces. Nothing here opens a port: the caller gets bytes and sends them. The paper helpers
 * look for the same markers and size codes as the printer path, so a new marker has to be added to
 * both.
 */
#include "etax/cash/logic/CashPrint.h"

#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/text/TextMask.h"

namespace CashPrint {

namespace {

const QByteArray kCrLf("\r\n");

// Takes int so that byte values above 0x7F and computed lengths can be listed; only the low eight
// bits are kept.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(char(v));
  return out;
}

QByteArray Start() { return Bytes({0x1B, 0x47, 0x01}) + Bytes({0x1B, 0x4D, 0x30}); }
QByteArray End() { return kCrLf.repeated(5) + Bytes({0x1D, 0x56, 0x01}); }

// The size codes of a filled line replaced by their commands.
QByteArray WithSizeCodes(const QString& line) {
  static const std::pair<const char*, int> codes[] = {{".R2C2", 0x12}, {".R2C1", 0x02}, {".R1C2", 0x10}, {".R1C1", 0x00}};
  QByteArray out;
  QString rest = line;
  // Each round handles the code that stands first in the rest of the line, so the order of the
  // table does not matter. "A.R2C2B" becomes "A", GS ! 0x12, "B".
  for (;;) {
    qsizetype best = -1;
    int value = 0;
    for (const auto& [code, v] : codes) {
      const qsizetype at = IndexOfNoCase(rest, QLatin1String(code));
      if (at >= 0 && (best < 0 || at < best)) {
        best = at;
        value = v;
      }
    }
    if (best < 0) break;
    out += Cp949::Encode(rest.left(best)) + Bytes({0x1D, 0x21, value});
    // Each code is five characters long; a code of another length would need its own length here.
    rest = rest.mid(best + 5);
  }
  return out + Cp949::Encode(rest);
}

QByteArray Barcode(const PrintTriples& fields) {
  QString number;
  for (const PrintTriple& t : fields)
    if (t.Placeholder == QLatin1String(".EC18")) number = t.Value;
  // The dashes of the number are dropped: "12-34" gives the data "A1234A" and the length byte 6.
  // Without a number the data is "AA".
  QByteArray data = "A";
  for (QChar c : number)
    if (c.isDigit()) data += char(c.unicode());
  data += "A";
  return Bytes({0x1D, 0x68, 60}) + Bytes({0x1D, 0x6B, 71, int(data.size())}) + data;
}

}  // namespace

// The defaults repeat those of TECashSet, so a change belongs in both places. Only an exact "Y"
// turns PR1On on.
TECashSet ReadECashSet() {
  const IniFile ini(xLocalSettingsFile(QStringLiteral("SLTYPE.INI")));
  const QString s = QStringLiteral("ECASH");
  TECashSet set;
  set.CForm = ini.readString(s, QStringLiteral("CFORM"), QStringLiteral("1"));
  set.PR1On = ini.readString(s, QStringLiteral("PR1ON"), QStringLiteral("N")) == QStringLiteral("Y");
  set.P1Name = ini.readString(s, QStringLiteral("P1Name"), QStringLiteral("SRP350"));
  set.P1Port = ini.readString(s, QStringLiteral("P1Port"), QStringLiteral("COM1"));
  set.P1Baud = ini.readString(s, QStringLiteral("P1Baud"), QStringLiteral("9600"));
  return set;
}

QString MaskIdentity(const QString& identity) {
  int digits = 0;
  for (QChar c : identity) digits += c.isDigit() ? 1 : 0;
  int from = 9, to = 12;
  // Tested before the digit counts, so a ten-digit number starting with "0" is masked as a
  // telephone number: "010-1234-5678" becomes "010-****-5678".
  if (identity.startsWith(QLatin1Char('0'))) {
    from = 4;
    to = 7;
  } else if (digits == 13) {
    from = 7;
    to = 13;
  } else if (digits == 10) {
    // "123-45-67890" becomes "12*-**-*7890".
    from = 3;
    to = 6;
  }
  QString out = identity;
  int n = 0;
  for (QChar& c : out) {
    // Separators are neither counted nor replaced, so the mask covers the same digits with or
    // without dashes.
    if (!c.isDigit()) continue;
    ++n;
    if (n >= from && n <= to) c = QLatin1Char('*');
  }
  return out;
}

PrintTriples ReceiptFields(const Dataset& cash) {
  PrintTriples t;
  auto raw = [&cash](const QString& f) { return cash.raw(f); };
  t << PrintTriple{QStringLiteral(".EC01"), raw(QStringLiteral("SLEC01")), QString()}
    << PrintTriple{QStringLiteral(".EC02"), raw(QStringLiteral("SLEC02")), QString()}
    << PrintTriple{QStringLiteral(".EC03"), raw(QStringLiteral("SLEC03")), QString()}
    << PrintTriple{QStringLiteral(".EC04"), MaskIdentity(raw(QStringLiteral("SLEC04")).trimmed()), QString()}
    << PrintTriple{QStringLiteral(".EC05"), raw(QStringLiteral("SLEC05")), QString()};
  // The number serves both names: "06" reads SLEC06 and fills ".EC06".
  const std::pair<const char*, const char*> amounts[] = {
      {"06", "999,999,999"}, {"07", "99,999,999"}, {"08", "99,999,999"}, {"09", "999,999,999"}};
  for (const auto& [n, mask] : amounts)
    t << PrintTriple{QStringLiteral(".EC") + QLatin1String(n),
                     xFormatMask(QString::number(cash.integer(QStringLiteral("SLEC") + QLatin1String(n))),
                                 QLatin1String(mask)),
                     QString()};
  // Listed one by one because 19 and 20 have no placeholder.
  for (int n : {10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24})
    t << PrintTriple{QStringLiteral(".EC%1").arg(n), raw(QStringLiteral("SLEC%1").arg(n)), QString()};
  return t;
}

// A speed outside the list is not passed on: "57600" gives 9600.
int SpeedOf(const QString& baud) {
  const QString b = baud.trimmed();
  for (const char* s : {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "115200"})
    if (b == QLatin1String(s)) return b.toInt();
  return 9600;
}

QList<QByteArray> ReceiptPieces(const QStringList& lines, const PrintTriples& fields, Route route) {
  QList<QByteArray> out{Start()};
  for (int i = 1; i <= kLastLine && i < lines.size(); ++i) {
    const QString& line = lines[i];
    // Tested before the other markers and anywhere in the line; text on the same line is not
    // printed.
    if (line.contains(QLatin1String(".EOF"))) break;
    // The first marker that matches decides the whole line: its command is sent, and any text or
    // second marker beside it is dropped.
    if (line.contains(QLatin1String(".LOGO1"))) {
      out << Bytes({0x1C, 0x70, 0x01, 0x00});
    } else if (line.contains(QLatin1String(".DESC1"))) {
      out << Bytes({0x1C, 0x70, 0x02, 0x00});
    } else if (line.contains(QLatin1String(".LOGO2"))) {
      out << Bytes({0x1C, 0x70, 0x03, 0x00});
    } else if (line.contains(QLatin1String(".DESC2"))) {
      out << Bytes({0x1C, 0x70, 0x04, 0x00});
    } else if (line.contains(QLatin1String(".DESC3"))) {
      out << Bytes({0x1C, 0x70, 0x05, 0x00});
    } else if (line.contains(QLatin1String(".CUT"))) {
      out << Bytes({0x1D, 0x56, 0x42, 0x00});
    } else if (route == Route::Lpt && line.contains(QLatin1String(".BARCO"))) {
      out << Barcode(fields);
    } else {
      // Filled first, size codes second, so the codes are searched in the finished text, field
      // values included.
      out << WithSizeCodes(xFillForm(line, fields)) + kCrLf;
    }
  }
  // Sent even when the template has no lines, so the result always holds at least the start and
  // end commands.
  out << End();
  return out;
}

QByteArray ReceiptBytes(const QStringList& lines, const PrintTriples& fields, Route route) {
  QByteArray all;
  for (const QByteArray& piece : ReceiptPieces(lines, fields, route)) all += piece;
  return all;
}

// Exact case, as in ReceiptPieces. ".EOF" is not among these markers, so the end of the receipt is
// not recognised here.
bool IsPrinterCommand(const QString& line) {
  for (const char* m : {".LOGO1", ".DESC1", ".LOGO2", ".DESC2", ".DESC3", ".CUT", ".BARCO"})
    if (line.contains(QLatin1String(m))) return true;
  return false;
}

// Ignores case, as WithSizeCodes does, so paper and printer treat the same codes.
QString WithoutSizeCodes(QString line) {
  for (const char* code : {".R2C2", ".R2C1", ".R1C2", ".R1C1"}) line.remove(QLatin1String(code), Qt::CaseInsensitive);
  return line;
}

// The size holds until the next GS !, so the page finishes in normal size and does not leave the
// printer enlarged for the next receipt.
QList<QByteArray> TestPagePieces() {
  return {Start(),
          Bytes({0x1D, 0x21, 0x12}) + Cp949::Encode(QStringLiteral("세로2배+가로2배확대")),
          kCrLf.repeated(2),
          Bytes({0x1D, 0x21, 0x02}) + Cp949::Encode(QStringLiteral("세로2배확대")),
          kCrLf.repeated(2),
          Bytes({0x1D, 0x21, 0x10}) + Cp949::Encode(QStringLiteral("가로2배확대")),
          kCrLf.repeated(2),
          Bytes({0x1D, 0x21, 0x00}) + Cp949::Encode(QStringLiteral("정상크기")),
          kCrLf.repeated(7),
          Bytes({0x1D, 0x56, 0x01})};
}

}  // namespace CashPrint
