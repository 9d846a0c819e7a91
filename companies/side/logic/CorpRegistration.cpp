#include "companies/side/logic/CorpRegistration.h"

#include "companies/side/logic/EntryFit.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/TextConvert.h"

namespace CorpRegistration {

namespace {

struct FieldOf {
  const char* field;
  const char* caption;
  int width;
  QString Data::*member;
};
const FieldOf kFields[] = {
    {"ASDOC12", "등록번호", 12, &Data::regNo},        {"ASDOC34", "종사업장번호", 12, &Data::subNo},
    {"ASDOC03", "상호", 32, &Data::tradeName},        {"ASDOC04", "대표자명", 16, &Data::representative},
    {"ASDOC05", "주소", 50, &Data::address1},         {"ASDOC06", "주소", 50, &Data::address2},
    {"ASDOC07", "업태", 32, &Data::bizType},          {"ASDOC09", "종목", 32, &Data::bizItem},
    {"ASDOC24", "담당자명", 30, &Data::contact},      {"ASDOC25", "휴대폰", 20, &Data::mobile},
    {"ASDOC26", "이메일", 40, &Data::email},          {"ASDOC31", "발행구분", 4, &Data::cashKind},
    {"ASDOC32", "신분확인", 20, &Data::cashId}};

DbResult OpenTable(const QString& dataFolder, Dataset& t) {
  DbResult r = OpenASDOCTable(dataFolder, t, true, false);
  if (r) r = t.setOrder(QStringLiteral("ASDOC01"));
  return r;
}

}  // namespace

Data Prefilled(const Prefill& p) {
  Data d;
  d.tradeName = p.companyName.trimmed();
  d.representative = p.representative.trimmed();
  d.address1 = p.address1.trimmed();
  d.address2 = p.address2.trimmed();
  d.contact = p.contact.trimmed();
  d.mobile = p.mobile.trimmed();
  d.email = p.email.trimmed();
  d.cashKind = QStringLiteral("개인");
  return d;
}

DbResult Load(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Prefill& prefill,
              Data* data, bool* found) {
  *found = false;
  *data = Prefilled(prefill);
  Dataset t;
  DbResult r = OpenTable(dataFolder, t);
  if (r) r = t.seekExact(ownerNo + ownerKind, found);
  if (!r || !*found) return r;
  for (const FieldOf& f : kFields) {
    const QString text = t.text(QLatin1String(f.field));
    const bool asStored = f.member == &Data::regNo || f.member == &Data::subNo || f.member == &Data::cashKind;
    data->*f.member = asStored ? text.trimmed().isEmpty() ? QString() : text : text.trimmed();
  }
  return r;
}

QString SearchText(const Data& d) {
  const QString joined = d.regNo + QLatin1Char(',') + d.representative + QLatin1Char(',') + d.tradeName +
                         QLatin1Char(',') + d.cashId;
  return xReplaceAll(xReplaceAll(joined, QStringLiteral(" "), QString()), QStringLiteral("-"), QString());
}

Outcome Save(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Data& d) {
  for (const FieldOf& f : kFields) {
    const QString message = Companies::FitMessage(QString::fromUtf8(f.caption), d.*f.member, f.width);
    if (!message.isEmpty()) return Outcome{false, QLatin1String(f.field), message};
  }
  Dataset t;
  DbResult r = OpenTable(dataFolder, t);
  bool found = false;
  // The number alone: the first record of either kind.
  if (r) r = t.seek(ownerNo, &found);
  if (r && (!found || t.text(QStringLiteral("ASDOC01")) != ownerNo)) r = t.appendBlank();
  if (r) r = t.lockRecord();
  if (r) r = t.setText(QStringLiteral("ASDOC01"), ownerNo);
  for (const FieldOf& f : kFields)
    if (r) r = t.setText(QLatin1String(f.field), d.*f.member);
  if (r) r = t.setText(QStringLiteral("ASDOC35"), ownerKind);
  if (r) r = t.setText(QStringLiteral("ASDOC65"), SearchText(d));
  if (r) r = t.unlockRecord();
  if (r) r = t.commit();
  if (!r) {
    t.cancel();
    if (t.isLocked()) t.unlockRecord();
    return Outcome{false, QString(), r.message};
  }
  return Outcome{true, {}, {}};
}

}  // namespace CorpRegistration
