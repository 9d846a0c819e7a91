/*
 * Reads, writes and deletes the related persons of one owner through a Dataset that the caller
 * owns. Open narrows the table to the owner's key and stands on its last record; Save and Delete
 * then act on the table's current record, so the caller must have positioned it first. Save takes
 * the field list from Fields and uses FieldCaption for the merge's messages. Database steps are
 * chained on DbResult: after a failure the following ones are skipped.
 */
#include "tools/related/RelatedPersons.h"

#include <QMap>

#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/dates/DateCheck.h"
#include "library/text/KoreanText.h"

namespace RelatedPersons {

namespace {
const QString kKeyField = QStringLiteral("SLREL01");
constexpr int kKeyWidth = 11;
}  // namespace

QStringList Fields() {
  return {QStringLiteral("SLREL03"), QStringLiteral("SLREL04"), QStringLiteral("SLREL02"), QStringLiteral("SLREL05"),
          QStringLiteral("SLREL06"), QStringLiteral("SLREL07"), QStringLiteral("SLREL12"), QStringLiteral("SLREL32"),
          QStringLiteral("SLREL33"), QStringLiteral("SLREL34"), QStringLiteral("SLREL36"), QStringLiteral("SLREL24"),
          QStringLiteral("SLREL25"), QStringLiteral("SLREL26"), QStringLiteral("SLREL22"), QStringLiteral("SLREL23"),
          QStringLiteral("SLREL27"), QStringLiteral("SLREL29")};
}

// Pads on the right and cuts at the width: "123" gets eight blanks, and a longer key loses what
// follows its eleventh character.
QString StoredKey(const QString& ownerKey) { return ownerKey.leftJustified(kKeyWidth, QLatin1Char(' '), true); }

DbResult Open(const QString& dataFolder, Dataset& table, const QString& ownerKey) {
  DbResult r = OpenSLRELTable(dataFolder, table, true, false);
  if (r) r = table.setOrder(kKeyField);
  // The whole key on both sides: "123 " never takes "123C".
  const QString key = StoredKey(ownerKey);
  // The same key as lower and upper bound leaves only records equal to it. The order must be set
  // first, because the bounds apply to that index.
  if (r) r = table.setScope(key, key);
  if (r) r = table.last();
  // A failure at whichever step closes the table, so the caller never gets one that is open but
  // not limited to the owner.
  if (!r) table.close();
  return r;
}

// A table that is not open counts as empty.
qint64 Count(Dataset& table) { return table.isOpen() ? table.countVisible() : 0; }

QString DeletedElsewhereText() { return QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다."); }

QString FieldCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("SLREL02"), QStringLiteral("구분일자")},   {QStringLiteral("SLREL03"), QStringLiteral("고객성명")},
      {QStringLiteral("SLREL04"), QStringLiteral("고객정보")},   {QStringLiteral("SLREL05"), QStringLiteral("주민번호")},
      {QStringLiteral("SLREL06"), QStringLiteral("참고사항1")},  {QStringLiteral("SLREL07"), QStringLiteral("참고사항2")},
      {QStringLiteral("SLREL12"), QStringLiteral("휴대폰번호")}, {QStringLiteral("SLREL32"), QStringLiteral("자택주소(시,구,동)")},
      {QStringLiteral("SLREL33"), QStringLiteral("자택주소(번지,호)")}, {QStringLiteral("SLREL34"), QStringLiteral("자택전화1")},
      {QStringLiteral("SLREL36"), QStringLiteral("자택전화2")},  {QStringLiteral("SLREL24"), QStringLiteral("직장상호")},
      {QStringLiteral("SLREL25"), QStringLiteral("직장부서")},   {QStringLiteral("SLREL26"), QStringLiteral("직책")},
      {QStringLiteral("SLREL22"), QStringLiteral("직장주소(시,구,동)")}, {QStringLiteral("SLREL23"), QStringLiteral("직장(번지,호)")},
      {QStringLiteral("SLREL27"), QStringLiteral("직장전화1")},  {QStringLiteral("SLREL29"), QStringLiteral("직장전화2")}};
  // A field without a caption is shown under its own name.
  return captions.value(field, field);
}

// SLREL02 is the one date checked; *field is set only when there is a problem, and may be null.
QString DateProblem(const QMap<QString, QString>& values, QString* field) {
  const QString f = QStringLiteral("SLREL02");
  const QString problem = xDateProblem(FieldCaption(f), values.value(f));
  if (!problem.isEmpty() && field) *field = f;
  return problem;
}

DbResult Save(Dataset& table, bool isNew, const QString& ownerKey, const QMap<QString, QString>& values,
              RecordMerge* read, const MergeAsk& ask) {
  static const QStringList phones{QStringLiteral("SLREL12"), QStringLiteral("SLREL27"), QStringLiteral("SLREL29"),
                                  QStringLiteral("SLREL34"), QStringLiteral("SLREL36")};
  // Shared by both paths below: run directly on a new record, handed to xWriteMerged for a change.
  // It stops at the first field that fails and returns that error.
  const auto assign = [&](Dataset& t) {
    DbResult r = t.setText(kKeyField, ownerKey);
    for (const QString& f : Fields()) {
      if (!r) break;
      // A field absent from `values` gives an empty text here, which clears it in the record.
      const QString v = values.value(f);
      r = t.setText(f, phones.contains(f) ? xPhoneStored(v) : v);
    }
    return r;
  };
  EditScope scope;
  DbResult r;
  if (isNew) {
    r = table.appendBlank();
    // Nothing was appended yet, so there is nothing to cancel or unlock.
    if (!r) return r;
    scope.keepAppended(table);
    r = assign(table);
    if (r) r = table.unlockRecord();
    if (r) r = table.commit();
  } else {
    RecordMerge whole;
    // Without `read` an empty RecordMerge takes its place.
    r = xWriteMerged(table, read ? *read : whole, assign, ask, FieldCaption,
                     DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."), &scope);
  }
  if (!r) {
    // Drops the pending values and releases a lock still held, so that other PCs are not kept from
    // the record. The results of both calls are not stored in r, so the caller gets the first
    // error.
    table.cancel();
    if (table.isLocked()) table.unlockRecord();
    return r;
  }
  scope.commit();
  return r;
}

DbResult Delete(Dataset& table) {
  DbResult r = table.deleteRecord();
  if (r) r = table.commit();
  return r;
}

// WithAreaCode("031", "0532-5551234") gives "031-5551234"; a telephone of five characters or fewer
// leaves just "031-".
QString WithAreaCode(const QString& ddd, const QString& phone) { return ddd + QLatin1Char('-') + phone.mid(5); }

}  // namespace RelatedPersons
