// The company table SLC.DBF: numbering, the search texts and mail fields
// written at every save, the two forms of an address, and the forms in which
// other tables and files refer to a company.
//
// The layout and the eleven tags are declared with every other table in
// library/data/layouts/PartnerLayouts.cpp; the table opens through
// OpenSLCTable (library/data/Openers.h), tag 3 (SLM05) selected.
//
// Company number: ten characters, digits right-aligned behind blanks
// ("        12"), exactly as SLM05 holds it. Numbers of deleted companies
// stay taken: their ledger, employees, memo pad and picture are still filed
// under them, and a new company given such a number would inherit them.
//
// Plain functions; the ones taking a Dataset run on the user-interface
// thread.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "library/data/Dataset.h"
#include "library/data/NewNumber.h"

namespace Companies {

inline constexpr int kNumberWidth = 10;
// The kind mark of a company where a table holds customers' and companies'
// rows side by side (ASDOC35, CIDMODE) and in front of the number of a
// picture key or a document owner.
inline const QString kKind = QStringLiteral("C");

// The highest number on file in SLM05 order, deleted companies included;
// nine blanks and "0" for an empty table. Read through a second open, so the
// caller's order, query and position stay as they are.
DbResult LastNumber(Dataset& slc, QString* last);
// The number for a new company: LastNumber advanced by one (xNextKeyNumber),
// right-aligned to ten; "         1" for an empty table. A number under
// which anything of a company that is gone still lies (Registers(): side
// records, references, files) is passed over.
DbResult NextNumber(Dataset& slc, QString* number);
// The lock under which a new company's number is tested and written
// (LOG/SLCNO.LCK of the data folder).
NewNumberLock NumberLock();
// The same lock, for holders that keep it beside other objects.
std::shared_ptr<NewNumberLock> SharedNumberLock();
// Whether any company, live or deleted, holds the number (compared over the
// whole ten characters). *deleted (optional) tells that only a deleted one
// does; *holder (optional) gets the live holder's record number, or a
// deleted one's when no live one holds it. A number no company holds but
// under which anything of one that is gone lies counts as held by a deleted
// one (*holder 0), and *leftover (optional) names what lies there.
DbResult NumberTaken(Dataset& slc, const QString& number, bool* taken, bool* deleted = nullptr,
                     quint32* holder = nullptr, QString* leftover = nullptr);

// The question a save asks when a new company's number is taken ("yes":
// take the next free number).
QString NumberTakenQuestion();
// The same question for a number only the deleted company at record
// `holder` of `slc` holds: it names that company and what it left under
// the number.
QString DeletedNumberQuestion(Dataset& slc, quint32 holder);

// ---- Owner keys ----------------------------------------------------------------------------
// How a side table or file refers to a company; each table uses one form.
enum class OwnerForm {
  kNumberKind,  // number + "C": SLLST01, SLCOM01, SLREL01
  kKindNumber,  // "C" + number: SLDOC01
  kNumber,      // the ten-character number alone: SLCMEM06, SLMODEL07, SLEVENT05,
                // and ASDOC01 / CIDSERI beside their kind field (ASDOC35, CIDMODE = "C")
  kFileNumber,  // the number trimmed of blanks: memo and picture file names
};
QString OwnerKey(OwnerForm form, const QString& number);
// <data folder>/MEMO/SLC-<trimmed>.TXT
QString MemoPath(const QString& dataFolder, const QString& number);
// The picture key "C" + trimmed number, and <data folder>/IMAGE/MC<trimmed>.OLE.
QString PictureKey(const QString& number);
QString PicturePath(const QString& dataFolder, const QString& number);

// ---- Written at every save -------------------------------------------------------------------
// SLM65: classification date, company name, representative, contact person,
// then the representative's mobile, the contact's mobile and the business
// and head-office telephones and faxes (SLM27, SLM28, SLM29, SLM34, SLM36,
// SLM35) separated by ","; every blank and "-" removed; cut to 170 bytes.
// The texts are the edits' texts, masks included.
QString SearchNamesAndPhones(const QString& date, const QString& name, const QString& representative,
                             const QString& contact, const QStringList& phones);
// SLM66: the four address lines (SLM22, SLM23, SLM32, SLM33) without
// blanks, letters as typed; cut to 100 bytes.
QString SearchAddresses(const QStringList& lines);
// SLM64: the four "other" items in field order (SLC41, SLC42, SLC43, SLC44)
// without blanks; cut to 100 bytes.
QString SearchOthers(const QStringList& items);

// SLM39: "3" both addresses receive mail, "1" the business site only, "2"
// the head office only, "0" none.
QString MailCode(bool businessSite, bool headOffice);
// SLM17: the business-site post code for code "1", else the head office's.
QString MailPostCode(const QString& mailCode, const QString& siteZip, const QString& headZip);

// One address of a company in both forms: the form shown (post code, line
// 1, line 2 with its flag "Y" road-name / "N" parcel-number) and the other
// form kept from an earlier switch.
struct AddressForms {
  QString flag;  // SLM80 / SLM90
  QString zip, line1, line2;
  QString otherZip, otherLine1, otherLine2;
};
// The address after a save: the edits become the shown form; when the form
// changes (the stored flag is "Y" and the box clear, or the flag is not "Y"
// and the box ticked) the stored lines move to the other form first.
AddressForms SaveAddress(const AddressForms& stored, bool roadNameBox, const QString& zip, const QString& line1,
                         const QString& line2);

}  // namespace Companies
