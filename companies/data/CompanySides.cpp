/*
 * Describes, in one NumberOwner object, where a company's number is used as a key. Make fills in
 * the master table, the side tables and the file name patterns; Registers builds the object at its
 * first call and returns a reference to that same object afterwards. NextNumber and NumberTaken
 * search it for leftovers of a company that is gone.
 */
#include "companies/data/CompanySides.h"

#include "companies/data/CompanyTables.h"
#include "tools/documents/OwnerDocuments.h"

namespace Companies {

namespace {

NumberOwner Make() {
  NumberOwner o;
  o.word = QStringLiteral("업체");
  o.masterFile = QStringLiteral("SLC.DBF");
  o.masterOpener = &OpenSLCTable;
  o.keyField = QStringLiteral("SLM05");
  o.nameField = QStringLiteral("SLM01");
  // These tables hold customers' rows too, so a row belongs to a company only when its kind field
  // holds kKind as well.
  const auto marked = [](const char* caption, TableOpener opener, const char* file, const char* tag, const char* field,
                         const char* kindField, bool link) {
    return xMarkedSide(caption, opener, file, tag, field, kindField, kKind, link);
  };
  FollowerSide documents = xNumberSide("문서", &OpenSLDOCTable, "SLDOC.DBF", "SLDOC01", "SLDOC01", "C");
  documents.onePerOwner = true;
  documents.rowFiles = &OwnerDocuments::FilesOfRecord;
  o.sides = {xNumberSide("거래내역", &OpenSLLSTTable, "SLLST.DBF", "SLLST01", "SLLST01", "", "C"),
             xNumberSide("기타사항", &OpenSLCOMTable, "SLCOM.DBF", "SLCOM01", "SLCOM01", "", "C"),
             xNumberSide("사원", &OpenSLCMEMTable, "SLCMEM.DBF", "SLCMEM06", "SLCMEM06"),
             xNumberSide("제품", &OpenSLMODELTable, "SLMODEL.DBF", "SLMODEL07", "SLMODEL07"),
             xNumberSide("관련인물", &OpenSLRELTable, "SLREL.DBF", "SLREL01", "SLREL01", "", "C"),
             documents,
             marked("사업자정보", &OpenASDOCTable, "ASDOC.DBF", "ASDOC01", "ASDOC01", "ASDOC35", false),
             marked("수신전화", &OpenSLCIDTTable, "SLCIDT.DBF", "CIDSERI", "CIDSERI", "CIDMODE", true),
             marked("수신전화", &OpenSLCIDTable, "SLCID.DBF", "CIDSERI", "CIDSERI", "CIDMODE", true),
             marked("현금영수증", &OpenSLECASHTable, "SLECASH.DBF", "", "SLEC14", "SLEC16", true),
             marked("전자세금계산서", &OpenSLTAXTable, "SLTAX.DBF", "SLTAX03", "SLTAX03", "SLTAX22", true)};
  // These patterns must agree with PicturePath and MemoPath: number 12 gives IMAGE/MC12.OLE and
  // MEMO/SLC-12.TXT.
  o.files = {{QStringLiteral("IMAGE"), QStringLiteral("MC"), QStringLiteral(".OLE"), QStringLiteral("그림")},
             {QStringLiteral("MEMO"), QStringLiteral("SLC-"), QStringLiteral(".TXT"), QStringLiteral("메모")}};
  o.numberLock = [] { return SharedNumberLock(); };
  return o;
}

}  // namespace

const NumberOwner& Registers() {
  static const NumberOwner owner = Make();
  return owner;
}

}  // namespace Companies
