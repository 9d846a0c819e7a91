/*
 * Turns a consultation's fields, search inputs and saved criteria into filter expressions, and
 * adds, overwrites or deletes consultations through the Dataset its caller hands in. The functions
 * keep no state between calls; the criteria live in SLFRONT.INI and the current record, order and
 * lock live in the Dataset. Writing paths carry a DbResult along, so the first failure skips the
 * remaining steps and leads to the undo or unlock. Typed text for the combined search is stripped
 * exactly as the stored search text was, so the two rules must change together.
 */
#include "tools/front/SLFrontLogic.h"

#include <QDir>

#include "library/data/Dataset.h"
#include "library/dates/DateCheck.h"
#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace {

QString WithoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

QString WithoutBlanksAndDashes(QString text) {
  return text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
}

// Both ends are inclusive. Passing the three values to one arg() call fills the places in a single
// pass, so a "%1" typed by the user is not expanded again; Equals and Contains rely on this too.
QString DateRange(const QString& field, const QString& from, const QString& to) {
  return QStringLiteral(" .and. ( %1 >= %2 ) .and. ( %1 <= %3)").arg(field, xQuote(from), xQuote(to));
}

QString Equals(const QString& field, const QString& text) {
  return QStringLiteral(" .and. ( %1 = %2 )").arg(field, xQuote(text.trimmed()));
}

// With the $ operator the text looked for stands on the left and the field on the right, hence the
// reversed arguments. For field SLFRONT05 and text " 123 " the quoted "123" comes first, then $
// SLFRONT05.
QString Contains(const QString& field, const QString& text) {
  return QStringLiteral(" .and. ( %1 $ %2 )").arg(xQuote(text.trimmed()), field);
}

const QString kSection = QStringLiteral("SLFront");

}  // namespace

// xSLFrontImportRow reads its cells by position in this same order (cell 3 is SLFRONT10, cell 17
// is SLFRONT88), so moving an entry here means moving the index there.
const SLFrontColumn kSLFrontSheetColumns[18] = {
    {"SLFRONT01", "상담일자"},  {"SLFRONT02", "상담시간"},  {"SLFRONT03", "상 담 자"},  {"SLFRONT10", "고객번호"},
    {"SLFRONT04", "고객정보"},  {"SLFRONT05", "전화번호"},  {"SLFRONT12", "휴 대 폰"},  {"SLFRONT06", "상담제목"},
    {"SLFRONT11", "기타사항1"}, {"SLFRONT13", "기타사항2"}, {"SLFRONT14", "기타사항3"}, {"SLFRONT15", "기타사항4"},
    {"SLFRONT16", "기타사항5"}, {"SLFRONT07", "처리일자"},  {"SLFRONT08", "처리시간"},  {"SLFRONT09", "처 리 자"},
    {"SLFRONT77", "구분"},      {"SLFRONT88", "상담내용"},
};

// The comma keeps the end of the telephone and the start of the mobile from reading as one number.
// "김 철수", "문의", "02-123" and "010-45" give "김철수문의02123,01045".
QString xSLFrontSearchText(const QString& customer, const QString& subject, const QString& phone,
                           const QString& mobile) {
  return WithoutBlanksAndDashes(customer + subject + phone + QLatin1Char(',') + mobile);
}

int xSLFrontWidth(const QString& stored) {
  bool ok = false;
  const int width = stored.trimmed().toInt(&ok);
  // Empty text, non-numeric text and numbers too large for an int all fail the conversion and take
  // the minimum; "1100" stays 1100 and "2000" becomes 1154.
  if (!ok || width < kSLFrontMinWidth) return kSLFrontMinWidth;
  return width > kSLFrontMaxWidth ? kSLFrontMaxWidth : width;
}

SLFrontPhones xSLFrontPresetPhones(const QString& preset) {
  SLFrontPhones out;
  // Set before the test so that a telephone preset, or an empty one, leaves "01" in the mobile; a
  // mobile preset replaces it whole.
  out.mobile = QStringLiteral("01");
  if (preset.left(2) == QLatin1String("01"))
    out.mobile = preset;
  else
    out.phone = preset;
  return out;
}

QString xSLFrontSeekText(SLFrontSeekScope scope, const QString& typed) {
  switch (scope) {
    case SLFrontSeekScope::Info:
      return WithoutBlanksAndDashes(typed);
    case SLFrontSeekScope::Date:
      return typed.trimmed();
    case SLFrontSeekScope::Consultant:
    case SLFrontSeekScope::Memo:
      return WithoutBlanks(typed);
  }
  return typed;
}

QString xSLFrontSeekQuery(SLFrontSeekScope scope, const QString& typed, qint64 outerCount,
                          const QString& outerFilter) {
  // Indexed by the enum's numeric value, so the order must follow SLFrontSeekScope and a new scope
  // needs an entry here.
  static const char* const kFields[] = {"SLFRONT65", "SLFRONT01", "SLFRONT03", "SLFRONT88"};
  QString query = QStringLiteral("%1 $ %2").arg(xQuote(xSLFrontSeekText(scope, typed)),
                                                QLatin1String(kFields[static_cast<int>(scope)]));
  // The filter is joined as it stands, so a caller passing a non-zero count must also pass a
  // non-empty expression, or the query would end in ".and.".
  if (outerCount != 0) query += QStringLiteral(" .and. ") + outerFilter;
  return query;
}

QString xSLFrontScopeExpression(const SLFrontCriteria& c) {
  // A neutral start lets each condition open with " .and. " without knowing whether it is the
  // first. With only the telephone ticked, ".T. .and. ( ... )" loses its first 9 characters (3 for
  // ".T.", 6 for " .and.") and leaves " ( ... )".
  QString e = QStringLiteral(".T.");
  if (c.date) e += DateRange(QStringLiteral("SLFRONT01"), c.dateFrom, c.dateTo);
  if (c.consultant) e += Equals(QStringLiteral("SLFRONT03"), c.consultantText);
  if (c.customer) e += Contains(QStringLiteral("SLFRONT04"), c.customerText);
  if (c.phone) e += Contains(QStringLiteral("SLFRONT05"), c.phoneText);
  if (c.subject) e += Contains(QStringLiteral("SLFRONT06"), c.subjectText);
  if (c.note1) e += Contains(QStringLiteral("SLFRONT11"), c.note1Text);
  if (c.memo) e += Contains(QStringLiteral("SLFRONT88"), c.memoText);
  if (c.handled) e += DateRange(QStringLiteral("SLFRONT07"), c.handledFrom, c.handledTo);
  if (c.handler) e += Equals(QStringLiteral("SLFRONT09"), c.handlerText);
  // ".T. .and." goes; the blank before the first condition stays.
  if (e.size() > 3) e = e.mid(9);
  return e;
}

QString xSLFrontIniFile() {
  // The folder has to exist before the path is used, since both reading and writing the criteria
  // go through here.
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(QStringLiteral("SLFRONT.INI"));
}

// The digits in a key are those of the field it filters: CF holds the tick, FF the text or range
// start, TF the range end. The writer below uses the same keys.
SLFrontCriteria xReadSLFrontCriteria() {
  IniFile ini(xSLFrontIniFile());
  const auto on = [&](const char* key) {
    // Only an exact "Y" counts as ticked; a missing key falls back to "N". A missing text reads as
    // "_", not as empty.
    return ini.readString(kSection, QLatin1String(key), QStringLiteral("N")) == QLatin1String("Y");
  };
  const auto text = [&](const char* key) { return ini.readString(kSection, QLatin1String(key), QStringLiteral("_")); };
  SLFrontCriteria c;
  c.date = on("CF01"), c.dateFrom = text("FF01"), c.dateTo = text("TF01");
  c.consultant = on("CF03"), c.consultantText = text("FF03");
  c.customer = on("CF04"), c.customerText = text("FF04");
  c.phone = on("CF05"), c.phoneText = text("FF05");
  c.subject = on("CF06"), c.subjectText = text("FF06");
  c.note1 = on("CF11"), c.note1Text = text("FF11");
  c.memo = on("CF88"), c.memoText = text("FF88");
  c.handled = on("CF07"), c.handledFrom = text("FF07"), c.handledTo = text("TF07");
  c.handler = on("CF09"), c.handlerText = text("FF09");
  return c;
}

bool xWriteSLFrontCriteria(const SLFrontCriteria& c, QString* error) {
  IniFile ini(xSLFrontIniFile());
  bool ok = true;
  const auto put = [&](const char* key, const QString& value) {
    // After one failed write the remaining keys are skipped, so *error keeps the first failure.
    // Keys already written stay changed.
    if (ok) ok = ini.writeString(kSection, QLatin1String(key), value, error);
  };
  const auto flag = [&](const char* key, bool on) { put(key, on ? QStringLiteral("Y") : QStringLiteral("N")); };
  flag("CF01", c.date), put("FF01", c.dateFrom), put("TF01", c.dateTo);
  flag("CF03", c.consultant), put("FF03", c.consultantText.trimmed());
  flag("CF04", c.customer), put("FF04", c.customerText.trimmed());
  flag("CF05", c.phone), put("FF05", c.phoneText.trimmed());
  flag("CF06", c.subject), put("FF06", c.subjectText.trimmed());
  flag("CF11", c.note1), put("FF11", c.note1Text.trimmed());
  flag("CF88", c.memo), put("FF88", c.memoText.trimmed());
  flag("CF07", c.handled), put("FF07", c.handledFrom), put("TF07", c.handledTo);
  flag("CF09", c.handler), put("FF09", c.handlerText.trimmed());
  return ok;
}

DbResult xSLFrontBulkDelete(Dataset& table, const QString& start, const QString& end, int* deleted) {
  if (deleted) *deleted = 0;
  const QString from = start.trimmed();
  // Dates are compared as text in the loop below, so both ends must be in the same form as the
  // stored SLFRONT01.
  const QString to = xIsEmpty(end) ? from : end.trimmed();
  // An empty start deletes nothing and still counts as success, even when an end was given.
  if (xIsEmpty(from)) return DbResult::Ok();
  const int savedOrder = table.order();
  // The loop stops at the first date out of range, which is only right while the records run in
  // date order.
  DbResult r = table.setOrder(QStringLiteral("SLFRONT01"));
  if (!r) return r;
  bool found = false;
  r = table.seek(from, &found);  // stands on the first date on or after the start
  while (r && !table.eof()) {
    const QString date = table.text(QStringLiteral("SLFRONT01"));
    if (date < from || date > to) break;
    if (!(r = table.lockRecord())) break;
    r = table.deleteRecord();
    // Unlocked before the deletion's result is looked at, so a failed delete leaves no lock
    // behind. A record is counted only once its commit succeeds.
    table.unlockRecord();
    if (!r || !(r = table.commit())) break;
    if (deleted) ++*deleted;
    r = table.next();
  }
  // The order is put back after a failure as well, but an error from the loop takes precedence
  // over one from restoring.
  const DbResult restored = table.setOrder(savedOrder);
  return r ? restored : r;
}

namespace {

// A quoted time such as "09:30" with its opening quote mark yields the five characters after the
// mark, 09:30; other cells pass unchanged.
QString TimeCell(const QString& cell) {
  return cell.startsWith(QLatin1Char('"')) ? cell.mid(1, 5) : cell;
}

// Text that already holds a CR LF is left alone, because replacing its LF would double the CR.
QString MemoCell(QString text) {
  if (!text.contains(QStringLiteral("\r\n"))) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

}  // namespace

QString xSLFrontImportRow(Dataset& table, const QString& mode, const QStringList& given, QString* reason) {
  // Short rows are filled with empty cells up to 18, so the fixed indexes below are always valid.
  QStringList cells = given;
  while (cells.size() < 18) cells << QString();
  cells[1] = TimeCell(cells[1]);
  cells[14] = TimeCell(cells[14]);
  if (xIsEmpty(cells[0] + cells[1])) return QStringLiteral("E");

  // The identity as it will be stored: every part padded to its field's
  // width, so "김" never finds "김철수" and a short time never finds a longer.
  const QString date = xNormalizeDate(cells[0].trimmed());
  // The widths 10, 5 and 10 make a 25-character key and must match the index parts of SLFRONT01.
  // The table remains in that order when the function returns.
  const QString key = xPadRight(date.trimmed(), 10) + xPadRight(cells[1].trimmed(), 5) +
                      xPadRight(cells[2].trimmed(), 10);
  DbResult r = table.setOrder(QStringLiteral("SLFRONT01"));
  bool found = false;
  if (r) r = table.seekExact(key, &found);
  if (!r) {
    if (reason) *reason = r.message;
    return QStringLiteral("R");
  }
  if (found && mode != QLatin1String("over")) return QStringLiteral("D");
  // An existing record is locked for overwriting, a new one is appended blank; from here on both
  // are filled by the same steps.
  r = found ? table.lockRecord() : table.appendBlank();
  // Once r has failed the later calls do nothing, so r still holds the first error when *reason is
  // filled.
  const auto set = [&](const char* field, const QString& value) {
    if (r) r = table.setText(QLatin1String(field), value);
  };
  set("SLFRONT01", xNormalizeDate(cells[0]));
  set("SLFRONT02", cells[1]);
  set("SLFRONT03", cells[2].trimmed());
  set("SLFRONT10", xPadLeft(cells[3].trimmed(), 10));
  set("SLFRONT04", cells[4].trimmed());
  set("SLFRONT05", xPhoneFormat(cells[5]));
  set("SLFRONT12", xPhoneFormat(cells[6]));
  set("SLFRONT06", cells[7].trimmed());
  set("SLFRONT11", cells[8].trimmed());
  set("SLFRONT13", cells[9].trimmed());
  set("SLFRONT14", cells[10].trimmed());
  set("SLFRONT15", cells[11].trimmed());
  set("SLFRONT16", cells[12].trimmed());
  set("SLFRONT07", xNormalizeDate(cells[13]));
  set("SLFRONT08", cells[14]);
  set("SLFRONT09", cells[15].trimmed());
  set("SLFRONT77", cells[16].trimmed());
  if (r) r = table.setMemo(QStringLiteral("SLFRONT88"), MemoCell(cells[17]));
  // Cancelling drops the pending field values, but an appended record would remain as a blank one,
  // so it is deleted while still locked. An existing record is only cancelled.
  if (!r) {
    table.cancel();
    if (!found && table.isLocked() && table.deleteRecord()) table.commit();  // no half-written record stays
  }
  table.unlockRecord();
  if (r) r = table.commit();
  if (!r) {
    if (reason) *reason = r.message;
    return QStringLiteral("R");
  }
  return QStringLiteral("N");
}

QString xSLFrontDeletedText() { return QStringLiteral("이 상담자료는 다른 곳에서 삭제되었습니다."); }

// Fields outside the sheet, such as SLFRONT65, come back as their own name.
QString xSLFrontCaption(const QString& field) {
  for (const SLFrontColumn& c : kSLFrontSheetColumns)
    if (field == QLatin1String(c.field)) return QString::fromUtf8(c.caption);
  return field;
}

QString xSLFrontEntryProblem(const SLFrontEntry& entry, QString* field) {
  // Checked in this order, and the first problem ends the search. *field is left untouched when
  // there is none, so callers should test the returned text.
  for (const char* f : {"SLFRONT01", "SLFRONT02", "SLFRONT07", "SLFRONT08"}) {
    const QString name = QLatin1String(f);
    const bool time = name == QLatin1String("SLFRONT02") || name == QLatin1String("SLFRONT08");
    const QString text = entry.texts.value(name);
    const QString problem = time ? xTimeProblem(xSLFrontCaption(name), text) : xDateProblem(xSLFrontCaption(name), text);
    if (!problem.isEmpty()) {
      if (field) *field = name;
      return problem;
    }
  }
  return {};
}

namespace {

// Writes into the current record without committing; the caller must have it appended or locked,
// and handles undo.
DbResult WriteEntry(Dataset& t, const SLFrontEntry& entry) {
  DbResult r;
  for (auto it = entry.texts.begin(); it != entry.texts.end() && r; ++it) {
    const bool phone = it.key() == QLatin1String("SLFRONT05") || it.key() == QLatin1String("SLFRONT12");
    r = t.setText(it.key(), phone ? xPhoneStored(it.value()) : it.value());
  }
  if (r) r = t.setText(QStringLiteral("SLFRONT77"), entry.done ? QStringLiteral("완료") : QString());
  if (r) r = t.setText(QStringLiteral("SLFRONT99"), QStringLiteral("good"));
  // The memo is copied first because replace() changes its string in place and the entry is const.
  if (r) r = t.setMemo(QStringLiteral("SLFRONT88"), QString(entry.memo).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  return r;
}

// Reads the four fields back from the record, not from the entry, so it must run after they are
// written. In a merge that lets the text include values kept from another PC.
DbResult WriteSearchText(Dataset& t) {
  return t.setText(QStringLiteral("SLFRONT65"),
                   xSLFrontSearchText(t.raw(QStringLiteral("SLFRONT04")), t.raw(QStringLiteral("SLFRONT06")),
                                      t.raw(QStringLiteral("SLFRONT05")), t.raw(QStringLiteral("SLFRONT12"))));
}

}  // namespace

DbResult xSLFrontSave(Dataset& t, const SLFrontEntry& entry, bool isNew, RecordMerge& read, const MergeAsk& ask) {
  // A new record has nothing to merge with, so read and ask are not used on this path.
  if (isNew) {
    DbResult r = t.appendBlank();
    if (r) r = WriteEntry(t, entry);
    if (r) r = WriteSearchText(t);
    if (r) r = t.unlockRecord();
    if (r) r = t.commit();
    if (!r) {
      t.cancel();
      if (t.isLocked()) t.unlockRecord();
    }
    return r;
  }
  // SLFRONT65 is registered as derived so that it is rebuilt from the record's fields and not
  // treated as something the user typed. The callback holds t by reference, so the dataset must
  // outlive its use through read.
  read.setDerived({QStringLiteral("SLFRONT65")}, [&t] { return WriteSearchText(t); });
  return xWriteMerged(
      t, read, [&entry](Dataset& ds) { return WriteEntry(ds, entry); }, ask, xSLFrontCaption,
      xSLFrontDeletedText() + QStringLiteral(" 저장하지 않았습니다."));
}
