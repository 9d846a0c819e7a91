// The recipients of one text-message request as the send windows keep them:
// up to 69,999 people, each with a key, the telephone, the name, a date text
// for the ".DATE" placeholder and a mark (" " ordinary, "*" a repeat of an
// earlier number, "x" left out by the user in the window).
//
// A block is built once (by the batch walk or the address book) and handed
// to a window by move; nothing copies the recipients one by one.
// Plain value type; not shared between threads.
#pragma once

#include <QChar>
#include <QString>

#include <vector>

// The most recipients a request holds.
inline constexpr int kSmsCapacity = 69999;
// The most CP949 bytes each text of a recipient keeps.
inline constexpr int kSmsItemBytes = 255;

struct SmsRecipient {
  QString Key;
  QString Phone;
  QString Name;
  QString DateText;
  QChar Mark = QLatin1Char(' ');
};

struct SmsRecipients {
  int Count = 0;
  int DupeCount = 0;
  int ExcludedCount = 0;
  std::vector<SmsRecipient> Items;  // recipients 1 .. Count (Items[0] is recipient 1)

  void Clear();
};

// `text` cut to at most 255 CP949 bytes, never inside a character.
QString xSmsItemText(const QString& text);

// The list line of recipient n: mark, n right-aligned in 5, ")  ", the
// telephone padded to 16 and the name (which so begins at character 26).
QString xSmsListLine(QChar mark, int n, const QString& phone, const QString& name);
QString xSmsListLine(const SmsRecipient& r, int n);

// Character 26 onwards of a list line: the recipient's name.
QString xSmsListLineName(const QString& line);

// The recipient edit of a group: "단체발송(" + count + ")".
QString xSmsGroupText(int count);
// True when a recipient edit stands for the group ("단체발송..." at its start).
bool xIsSmsGroupText(const QString& text);
