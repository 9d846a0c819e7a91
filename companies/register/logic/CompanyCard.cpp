/*
 * Carries one company between a table record and the card of texts the window edits, and tests
 * what was typed in between. A single field table drives reading, checking and captions, while
 * Write keeps its own field list and adds values computed from the card: the mail code, the mail
 * post code and three search texts. Write does not call Check, so a caller runs Check first.
 * Nothing here locks, commits or unlocks the record; the caller does that and also cancels after a
 * failed Write.
 */
#include "companies/register/logic/CompanyCard.h"

#include <QDate>

#include <array>

#include "companies/data/CompanyTables.h"
#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/dates/DateCheck.h"

namespace CompanyCards {

namespace {

// asStored decides how Read takes the value, raw with its padding or trimmed, and is what
// ShownAsStored answers.
struct FieldInfo {
  const char* field;
  const char* caption;
  bool asStored;
};

// The row order is also the order of EditFields and so of the tests in Check: with two faulty
// texts, the one listed earlier is reported. SLM05 has a row because it is shown, though Write
// does not assign it.
const FieldInfo kFields[] = {
    {"SLM05", "관리번호", true},     {"SLM07", "구분일자", true},      {"SLM04", "고객분류", false},
    {"SLM01", "업체명", false},      {"SLC08", "대표자명", false},     {"SLM13", "대표자 휴대폰", true},
    {"SLC18", "담당자명", false},    {"SLM12", "담당자 휴대폰", true}, {"SLC19", "담당직책", false},
    {"SLC06", "구분코드", true},     {"SLM18", "E-Mail", false},       {"SLM40", "HomePage", false},
    {"SLC09", "개업일자", true},     {"SLC12", "년매출액", false},     {"SLC13", "종업원수", false},
    {"SLC20", "비고-1", false},      {"SLC14", "비고-2", false},       {"SLC15", "비고-3", false},
    {"SLC41", "기타-1", false},      {"SLC43", "기타-2", false},       {"SLC42", "기타-3", false},
    {"SLC44", "기타-4", false},      {"SLM21", "사업부 우편번호", true}, {"SLM22", "사업부 주소", false},
    {"SLM23", "사업부 상세주소", false}, {"SLM27", "사업부 전화", true}, {"SLM29", "사업부 전화2", true},
    {"SLM28", "사업부 팩스", true},  {"SLM31", "본사 우편번호", true}, {"SLM32", "본사 주소", false},
    {"SLM33", "본사 상세주소", false}, {"SLM34", "본사 전화", true},   {"SLM36", "본사 전화2", true},
    {"SLM35", "본사 팩스", true},
};

// Null for a field without a row, such as SLM39, SLM49 or the memo, so callers test the result.
const FieldInfo* Info(const QString& field) {
  for (const FieldInfo& f : kFields)
    if (field == QLatin1String(f.field)) return &f;
  return nullptr;
}

// A character beyond the basic plane takes two QChars; cutting out one would put half a character
// into the message. `at` must lie inside the text.
QString CharOf(const QString& text, qsizetype at) { return text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1); }

QString Lower(QString text) {
  for (QChar& c : text)
    if (c.unicode() < 128) c = c.toLower();
  return text;
}

// Stops at the first refused value. The values before it stay assigned, so the caller has to
// cancel the record's edit on failure.
DbResult SetTexts(Dataset& ds, const QList<std::pair<QString, QString>>& values) {
  for (const auto& [field, value] : values) {
    const DbResult r = ds.setText(field, value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

// One address of the locked record by its road-name rule: `f` names the
// shown form's fields (post code, line 1, line 2), `o` the other form's,
// `flag` the road-name flag.
DbResult WriteAddress(Dataset& slc, const CompanyCard& card, bool roadName, const char* flag,
                      const std::array<const char*, 3>& f, const std::array<const char*, 3>& o) {
  // The record's own flag and both forms are gathered before anything is assigned. Write's earlier
  // assignments leave these seven fields alone, so they still show what the record held.
  Companies::AddressForms stored;
  stored.flag = slc.text(QLatin1String(flag));
  stored.zip = slc.text(QLatin1String(f[0]));
  stored.line1 = slc.text(QLatin1String(f[1]));
  stored.line2 = slc.text(QLatin1String(f[2]));
  stored.otherZip = slc.text(QLatin1String(o[0]));
  stored.otherLine1 = slc.text(QLatin1String(o[1]));
  stored.otherLine2 = slc.text(QLatin1String(o[2]));
  const Companies::AddressForms a =
      Companies::SaveAddress(stored, roadName, card.value(QLatin1String(f[0])),
                             card.value(QLatin1String(f[1])).trimmed(), card.value(QLatin1String(f[2])).trimmed());
  // Both forms and the flag go back together, so the flag always matches the form that lies in the
  // shown fields.
  return SetTexts(slc, {{QLatin1String(flag), a.flag},
                        {QLatin1String(f[0]), a.zip},
                        {QLatin1String(f[1]), a.line1},
                        {QLatin1String(f[2]), a.line2},
                        {QLatin1String(o[0]), a.otherZip},
                        {QLatin1String(o[1]), a.otherLine1},
                        {QLatin1String(o[2]), a.otherLine2}});
}

}  // namespace

const QStringList& EditFields() {
  // Built once at the first call; later calls return a reference to the same list.
  static const QStringList fields = [] {
    QStringList v;
    for (const FieldInfo& f : kFields) v << QLatin1String(f.field);
    return v;
  }();
  return fields;
}

bool ShownAsStored(const QString& field) {
  const FieldInfo* f = Info(field);
  return f && f->asStored;
}

QString FieldCaption(const QString& field) {
  // These three have no row in kFields but can still turn up in messages: the memo is not a card
  // field, and the other two belong to check boxes.
  if (field == QLatin1String("MEMO")) return QStringLiteral("메모");
  if (field == QLatin1String("SLM39")) return QStringLiteral("D.M 발송");
  if (field == QLatin1String("SLM49")) return QStringLiteral("문자발송");
  const FieldInfo* f = Info(field);
  // An unknown field is named by its own field name rather than by an empty caption.
  return f ? QString::fromUtf8(f->caption) : field;
}

CompanyCard Read(const Dataset& slc) {
  CompanyCard c;
  for (const FieldInfo& f : kFields) {
    const QString field = QLatin1String(f.field);
    c.set(field, f.asStored ? slc.raw(field) : slc.text(field).trimmed());
  }
  // Text messages count as on unless the field reads "0", so a blank field is on. The road-name
  // flags work the other way round: anything but "Y" is off.
  c.sms = slc.text(QStringLiteral("SLM49")) != QLatin1String("0");
  c.siteRoadName = slc.text(QStringLiteral("SLM80")) == QLatin1String("Y");
  c.headRoadName = slc.text(QStringLiteral("SLM90")) == QLatin1String("Y");
  const QString mail = slc.text(QStringLiteral("SLM39"));
  // "3" ticks both boxes, "2" the head office alone, and a code outside 1 to 3 neither.
  c.siteMail = mail == QLatin1String("1") || mail == QLatin1String("3");
  c.headMail = mail == QLatin1String("2") || mail == QLatin1String("3");
  return c;
}

CompanyCard Blank(int rememberedMailCode) {
  CompanyCard c;
  for (const QString& field : EditFields()) c.set(field, QString());
  c.set(QStringLiteral("SLM12"), QStringLiteral("01"));
  c.set(QStringLiteral("SLM13"), QStringLiteral("01"));
  // Same code as in Read, here as a number; 0 leaves both boxes empty.
  c.siteMail = rememberedMailCode == 1 || rememberedMailCode == 3;
  c.headMail = rememberedMailCode == 2 || rememberedMailCode == 3;
  c.sms = true;
  return c;
}

bool IsStorableDate(const QString& date) { return xIsStorableDate(date); }

// Reports one problem at a time: first unstorable characters in field order, then the two dates,
// then the memo. A result with an empty field name means the card may be written.
Problem Check(const CompanyCard& card, const QString& memo) {
  for (const QString& field : EditFields()) {
    const QString text = card.value(field);
    // The index of a character CP949 cannot hold, or a negative number when the whole text fits.
    const qsizetype bad = Cp949::Unmappable(text);
    if (bad >= 0)
      return {field, QStringLiteral("%1에 입력한 글자 '%2'은(는) 저장할 수 없는 문자입니다.\r다른 글자로 바꾸어 입력하십시오.")
                         .arg(FieldCaption(field), CharOf(text, bad))};
  }
  // An empty date or an empty mask passes, so neither date is compulsory.
  for (const char* field : {"SLM07", "SLC09"}) {
    const QString date = card.value(QLatin1String(field));
    if (!IsStorableDate(date))
      return {QLatin1String(field),
              QStringLiteral("%1 '%2'은(는) 없는 날짜입니다.\r\"2024.03.05\"처럼 연.월.일을 바르게 입력하십시오.")
                  .arg(FieldCaption(QLatin1String(field)), date.trimmed())};
  }
  const qsizetype bad = Cp949::Unmappable(memo);
  if (bad >= 0)
    return {QStringLiteral("MEMO"),
            QStringLiteral("메모에 입력한 글자 '%1'은(는) 저장할 수 없는 문자입니다.\r다른 글자로 바꾸어 입력하십시오.")
                .arg(CharOf(memo, bad))};
  return {};
}

// Works from the card, not the record, so the phones must already be in their stored form when
// Write calls it.
QString SearchNamesAndPhones(const CompanyCard& c) {
  QStringList phones;
  for (const char* f : {"SLM13", "SLM12", "SLM27", "SLM28", "SLM29", "SLM34", "SLM36", "SLM35"})
    phones << c.value(QLatin1String(f));
  return Companies::SearchNamesAndPhones(c.value(QStringLiteral("SLM07")), c.value(QStringLiteral("SLM01")),
                                         c.value(QStringLiteral("SLC08")), c.value(QStringLiteral("SLC18")), phones);
}

// Covers the two lines of both addresses as the card shows them; the other forms in SLM81-SLM83
// and SLM91-SLM93 do not take part.
QString SearchAddresses(const CompanyCard& c) {
  return Companies::SearchAddresses({c.value(QStringLiteral("SLM22")), c.value(QStringLiteral("SLM23")),
                                     c.value(QStringLiteral("SLM32")), c.value(QStringLiteral("SLM33"))});
}

QString SearchOthers(const CompanyCard& c) {
  return Companies::SearchOthers({c.value(QStringLiteral("SLC41")), c.value(QStringLiteral("SLC42")),
                                  c.value(QStringLiteral("SLC43")), c.value(QStringLiteral("SLC44"))});
}

DbResult Write(Dataset& slc, const CompanyCard& typed) {
  // What is left of an empty telephone mask is stored blank.
  CompanyCard c = typed;
  // Done on the copy before anything is derived, so the fields and the search text SLM65 get the
  // same phone texts.
  for (const char* f : {"SLM12", "SLM13", "SLM27", "SLM28", "SLM29", "SLM34", "SLM35", "SLM36"})
    c.set(QLatin1String(f), xPhoneStored(c.value(QLatin1String(f))));
  // All values are worked out first and assigned in one go afterwards, so a refused assignment
  // cannot leave a half-built list behind.
  QList<std::pair<QString, QString>> values;
  for (const char* f : {"SLC08", "SLC09", "SLC18", "SLC19", "SLC12", "SLC13", "SLC41", "SLC42", "SLC43", "SLC44",
                        "SLC20", "SLC14", "SLC15", "SLM01", "SLM04", "SLM07", "SLM12", "SLM13", "SLM27", "SLM28",
                        "SLM29", "SLM34", "SLM35", "SLM36"})
    values.append({QLatin1String(f), c.value(QLatin1String(f))});
  // Needed twice: stored as SLM39, and used to choose between the two post codes for SLM17.
  const QString mail = Companies::MailCode(c.siteMail, c.headMail);
  values.append({QStringLiteral("SLC06"), Ascii::Upper(c.value(QStringLiteral("SLC06")))});
  values.append({QStringLiteral("SLM18"), Lower(c.value(QStringLiteral("SLM18")).trimmed())});
  values.append({QStringLiteral("SLM40"), Lower(c.value(QStringLiteral("SLM40")).trimmed())});
  values.append({QStringLiteral("SLM17"), Companies::MailPostCode(mail, c.value(QStringLiteral("SLM21")),
                                                                  c.value(QStringLiteral("SLM31")))});
  values.append({QStringLiteral("SLM39"), mail});
  values.append({QStringLiteral("SLM49"), c.sms ? QStringLiteral("1") : QStringLiteral("0")});
  values.append({QStringLiteral("SLM64"), SearchOthers(c)});
  values.append({QStringLiteral("SLM65"), SearchNamesAndPhones(c)});
  values.append({QStringLiteral("SLM66"), SearchAddresses(c)});
  DbResult r = SetTexts(slc, values);
  // Each address is skipped once an earlier step has failed, and the first failure is what the
  // caller gets.
  if (r) r = WriteAddress(slc, c, c.siteRoadName, "SLM80", {"SLM21", "SLM22", "SLM23"}, {"SLM81", "SLM82", "SLM83"});
  if (r) r = WriteAddress(slc, c, c.headRoadName, "SLM90", {"SLM31", "SLM32", "SLM33"}, {"SLM91", "SLM92", "SLM93"});
  return r;
}

}  // namespace CompanyCards
