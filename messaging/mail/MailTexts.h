// The stored mail texts: subject-and-body pairs in SLMAIL.DBF of the data
// folder (MAILGRP group, MAILMSG title of at most 50 bytes, MAILMEM body),
// listed in the order of the tag MAILGRP (group, then title).
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

struct MailText {
  QString group;
  QString title;
  QString body;
};

// Appends a text with an empty group, as the mail window stores one:
// opens SLMAIL.DBF of `dataFolder`, appends, commits and closes.
DbResult StoreMailText(const QString& dataFolder, const QString& title, const QString& body);

// Writes the three fields on the open table: a new record when `add`,
// otherwise the current one, under its lock, then commits. The title is cut
// to the field's 50 bytes on a character boundary. A change with `read`
// (the text as its change began) keeps what other PCs saved meanwhile in
// the fields this PC left alone; fields both changed are decided by `ask`
// (none: this PC's values); a text another PC deleted meanwhile is refused
// (StoredTextDeletedText()).
DbResult SaveMailText(Dataset& table, bool add, const MailText& text, RecordMerge* read = nullptr,
                      const MergeAsk& ask = {});

// The current record's text (group and title trimmed, body as stored);
// empty at the end of the table.
MailText CurrentMailText(const Dataset& table);

// The same for any table of stored texts (the text-message texts of
// SLSMS.DBF: SMSGRP, SMSMSG, SMSMEM): the names of its group, one-line and
// body fields. Text the table cannot hold is refused before anything is
// written; character fields are cut on a character boundary.
struct StoredTextFields {
  QString group;
  QString title;
  QString body;
  // Set when the one-line text is worked out from the body (it then
  // follows the merged body of a change).
  std::function<QString(const QString& body)> titleOf;
};
DbResult SaveStoredText(Dataset& table, bool add, const StoredTextFields& fields, const MailText& text,
                        RecordMerge* read = nullptr, const MergeAsk& ask = {});
// The sentence for a stored text another PC deleted meanwhile.
QString StoredTextDeletedText();
MailText CurrentStoredText(const Dataset& table, const StoredTextFields& fields);

// Marks the current record deleted and commits.
DbResult DeleteMailText(Dataset& table);
