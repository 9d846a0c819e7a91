/*
 * Describes every place outside ANM.DBF where a customer's number is stored, as one NumberOwner
 * built on first use and shared by reference afterwards. NextNumber and NumberTaken give it to
 * UnderNumber to see whether something still lies under a number, and the import store passes it
 * to xStoreSidesOf. A new table or file that refers to a customer has to be entered here, or those
 * checks will not see it.
 */
#include "customers/data/CustomerSides.h"

#include "customers/data/CustomerTables.h"
#include "tools/documents/OwnerDocuments.h"

namespace Customers {

namespace {

NumberOwner Make() {
  NumberOwner o;
  o.word = QStringLiteral("고객");
  o.masterFile = QStringLiteral("ANM.DBF");
  o.masterOpener = &OpenCustomerTable;
  o.keyField = QStringLiteral("SLM05");
  o.nameField = QStringLiteral("SLM01");
  // Shared form of the sides marked with "P" in a kind field. The consultation log passes an empty
  // kindField, as SLFRONT has no such mark in the list of the header.
  const auto link = [](const char* caption, TableOpener opener, const char* file, const char* tag, const char* field,
                       const char* kindField) {
    return xMarkedSide(caption, opener, file, tag, field, kindField, QStringLiteral("P"), true);
  };
  FollowerSide anniversaries = xNumberSide("기념일", &OpenSLMSTable, "SLMS.DBF", "SLMS01", "SLMS01", "M");
  // The anniversary list shows the owner by SLMS00: it follows too.
  anniversaries.alsoWrite = [](Dataset& t, const QString& oldNumber, const QString& newNumber) {
    // Both sides are trimmed, so "        12" and "12" count as the same number. A row whose
    // SLMS00 holds something else keeps it and still reports success.
    if (t.text(QStringLiteral("SLMS00")).trimmed() != oldNumber.trimmed()) return DbResult::Ok();
    return t.setText(QStringLiteral("SLMS00"), newNumber);
  };
  FollowerSide documents = xNumberSide("문서", &OpenSLDOCTable, "SLDOC.DBF", "SLDOC01", "SLDOC01", "M");
  documents.onePerOwner = true;
  documents.rowFiles = &OwnerDocuments::FilesOfRecord;
  o.sides = {xNumberSide("방문기록", &OpenVisitTable, "ANS.DBF", "ANS01", "ANS01"),
             anniversaries,
             xNumberSide("가족", &OpenSLFAMTable, "SLFAM.DBF", "SLFAM01", "SLFAM01", "M"),
             xNumberSide("관련인물", &OpenSLRELTable, "SLREL.DBF", "SLREL01", "SLREL01"),
             documents,
             link("수신전화", &OpenSLCIDTTable, "SLCIDT.DBF", "CIDSERI", "CIDSERI", "CIDMODE"),
             link("수신전화", &OpenSLCIDTable, "SLCID.DBF", "CIDSERI", "CIDSERI", "CIDMODE"),
             link("현금영수증", &OpenSLECASHTable, "SLECASH.DBF", "", "SLEC14", "SLEC16"),
             link("상담일지", &OpenSLFRONTTable, "SLFRONT.DBF", "SLFRONT10", "SLFRONT10", ""),
             link("전자세금계산서", &OpenSLTAXTable, "SLTAX.DBF", "SLTAX03", "SLTAX03", "SLTAX22")};
  o.files = {{QStringLiteral("MEMO"), QStringLiteral("ANM-"), QStringLiteral(".TXT"), QStringLiteral("메모")},
             {QStringLiteral("IMAGE"), QStringLiteral("MP"), QStringLiteral(".OLE"), QStringLiteral("그림")}};
  // Each call makes a new lock object; what the PCs share is the lock file it names.
  o.numberLock = [] { return std::make_shared<Customers::NewNumberLock>(); };
  return o;
}

}  // namespace

const NumberOwner& Registers() {
  static const NumberOwner owner = Make();
  return owner;
}

}  // namespace Customers
