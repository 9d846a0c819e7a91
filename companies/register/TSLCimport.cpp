/*
 * Turns one spreadsheet row into one company record. Execute hands this object to the import
 * runner, and ImportRow handles a row: it checks the number, takes the numbering lock, converts
 * the cells as kSheetColumns directs, builds two search texts and writes everything in one call.
 * Values are collected first, so a row refused by a check has written nothing. Table must be set
 * before either method is used.
 */
#include "companies/register/TSLCimport.h"

#include <QMap>

#include "companies/data/CompanySides.h"
#include "companies/data/CompanyTables.h"
#include "library/address/AddressText.h"
#include "library/dates/Dates.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace {

// Selects the conversion in ImportRow. Skip keeps a column's place in the sheet without storing
// it, so later columns stay aligned.
enum class Kind { Text, Date, Int, Phone, Address1, Address2, Skip };

struct Column {
  const char* field;
  const char* caption;
  Kind kind;
};

// Columns 2 to 34 (column 1 is the number).
const Column kSheetColumns[] = {
    {"SLM07", "구분일자", Kind::Date},     {"SLM04", "고객분류", Kind::Text},    {"SLM01", "업체명", Kind::Text},
    {"SLC08", "대표자명", Kind::Text},     {"SLM13", "휴대폰#1", Kind::Phone},   {"SLC18", "담당자명", Kind::Text},
    {"SLM12", "휴대폰#2", Kind::Phone},    {"SLC19", "직책", Kind::Text},        {"SLC06", "구분코드", Kind::Text},
    {"SLM18", "E-Mail", Kind::Text},       {"SLM40", "HomePage", Kind::Text},    {"SLC09", "개업일자", Kind::Text},
    {"SLC12", "년매출액", Kind::Int},      {"SLC13", "종업원수", Kind::Int},     {"SLC41", "기타사항(1)", Kind::Text},
    {"SLC43", "기타사항(2)", Kind::Text},  {"SLC42", "기타사항(3)", Kind::Text}, {"SLC44", "기타사항(4)", Kind::Text},
    {"SLM21", "사업우편", Kind::Text},     {"SLM22", "사업주소(1)", Kind::Address1},
    {"SLM23", "사업주소(2)", Kind::Address2}, {"SLM27", "사업전화", Kind::Phone}, {"SLM29", "사업전화2", Kind::Phone},
    {"SLM28", "사업팩스", Kind::Phone},    {"SLM31", "본사우편", Kind::Text},    {"SLM32", "본사주소(1)", Kind::Address1},
    {"SLM33", "본사주소(2)", Kind::Address2}, {"SLM34", "본사전화", Kind::Phone}, {"SLM36", "본사전화2", Kind::Phone},
    {"SLM35", "본사팩스", Kind::Phone},    {"", "메모", Kind::Skip},             {"SLM39", "D.M", Kind::Text},
    {"SLM49", "문자", Kind::Text},
};

// Removes plain spaces, and dashes on request; other kinds of white space stay.
QString Stripped(QString text, bool dashes) {
  text.remove(QLatin1Char(' '));
  if (dashes) text.remove(QLatin1Char('-'));
  return text;
}

// The stored (full-width) form of a value.
QString Full(const QString& text, int width) {
  // Widths count CP949 bytes, not characters. A two-syllable Hangul text takes 4 bytes, so a field
  // of width 10 gets 6 blanks.
  const qsizetype bytes = Cp949::ByteLength(text);
  return bytes >= width ? text : text + QString(width - bytes, QLatin1Char(' '));
}

}  // namespace

std::unique_ptr<NumberedImportStore> TSLCimport::MakeStore(std::unique_ptr<dbf::Table>* table,
                                                           NumberedTableOpener opener) {
  return MakeDbfNumberedImportStore(table, Companies::SharedNumberLock(), QStringLiteral("업체자료가 열려있지 않습니다."),
                                    QStringLiteral("다른 사용자가 사용중인 업체라 저장하지 못했습니다"),
                                    QStringLiteral("업체번호 '%1'은(는) 삭제된 업체의 번호라 쓸 수 없습니다"
                                                   "(그 업체의 메모, 그림, 사원, 거래내역이 이 번호로 남아 있습니다)"),
                                    std::move(opener), xStoreSidesOf(Companies::Registers(), QStringLiteral("업체번호")));
}

void TSLCimport::Execute(QWidget* parent) { xRunNumberedImport(parent, Table, kColumns, this); }

void TSLCimport::ImportRow(const QString& mode, const QStringList& given, RowAnswer& answer) {
  // Cutting and padding to kColumns makes every fixed cell index below valid for short and long
  // rows alike.
  QStringList cells = given.mid(0, kColumns);
  while (cells.size() < kColumns) cells.append(QString());
  const auto refuse = [&answer](const QString& reason) {
    answer.code = QStringLiteral("R");
    answer.reason = reason;
  };
  // Only the number and the date decide: a row with just a company name also counts as blank and
  // is answered "E", not refused.
  if (xIsEmpty(cells[0] + cells[1])) {
    answer.code = QStringLiteral("E");
    return;
  }
  const QString typedNumber = cells[0].trimmed();
  // A company without a number could never be found again by it, and in
  // "over" mode such rows would overwrite one another.
  if (typedNumber.isEmpty()) {
    refuse(QStringLiteral("업체번호가 없습니다"));
    return;
  }
  // The limit applies to CP949 bytes, so Hangul syllables count double.
  if (Cp949::Unmappable(typedNumber) >= 0 || Cp949::ByteLength(typedNumber) > Companies::kNumberWidth) {
    refuse(QStringLiteral("업체번호 '%1'은(는) 10자리를 넘거나 쓸 수 없는 문자가 있습니다").arg(typedNumber));
    return;
  }
  // The padded form is used for the lookups and for the write, so they all mean the same key.
  const QString number = xPadLeft(typedNumber, Companies::kNumberWidth);
  // Taken before the first lookup and held until the method returns, so that the number's state is
  // checked and the record written under one lock.
  const SheetOutcome locked = Table->lockNumbers();
  if (!locked.ok) {
    refuse(locked.message);
    return;
  }
  // Releases the lock on every return below. It is declared only after the lock succeeded, so a
  // failed attempt is not unlocked.
  struct Unlock {
    NumberedImportStore* table;
    ~Unlock() { table->unlockNumbers(); }
  } unlock{Table};
  // In any other mode a number already present goes on and its record is overwritten.
  if ((mode == QStringLiteral("skip") || mode == QStringLiteral("init")) && Table->contains(number)) {
    answer.code = QStringLiteral("D");
    return;
  }
  // Only a number not yet in the table has to be free to take; an existing one is being rewritten.
  if (!Table->contains(number)) {
    const SheetOutcome free = Table->mayTake(number);
    if (!free.ok) {
      refuse(free.message);
      return;
    }
  }

  // Columns 21/22 and 27/28: the two parts joined, then split after the
  // administrative words.
  const QString business = (cells[20].trimmed() + QLatin1Char(' ') + cells[21].trimmed()).trimmed();
  // The outer trim drops the joining blank when one part is empty. Both address fields are later
  // split from this joined text, so words can move from one part to the other.
  const QString head = (cells[26].trimmed() + QLatin1Char(' ') + cells[27].trimmed()).trimmed();

  ImportValues values;
  QMap<QString, QString> stored;
  for (int i = 1; i < kColumns; ++i) {
    // Cell 0 is the number and has no entry, so cell i is described by entry i - 1: cell 1 is
    // SLM07 and cell 20 is SLM22.
    const Column& col = kSheetColumns[i - 1];
    if (col.kind == Kind::Skip) continue;
    const QString field = QString::fromLatin1(col.field);
    const QString caption = QString::fromUtf8(col.caption);
    const QString& cell = cells[i];
    const int width = Table->fieldWidth(field);
    // A width of zero or less is taken to mean that the table lacks the field; the whole row is
    // refused.
    if (width <= 0) {
      refuse(QStringLiteral("업체자료에 %1(%2) 항목이 없습니다").arg(caption, field));
      return;
    }
    const bool headOffice = field == QLatin1String("SLM32") || field == QLatin1String("SLM33");
    QString text;
    switch (col.kind) {
      case Kind::Date:
        text = xNormalizeDate(cell);
        break;
      case Kind::Int:
        text = QString::number(xToInt64(cell));
        break;
      case Kind::Phone:
        text = xPhoneFormat(cell.trimmed());
        break;
      case Kind::Address1:
        text = xSplitAddress(headOffice ? head : business, 1);
        break;
      case Kind::Address2:
        text = xSplitAddress(headOffice ? head : business, 2);
        break;
      default:
        text = cell;
        break;
    }
    if (Cp949::Unmappable(text) >= 0) {
      refuse(QStringLiteral("%1에 저장할 수 없는 문자가 있습니다").arg(caption));
      return;
    }
    // Padding does not count as overflow: a 6-byte name followed by 6 blanks is 12 bytes, yet it
    // passes for width 10 and is cut to 10 below.
    if (Cp949::ByteLength(text.trimmed()) > width) {
      refuse(QStringLiteral("%1이(가) %2바이트를 넘습니다").arg(caption).arg(width));
      return;
    }
    if (Cp949::ByteLength(text) > width) text = Cp949::LeftBytes(text, width);  // trailing blanks only
    values.texts.append({field, text});
    // The padded copies serve only the search texts below; the record gets the unpadded text.
    stored.insert(field, Full(text, width));
  }

  const auto f = [&stored](const char* field) { return stored.value(QLatin1String(field)); };
  // The commas keep neighbouring telephone numbers from running together, and an empty number
  // still leaves its comma. 02-123-4567 with no head-office number becomes "021234567,," once
  // stripped.
  const QString names = f("SLM07") + f("SLM01") + f("SLC08") + f("SLC18") + f("SLM27") + QLatin1Char(',') +
                        f("SLM34") + QLatin1Char(',') + f("SLM12") + QLatin1Char(',') + f("SLM13") +
                        QLatin1Char(',') + f("SLM28") + QLatin1Char(',') + f("SLM35");
  const QString addresses = f("SLM22") + f("SLM23") + f("SLM32") + f("SLM33");
  const int nameWidth = Table->fieldWidth(QStringLiteral("SLM65"));
  const int addressWidth = Table->fieldWidth(QStringLiteral("SLM66"));
  // An overlong search text is cut to the field instead of refusing the row, and a table without
  // the search field is accepted.
  if (nameWidth > 0) values.texts.append({QStringLiteral("SLM65"), Cp949::LeftBytes(Stripped(names, true), nameWidth)});
  if (addressWidth > 0)
    values.texts.append({QStringLiteral("SLM66"), Cp949::LeftBytes(Stripped(addresses, false), addressWidth)});

  const SheetOutcome written = Table->write(number, values);
  if (!written.ok) {
    refuse(written.message);
    return;
  }
  // Given for new and overwritten companies alike.
  answer.code = QStringLiteral("N");
}
