/*
 * Turns entry values, import rows and report ranges into records and filters of the SLMODEL table,
 * and keeps the shop's captions in an INI file. The entry window and ImportRow both write through
 * Save, which rebuilds the search text in SLMODEL66 from the fields it has just stored. Sort
 * orders are numbers from 1 to 8 for callers and settings but tag names for the table; OrderTag
 * and OrderNo translate between them over one array.
 */
#include "tools/serials/SerialRegister.h"

#include <QMap>

#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/dates/DateCheck.h"
#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"

namespace SerialRegister {

namespace {

const QString kSearchField = QStringLiteral("SLMODEL66");
const QString kFirst = QStringLiteral("SLMODEL01");
const QString kSection = QStringLiteral("FORM");

// Pads to two digits: F(4) gives "SLMODEL04".
QString F(int n) { return QStringLiteral("SLMODEL%1").arg(n, 2, 10, QLatin1Char('0')); }

// An entry's index plus one is the order number stored under SORT, so moving or inserting entries
// would change what saved settings mean.
const char* const kTags[] = {"SLMODEL01", "SLMODEL03", "SLMODEL04", "SLMODEL05",
                             "SLMODEL06", "SLMODEL09", "SLMODEL07", "SLMODEL66"};

}  // namespace

QStringList GridFields() {
  return {F(1), F(2), F(3), F(4), F(5), F(6), F(9), F(7), F(8)};
}

QStringList EntryFields() {
  QStringList f;
  for (int i = 1; i <= 9; ++i) f << F(i);
  return f;
}

QString OrderTag(int orderNo) {
  // A SORT setting that is not a number becomes 0 through toInt and so falls back to the first
  // serial.
  if (orderNo < 1 || orderNo > 8) return kFirst;
  return QLatin1String(kTags[orderNo - 1]);
}

int OrderNo(const QString& tag) {
  for (int i = 0; i < 8; ++i)
    if (tag.compare(QLatin1String(kTags[i]), Qt::CaseInsensitive) == 0) return i + 1;
  return 1;
}

QString SearchKey(const QString& typed) {
  QString out = typed;
  // Only the space character is taken out; tabs and other white space stay.
  out.remove(QLatin1Char(' '));
  return out;
}

QString SearchText(const Dataset& table) {
  QString text;
  for (int n : {1, 4, 5, 6, 8, 9}) text += table.raw(F(n));
  // The blanks go before the cut, so they use up none of the 170 bytes.
  return Cp949::LeftBytes(SearchKey(text), 170);
}

// "123" becomes seven blanks and "123". A code longer than ten characters is not cut.
QString DealerCode(const QString& code) { return code.trimmed().rightJustified(10, QLatin1Char(' ')); }

QString CompanyFilter(const QString& companyNo) {
  return QStringLiteral("SLMODEL07 = %1").arg(xQuote(companyNo));
}

DbResult Open(const QString& dataFolder, Dataset& table, int orderNo, bool commit) {
  DbResult r = OpenSLMODELTable(dataFolder, table, commit, false);
  if (r) r = table.setOrder(OrderTag(orderNo));
  // A table whose order cannot be set is closed again, so callers may take isOpen() as the sign of
  // success.
  if (!r) table.close();
  return r;
}

QString FieldCaption(const QString& field) {
  const int model = QStringList{QStringLiteral("SLMODEL04"), QStringLiteral("SLMODEL05"), QStringLiteral("SLMODEL06")}
                        .indexOf(field);
  // Reads the INI file on each call, so a caption changed in the settings shows in the next
  // message.
  if (model >= 0) return ReadCaptions().Title(model).trimmed();
  static const QMap<QString, QString> captions{
      {QStringLiteral("SLMODEL01"), QStringLiteral("일련번호(부터)")}, {QStringLiteral("SLMODEL02"), QStringLiteral("일련번호(까지)")},
      {QStringLiteral("SLMODEL03"), QStringLiteral("출고일자")},       {QStringLiteral("SLMODEL07"), QStringLiteral("판매점코드")},
      {QStringLiteral("SLMODEL08"), QStringLiteral("판 매 점")},       {QStringLiteral("SLMODEL09"), QStringLiteral("맵시리얼")}};
  // A field without a caption is named by its own field name.
  return captions.value(field, field);
}

QString DateProblem(const QMap<QString, QString>& values) {
  return xDateProblem(FieldCaption(QStringLiteral("SLMODEL03")), values.value(QStringLiteral("SLMODEL03")));
}

DbResult Save(Dataset& table, bool isNew, const QMap<QString, QString>& values, RecordMerge* read,
              const MergeAsk& ask) {
  // Stops at the first field that fails. A field missing from `values` is written as empty, so
  // callers must pass all nine. The search text comes last because it is read back from the record
  // the loop has just filled.
  const auto assign = [&values](Dataset& t) {
    DbResult r;
    for (const QString& f : EntryFields()) {
      if (!r) break;
      r = t.setText(f, values.value(f));
    }
    if (r) r = t.setText(kSearchField, SearchText(t));
    return r;
  };
  EditScope scope;
  DbResult r;
  if (isNew) {
    r = table.appendBlank();
    if (!r) return r;
    scope.keepAppended(table);
    r = assign(table);
    if (r) r = table.unlockRecord();
    if (r) r = table.commit();
  } else {
    RecordMerge whole;
    // Without `read`, as when an import overwrites a record, an empty merge is used.
    RecordMerge& merge = read ? *read : whole;
    // The search text follows the merged record.
    merge.setDerived({kSearchField}, [&table] { return table.setText(kSearchField, SearchText(table)); });
    r = xWriteMerged(table, merge, assign, ask, FieldCaption,
                     QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다. 저장하지 않았습니다."), &scope);
  }
  // A failed write is dropped and a lock still held is released. This return also leaves out
  // scope.commit(), which only a successful write may reach.
  if (!r) {
    table.cancel();
    if (table.isLocked()) table.unlockRecord();
    return r;
  }
  scope.commit();
  return r;
}

DbResult Delete(Dataset& table) {
  DbResult r = table.deleteRecord();
  // The commit is tried only when the record was marked deleted.
  if (r) r = table.commit();
  return r;
}

QString Captions::Label(int i) const {
  static const char* const kDefault[] = {"*모 델 명", "*제품사양", "*수 입 원"};
  // With own[i] off the fixed caption is used and text[i] is ignored, even if the file holds a
  // text for it.
  return own[i] ? QStringLiteral("*") + text[i] : QString::fromUtf8(kDefault[i]);
}

QString Captions::Title(int i) const {
  static const char* const kDefault[] = {"모 델 명", "제품사양", "수 입 원"};
  return own[i] ? text[i] : QString::fromUtf8(kDefault[i]);
}

QString SettingsFile() { return xLocalSettingsFile(QStringLiteral("SLMODEL.INI")); }

Captions ReadCaptions() {
  xEnsureLocalSettingsFolder();
  IniFile ini(SettingsFile());
  Captions c;
  for (int i = 0; i < 3; ++i) {
    // Index 0 to 2 stands for field 4 to 6, so the model's keys are CHK04, FLD04 and ENG04.
    // WriteCaptions must build the same names.
    const QString n = QString::number(i + 4).rightJustified(2, QLatin1Char('0'));
    c.own[i] = ini.readString(kSection, QStringLiteral("CHK") + n, QStringLiteral("N")) == QLatin1String("Y");
    // A missing key keeps the struct's initial text, which is passed as the default.
    c.text[i] = ini.readString(kSection, QStringLiteral("FLD") + n, c.text[i]);
    c.english[i] = ini.readString(kSection, QStringLiteral("ENG") + n, QStringLiteral("N")) == QLatin1String("Y");
  }
  return c;
}

bool WriteCaptions(const Captions& c, QString* error) {
  xEnsureLocalSettingsFolder();
  QList<IniFile::Entry> entries;
  auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 4).rightJustified(2, QLatin1Char('0'));
    entries.append({kSection, QStringLiteral("CHK") + n, yn(c.own[i])});
    entries.append({kSection, QStringLiteral("FLD") + n, c.text[i]});
    entries.append({kSection, QStringLiteral("ENG") + n, yn(c.english[i])});
  }
  return IniFile(SettingsFile()).writeEntries(entries, error);
}

void ImportRow(Dataset& t, const QString& mode, const QStringList& cells, QString* code, QString* reason) {
  // value() gives an empty string past the end of the row, so short rows need no length check.
  const QString first = cells.value(0).trimmed();
  if (first.isEmpty()) {
    *code = QStringLiteral("E");
    return;
  }
  // The seek runs in the current order, which must therefore be the first serial's. The table is
  // left in this order afterwards.
  t.setOrder(kFirst);
  bool found = false;
  // The whole serial: "A-1" never finds "A-10".
  const DbResult sought = t.seekExact(first, &found);
  if (!sought) {
    *code = QStringLiteral("R");
    *reason = sought.message;
    return;
  }
  // Any mode but "over" refuses a serial already stored. If a sheet holds "A-1" twice, "init"
  // writes the first row and reports the second as "D", while "over" lets the second replace the
  // first.
  if (found && mode != QStringLiteral("over")) {
    *code = QStringLiteral("D");
    return;
  }
  QMap<QString, QString> v;
  v[F(1)] = first;
  v[F(2)] = cells.value(1).trimmed();
  v[F(3)] = xNormalizeDate(cells.value(2));
  v[F(4)] = cells.value(3).trimmed();
  v[F(5)] = cells.value(4).trimmed();
  v[F(6)] = cells.value(5).trimmed();
  // From here the sheet's order leaves the field numbers: cell 6 is SLMODEL09, cells 7 and 8 are
  // SLMODEL07 and SLMODEL08.
  v[F(9)] = cells.value(6).trimmed();
  v[F(7)] = DealerCode(cells.value(7));
  v[F(8)] = cells.value(8).trimmed();
  // When the serial was found, the seek has made that record current, and Save overwrites it.
  const DbResult r = Save(t, !found, v);
  if (!r) {
    *code = QStringLiteral("R");
    *reason = r.message;
    return;
  }
  *code = QStringLiteral("N");
}

QString RangeFilter(int kind, const QString& from, const QString& to) {
  switch (kind) {
    case 1: return QStringLiteral("( SLMODEL03 = %1 )").arg(xQuote(from));
    // The first seven characters of "2024.03.15" are "2024.03", the form in which `from` must
    // come.
    case 2: return QStringLiteral("( substr(SLMODEL03,1,7) = %1 )").arg(xQuote(from));
    // Both ends belong to the period. Comparing as text follows the calendar because the year
    // comes first and the parts have a fixed width.
    case 3: return QStringLiteral("( SLMODEL03 >= %1 .and. SLMODEL03 <= %2 )").arg(xQuote(from), xQuote(to));
    default: return QString();
  }
}

// Each result ends with the bracket that the caller's title has opened.
QString RangeTitle(int kind, const QString& from, const QString& to) {
  switch (kind) {
    case 1: return QStringLiteral(", 일별:") + from + QStringLiteral(" )");
    case 2: return QStringLiteral(", 월별:") + from + QStringLiteral(" )");
    case 3: return QStringLiteral(", 기간별:") + from + QStringLiteral(" ~ ") + to + QStringLiteral(" )");
    default: return QStringLiteral(" )");
  }
}

}  // namespace SerialRegister
