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
  const auto side = [](const char* caption, TableOpener opener, const char* tag, const char* field,
                       const char* prefix = "") {
    FollowerSide s;
    s.caption = QString::fromUtf8(caption);
    s.opener = opener;
    s.tag = QLatin1String(tag);
    s.field = QLatin1String(field);
    s.prefix = QLatin1String(prefix);
    return s;
  };
  const auto link = [&side](const char* caption, TableOpener opener, const char* tag, const char* field,
                            const char* kindField) {
    FollowerSide s = side(caption, opener, tag, field);
    s.link = true;
    s.kindField = QLatin1String(kindField);
    if (!s.kindField.isEmpty()) s.kind = QStringLiteral("P");
    return s;
  };
  FollowerSide anniversaries = side("기념일", &OpenSLMSTable, "SLMS01", "SLMS01", "M");
  // The anniversary list shows the owner by SLMS00: it follows too.
  anniversaries.alsoWrite = [](Dataset& t, const QString& oldNumber, const QString& newNumber) {
    if (t.text(QStringLiteral("SLMS00")).trimmed() != oldNumber.trimmed()) return DbResult::Ok();
    return t.setText(QStringLiteral("SLMS00"), newNumber);
  };
  FollowerSide documents = side("문서", &OpenSLDOCTable, "SLDOC01", "SLDOC01", "M");
  documents.onePerOwner = true;
  documents.rowFiles = &OwnerDocuments::FilesOfRecord;
  o.sides = {side("방문기록", &OpenVisitTable, "ANS01", "ANS01"),
             anniversaries,
             side("가족", &OpenSLFAMTable, "SLFAM01", "SLFAM01", "M"),
             side("관련인물", &OpenSLRELTable, "SLREL01", "SLREL01"),
             documents,
             link("수신전화", &OpenSLCIDTTable, "CIDSERI", "CIDSERI", "CIDMODE"),
             link("수신전화", &OpenSLCIDTable, "CIDSERI", "CIDSERI", "CIDMODE"),
             link("현금영수증", &OpenSLECASHTable, "", "SLEC14", "SLEC16"),
             link("상담일지", &OpenSLFRONTTable, "SLFRONT10", "SLFRONT10", ""),
             link("전자세금계산서", &OpenSLTAXTable, "SLTAX03", "SLTAX03", "SLTAX22")};
  o.files = {{QStringLiteral("MEMO"), QStringLiteral("ANM-"), QStringLiteral(".TXT"), QStringLiteral("메모")},
             {QStringLiteral("IMAGE"), QStringLiteral("MP"), QStringLiteral(".OLE"), QStringLiteral("그림")}};
  o.numberLock = [] { return std::make_shared<Customers::NewNumberLock>(); };
  return o;
}

}  // namespace

const NumberOwner& Registers() {
  static const NumberOwner owner = Make();
  return owner;
}

}  // namespace Customers
