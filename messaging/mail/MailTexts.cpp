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
const StoredTextFields kMailFields{QStringLiteral("MAILGRP"), QStringLiteral("MAILMSG"), QStringLiteral("MAILMEM")};
}  // namespace

DbResult SaveMailText(Dataset& table, bool add, const MailText& text) { return SaveStoredText(table, add, kMailFields, text); }

DbResult SaveStoredText(Dataset& table, bool add, const StoredTextFields& fields, const MailText& text) {
  // Text the table cannot hold is refused before a record is appended, so
  // no blank record is left behind.
  for (const QString& value : {text.group, text.title, text.body}) {
    const qsizetype bad = Cp949::Unmappable(value);
    if (bad >= 0)
      return DbResult::Fail(QStringLiteral("'%1'은(는) 저장할 수 없는 글자입니다. 이 글자를 고친 뒤 다시 저장하십시오.")
                                .arg(value.mid(bad, value.at(bad).isHighSurrogate() ? 2 : 1)));
  }
  DbResult r = add ? table.appendBlank() : table.lockRecord();
  if (!r.ok) return r;
  for (const auto& [field, value] : {std::pair{fields.group, text.group}, std::pair{fields.title, text.title}}) {
    r = table.setText(field, value);
    if (!r.ok) break;
  }
  if (r.ok) r = table.setMemo(fields.body, text.body);
  if (!r.ok) {
    table.cancel();
    table.unlockRecord();
    return r;
  }
  r = table.commit();
  table.unlockRecord();
  return r;
}

MailText CurrentMailText(const Dataset& table) { return CurrentStoredText(table, kMailFields); }

MailText CurrentStoredText(const Dataset& table, const StoredTextFields& fields) {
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
