/*
 * Gives out company numbers, tests whether one is taken, and builds the keys, search texts and
 * address fields stored with a company. The numbering functions look both in SLC.DBF, deleted
 * records included, and in the side tables and files listed by Registers(). The remaining
 * functions work on their arguments alone and touch no table.
 */
#include "companies/data/CompanyTables.h"

#include "companies/data/CompanySides.h"

#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "platform/Paths.h"

namespace Companies {

namespace {

const QString kNumberTag = QStringLiteral("SLM05");

QString WithoutBlanks(QString text) {
  text.remove(QLatin1Char(' '));
  return text;
}

// A second open of the company table in number order with deleted
// companies visible, so look-ups see every number ever given.
DbResult OpenNumberProbe(Dataset& slc, Dataset& probe) {
  // Each step runs only if the one before succeeded, so a failed open or order comes back as the
  // result.
  DbResult r = probe.openSameTable(slc);
  if (r) r = probe.setOrder(kNumberTag);
  if (r) probe.setShowDeleted(true);
  return r;
}

}  // namespace

DbResult LastNumber(Dataset& slc, QString* last) {
  last->clear();
  Dataset probe;
  DbResult r = OpenNumberProbe(slc, probe);
  // Blanks sort before digits, so the right-aligned numbers stand in numeric order ("         9"
  // before "        12") and the last record holds the highest.
  if (r) r = probe.last();
  if (!r) return r;
  *last = probe.eof() ? QStringLiteral("0").rightJustified(kNumberWidth, QLatin1Char(' ')) : probe.raw(kNumberTag);
  return DbResult::Ok();
}

DbResult NextNumber(Dataset& slc, QString* number) {
  // Has to outlive the search below, because the lambda keeps only a reference to it.
  UnderNumber under(Registers(), slc.folder());
  return xNextKeyNumber(slc, kNumberTag, QStringLiteral("관리번호"), number, kNumberWidth,
                        [&under](const QString& n, QString* what) { return under.Find(n, what); });
}

namespace {
const QString kLockFile = QStringLiteral("SLCNO.LCK");
const QString kLockNumberName = QStringLiteral("관리번호");
const QString kLockBusy =
    QStringLiteral("다른 사용자가 새 업체를 저장하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.");
}  // namespace

NewNumberLock NumberLock() { return NewNumberLock(kLockFile, kLockNumberName, kLockBusy); }

std::shared_ptr<NewNumberLock> SharedNumberLock() {
  // Each call makes a new lock object; what the holders have in common is the lock file.
  return std::make_shared<NewNumberLock>(kLockFile, kLockNumberName, kLockBusy);
}

DbResult NumberTaken(Dataset& slc, const QString& number, bool* taken, bool* deleted, quint32* holder,
                     QString* leftover) {
  UnderNumber under(Registers(), slc.folder());
  return xNumberHeld(slc, kNumberTag, xNumberForm(number), taken, deleted, holder,
                     [&under](const QString& n, QString* what) { return under.Find(n, what); }, leftover);
}

QString NumberTakenQuestion() {
  return QStringLiteral("관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?");
}

QString DeletedNumberQuestion(Dataset& slc, quint32 holder) {
  // Read on a second open: the caller's position, order and query stay.
  Dataset probe;
  // If the record cannot be reached or its name is blank, name stays empty and the question speaks
  // of a deleted company without naming it.
  const QString name =
      probe.openSameTable(slc) && probe.go(holder) ? probe.text(QStringLiteral("SLM01")).trimmed() : QString();
  const QString who = name.isEmpty() ? QStringLiteral("삭제된 업체") : QStringLiteral("삭제된 업체(%1)").arg(name);
  return QStringLiteral("관리번호는\r중복되어서는 안됩니다.!\r\r%1의 번호입니다.\r"
                        "그 업체의 사원정보, 거래내역, 메모 등이 이 번호로 남아 있습니다.\r\r"
                        "새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?")
      .arg(who);
}

QString OwnerKey(OwnerForm form, const QString& number) {
  // For number 12 the forms are "        12C", "C        12", "        12" and, for files, "12".
  // The file form leaves the switch and is trimmed at the end.
  switch (form) {
    case OwnerForm::kNumberKind:
      return xNumberForm(number) + kKind;
    case OwnerForm::kKindNumber:
      return kKind + xNumberForm(number);
    case OwnerForm::kNumber:
      return xNumberForm(number);
    case OwnerForm::kFileNumber:
      break;
  }
  return number.trimmed();
}

QString MemoPath(const QString& dataFolder, const QString& number) {
  return Paths::Join(dataFolder, QStringLiteral("MEMO/SLC-%1.TXT").arg(OwnerKey(OwnerForm::kFileNumber, number)));
}

QString PictureKey(const QString& number) { return kKind + OwnerKey(OwnerForm::kFileNumber, number); }

QString PicturePath(const QString& dataFolder, const QString& number) {
  // PictureKey already brings the "C", so only the "M" stands here: number 12 gives "C12" and then
  // MC12.OLE.
  return Paths::Join(dataFolder, QStringLiteral("IMAGE/M%1.OLE").arg(PictureKey(number)));
}

QString SearchNamesAndPhones(const QString& date, const QString& name, const QString& representative,
                             const QString& contact, const QStringList& phones) {
  // Only the telephones are separated by commas; the other parts run together. Blanks and hyphens
  // go before the cut, so they use up none of the 170 bytes, of which a Hangul syllable takes two.
  QString text = date + name + representative + contact + phones.join(QLatin1Char(','));
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return Cp949::LeftBytes(text, 170);
}

QString SearchAddresses(const QStringList& lines) { return Cp949::LeftBytes(WithoutBlanks(lines.join(QString())), 100); }

QString SearchOthers(const QStringList& items) { return Cp949::LeftBytes(WithoutBlanks(items.join(QString())), 100); }

QString MailCode(bool businessSite, bool headOffice) {
  if (businessSite && headOffice) return QStringLiteral("3");
  if (businessSite) return QStringLiteral("1");
  if (headOffice) return QStringLiteral("2");
  return QStringLiteral("0");
}

QString MailPostCode(const QString& mailCode, const QString& siteZip, const QString& headZip) {
  // Code "3", where both addresses receive mail, takes the head office's post code, and so do "2"
  // and "0".
  return mailCode == QLatin1String("1") ? siteZip : headZip;
}

AddressForms SaveAddress(const AddressForms& stored, bool roadNameBox, const QString& zip, const QString& line1,
                         const QString& line2) {
  // Starting from the stored address keeps the other form untouched when the form does not change.
  AddressForms a = stored;
  const bool storedRoad = stored.flag == QLatin1String("Y");
  // With stored flag "N" and the box ticked, the stored parcel-number lines move to the other form
  // and replace what was kept there; the edits then become the road-name form. An empty stored
  // flag counts as "N".
  if (storedRoad != roadNameBox) {
    a.otherZip = stored.zip;
    a.otherLine1 = stored.line1;
    a.otherLine2 = stored.line2;
  }
  a.flag = roadNameBox ? QStringLiteral("Y") : QStringLiteral("N");
  a.zip = zip;
  a.line1 = line1;
  a.line2 = line2;
  return a;
}

}  // namespace Companies
