// The plain rules of the text-message send windows: the byte counter, the
// kept message, the exclusion of a recipient, the recipients of an address
// book, the personal text of a group member and the group summary.
// Pure functions over values; thread-safe.
#pragma once

#include <QString>
#include <QStringList>

#include "messaging/sms/SmsRecipients.h"

class IniFile;

// The counter of a window: n, and whether it shows red (from `redFrom`).
struct SmsCount {
  int n = 0;
  bool red = false;
  QString text;  // what the counter shows
};
// Bytes of xSmsText of the editor text (lines joined by CR LF).
SmsCount xSmsByteCount(const QStringList& lines, int redFrom);
// Namoonet: the length of xMemoToText(lines, 16), "n / 80", red above 80.
SmsCount xSmsPackedCount(const QStringList& lines);

// The editor's lines as the stored texts hold them: joined by CR LF.
QString xSmsEditorText(const QStringList& lines);

// Kept message in an INI section: keys SENDMESS000, SENDMESS001, ... each
// "/" + line, ended by the sentinel under the key after the last line.
// Reading stops at the sentinel (a missing key reads as the sentinel) and
// takes characters 2 to 17 of each value, at most 16 CP949 bytes, never half
// a character. At most 250 lines.
QStringList xReadKeptLines(const IniFile& ini, const QString& section, const QString& sentinel);
bool xWriteKeptLines(IniFile& ini, const QString& section, const QStringList& lines, const QString& sentinel,
                     QString* error = nullptr);
QString xKeptLineKey(int n);

// Toggles recipient `index` (0-based): "x" becomes " ", " " or "*" becomes
// "x"; ExcludedCount follows. False when there is no such recipient.
bool xToggleSmsExclusion(SmsRecipients& block, int index);

// One row of an address book: the mobile number (column A) and the name
// (column B).
struct SmsSheetRow {
  QString phone;
  QString name;
};
// The recipients of an address book: every row whose telephone is not
// empty, at most 69,999; a number repeated in a later row is marked "*" in
// its earlier rows (the last copy stays unmarked). Key and DateText are
// taken from `previous` at the same place (the address book leaves them as
// they were).
SmsRecipients xSmsSheetRecipients(const QList<SmsSheetRow>& rows, const SmsRecipients& previous);

// A group member's text: when `message` holds ".NAME" or ".DATE" (exactly
// so), every ".NAME" (any case) becomes the trimmed name and every ".DATE"
// the trimmed date text; otherwise the message unchanged.
QString xSmsPersonalText(const QString& message, const QString& name, const QString& dateText);

// The four-line summary of a group send, lines joined by CR.
QString xSmsGroupSummary(bool mms, int attempted, bool skipDuplicates, int dupeCount, int failures);

// The name of the first character of `text` that CP949 cannot hold, in a
// sentence naming `what` ("메시지", "제목", "보내는사람"); "" when all can.
QString xSmsUnmappableText(const QString& text, const QString& what);
