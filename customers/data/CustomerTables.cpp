/*
 * Brings customer numbers into the forms the tables, indexes and file names need, and answers
 * whether a number or receipt is in use. Questions about numbers combine two sources: the SLM05
 * order of the open customer table, and a search through Registers() for remains in the same data
 * folder. The key builders go through NumberForm, so "12" and "        12" lead to the same
 * record.
 */
#include "customers/data/CustomerTables.h"

#include <QStringList>

#include "customers/data/CustomerSides.h"
#include "library/text/Ascii.h"
#include "platform/Paths.h"

namespace Customers {

namespace {

QString WithoutBlanksAndDashes(QString text) {
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return text;
}

}  // namespace

QString NumberForm(const QString& typed, bool* ok) { return xNumberForm(typed, ok, kNumberWidth); }

DbResult NextNumber(Dataset& anm, QString* number) {
  UnderNumber under(Registers(), anm.folder());
  // The callback holds under by reference, which works because under lives until this call
  // returns.
  return xNextKeyNumber(anm, QStringLiteral("SLM05"), QStringLiteral("고객번호"), number, kNumberWidth,
                        [&under](const QString& n, QString* what) { return under.Find(n, what); });
}

DbResult NumberTaken(Dataset& anm, const QString& number, bool* taken, bool* deleted, quint32* holder,
                     QString* leftover) {
  UnderNumber under(Registers(), anm.folder());
  return xNumberHeld(anm, QStringLiteral("SLM05"), NumberForm(number), taken, deleted, holder,
                     [&under](const QString& n, QString* what) { return under.Find(n, what); }, leftover);
}

DbResult ReceiptTaken(Dataset& ans, const QString& receipt, const QString& number, bool* taken) {
  // The key must have its full width to match the tag: receipt "A12" gets 11 blanks to make 14
  // characters, then "        12" follows, 24 in all. A longer receipt is cut to 14.
  return xKeyTaken(ans, QStringLiteral("ANS60"), receipt.leftJustified(14, QLatin1Char(' '), true) + NumberForm(number),
                   taken);
}

QString SearchName(const QString& name, const QString& phone1, const QString& phone2, const QString& mobile1,
                   const QString& mobile2) {
  const QStringList parts = {name, phone1, phone2, mobile1, mobile2};
  // Empty parts keep their commas: "홍 길동" with "02-123-4567" and no other number gives
  // "홍길동,021234567,,,".
  return WithoutBlanksAndDashes(parts.join(QLatin1Char(',')));
}

QString SearchAddress(const QString& address1, const QString& address2) {
  QString text = address1 + address2;
  // Dashes stay, unlike in SearchName, so parcel 12-3 does not turn into 123.
  text.remove(QLatin1Char(' '));
  return Ascii::Upper(text);
}

QString OwnerKey(const QString& number) { return QStringLiteral("M") + NumberForm(number); }

QString FileNumber(const QString& number) { return number.trimmed(); }

// The names built here and in PicturePath must agree with the folder, prefix and ending in the
// files list of CustomerSides.cpp, or remains under a number go unnoticed.
QString MemoPath(const QString& dataFolder, const QString& number) {
  return Paths::Join(dataFolder, QStringLiteral("MEMO/ANM-%1.TXT").arg(FileNumber(number)));
}

QString PicturePath(const QString& dataFolder, const QString& number) {
  return Paths::Join(dataFolder, QStringLiteral("IMAGE/MP%1.OLE").arg(FileNumber(number)));
}

NewNumberLock::NewNumberLock()
    : ::NewNumberLock(QStringLiteral("ANMNO.LCK"), QStringLiteral("고객번호"),
                      QStringLiteral("다른 사용자가 새 고객을 저장하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.")) {}

}  // namespace Customers
