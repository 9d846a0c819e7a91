// Reading the answers of the text-message services reached over HTTP
// (M-Soft, Munjane). An answer is read leniently as the services word it
// (missing parts count as nothing), but only an answer that is a code
// counts at all: its code is digits with an optional sign, and the whole
// answer holds nothing but digits, signs, blanks and the separators the
// service uses. Anything else (a web page of a proxy, a login page, an
// error text) is a failure whose sentence names the answer's first line;
// it never counts as a login or a sent message.
//
// Pure functions; any thread.
#pragma once

#include <QString>

// The code of an answer: the text before the first `separator` (the whole
// answer when `separator` is null) when that is a whole number.
bool xSmsReadCode(const QString& answer, QChar separator, qint64* code);

// Whether `answer` holds a digit and otherwise only digits, "+", "-",
// blanks (line ends included) and characters of `separators`.
bool xSmsIsCodeText(const QString& answer, const QString& separators);

// The sentence for an answer that is not one.
QString xSmsNotAnswerText(const QString& answer);

// M-Soft's price answer "SMS|LMS|MMS": a missing "|" leaves that price 0.
struct MSoftPrices {
  bool ok = false;  // the answer is codes and bars
  int sms = 0, lms = 0, mms = 0;
};
MSoftPrices xMSoftPrices(const QString& answer);

// One answer of a Munjane send: the code before the first "|", the
// information part between the first and the second, and the number after
// the first. `valid` false when the code is no number (no answer at all).
struct MunjaneAnswer {
  bool valid = false;
  bool hasBar = false;
  int code = 0;
  QString info;
  int count = 0;
};
MunjaneAnswer xMunjaneAnswer(const QString& text);

// Munjane's balance "code|cash|SMS|LMS|MMS|free": each part counts only
// while a "|" follows it; the free count is the rest. `valid` false when
// the answer is not codes, amounts and bars.
struct MunjaneBalance {
  bool valid = false;
  int code = 0;
  bool hasCash = false;
  double cash = 0;
  double sms = 0, lms = 0, mms = 0;
  int freeCount = 0;
};
MunjaneBalance xMunjaneBalance(const QString& answer);
