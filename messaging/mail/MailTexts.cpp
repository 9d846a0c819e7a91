/*
 * Saves, reads and deletes stored message texts in a table whose field names are passed in. The
 * mail functions are thin wrappers that supply the SLMAIL names, while SaveStoredText and
 * CurrentStoredText do the work for any such table. Saving either appends a record or merges into
 * the current one, so the caller must have the table on the right record before a change or a
 * delete.
 */
#include "messaging/mail/MailTexts.h"

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"

DbResult StoreMailText(const QString& dataFolder, const QString& title, const QString& body) {
  Dataset table;
  DbResult r = OpenSLMAILTable(dataFolder, table, true, false);
  if (!r.ok) return r;
  return SaveMailText(table, true, {QString(), title, body});
}

namespace {
// titleOf stays unset here, so a mail title is a field of its own and is not worked out from the
// body.
const StoredTextFields kMailFields{QStringLiteral("MAILGRP"), QStringLiteral("MAILMSG"), QStringLiteral("MAILMEM")};
}  // namespace

DbResult SaveMailText(Dataset& table, bool add, const MailText& text, RecordMerge* read, const MergeAsk& ask) {
  return SaveStoredText(table, add, kMailFields, text, read, ask);
}

QString StoredTextDeletedText() { return QStringLiteral("이 문구는 다른 곳에서 삭제되었습니다."); }

DbResult SaveStoredText(Dataset& table, bool add, const StoredTextFields& fields, const MailText& text,
                        RecordMerge* read, const MergeAsk& ask) {
  // Text the table cannot hold is refused before a record is appended, so
  // no blank record is left behind.
  for (const QString& value : {text.group, text.title, text.body}) {
    const qsizetype bad = Cp949::Unmappable(value);
    if (bad >= 0)
      return DbResult::Fail(QStringLiteral("'%1'은(는) 저장할 수 없는 글자입니다. 이 글자를 고친 뒤 다시 저장하십시오.")
                                .arg(value.mid(bad, value.at(bad).isHighSurrogate() ? 2 : 1)));
  }
  // Shared by appending and changing. It stops at the first field that fails, and that result
  // decides whether the record is committed.
  const auto write = [&](Dataset& table) {
    DbResult r = table.setText(fields.group, text.group);
    if (r.ok) r = table.setText(fields.title, text.title);
    if (r.ok) r = table.setMemo(fields.body, text.body);
    return r;
  };
  if (!add) {
    if (table.eof()) return DbResult::Fail(QStringLiteral("수정할 자료가 없습니다."));
    RecordMerge whole;
    // Without a merge from the caller, an empty one made here is used, so it holds no earlier
    // reading of the record.
    RecordMerge& merge = read ? *read : whole;
    // A title made from the body must follow the merged body. Merged as a field of its own, it
    // could end up describing text that was not kept.
    if (fields.titleOf)
      merge.setDerived({fields.title}, [&table, &fields] {
        return table.setText(fields.title, fields.titleOf(table.memo(fields.body)));
      });
    const auto caption = [&fields](const QString& field) {
      return field == fields.group   ? QStringLiteral("메시지 그룹")
             : field == fields.title ? QStringLiteral("메시지 제목")
             : field == fields.body  ? QStringLiteral("메시지 내용")
                                     : field;
    };
    return xWriteMerged(table, merge, write, ask, caption, StoredTextDeletedText() + QStringLiteral(" 저장하지 않았습니다."));
  }
  DbResult r = table.appendBlank();
  if (!r.ok) return r;
  r = write(table);
  // A failed field write gives up the appended record before its lock is released, so no
  // half-filled text remains.
  if (!r.ok) {
    table.cancel();
    table.unlockRecord();
    return r;
  }
  r = table.commit();
  // The lock is released whether or not the commit worked; the caller still gets the commit's
  // result.
  table.unlockRecord();
  return r;
}

MailText CurrentMailText(const Dataset& table) { return CurrentStoredText(table, kMailFields); }

MailText CurrentStoredText(const Dataset& table, const StoredTextFields& fields) {
  // A closed table gives the same empty text as one at its end, so callers need no test of their
  // own.
  if (!table.isOpen() || table.eof()) return {};
  return {table.text(fields.group).trimmed(), table.text(fields.title).trimmed(), table.memo(fields.body)};
}

DbResult DeleteMailText(Dataset& table) {
  DbResult r = table.deleteRecord();
  if (!r.ok) return r;
  r = table.commit();
  table.unlockRecord();
  return r;
}
