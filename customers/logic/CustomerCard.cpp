/*
 * Turns the current customer record into the plain values a window edits, and tests edited values
 * before they are stored. ReadCustomer fills the card from one dataset row and takes the running
 * totals from VisitTotals. Check goes the other way: it runs the texts through TextProblem against
 * the table's own field widths, then the two dates through DateProblem, then the memo, and stops
 * at the first complaint. A Problem with an empty field means success throughout, and FieldCaption
 * supplies the Korean names put into the messages.
 */
#include "customers/logic/CustomerCard.h"

#include <QDate>

#include "library/data/Dataset.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "customers/logic/VisitTotals.h"
#include "library/dates/DateCheck.h"

namespace CustomerCards {

namespace {

QString Trimmed(const Dataset& ds, const char* field) { return ds.text(QLatin1String(field)).trimmed(); }

struct Caption {
  const char* field;
  const char* caption;
};

const Caption kCaptions[] = {
    {"SLM05", "고객번호"},   {"SLM01", "고객성명"},   {"SLM02", "소개처"},     {"SLM03", "성별"},
    {"SLM04", "고객분류"},   {"SLM07", "등록일자"},   {"SLM12", "휴대폰1"},    {"SLM13", "휴대폰2"},
    {"SLM18", "E-Mail"},     {"SLM27", "전화번호1"},  {"SLM28", "전화번호2"},  {"SLM31", "우편번호"},
    {"SLM32", "주소(시,구,동)"}, {"SLM33", "주소(번지,호)"}, {"ANM01", "생년월일"}, {"ANM02", "양음"},
    {"ANS02", "접수일자"},   {"ANS03", "찾는날짜"},   {"ANS04", "찾은날짜"},   {"ANS11", "제품명"},
    {"ANS12", "합계"},       {"ANS13", "할인"},       {"ANS14", "선금"},       {"ANS15", "잔금"},
    {"ANS16", "결제방법"},   {"ANS21", "적립포인트"}, {"ANS22", "공제포인트"}, {"ANS23", "담당안경사"},
    {"ANS24", "기타사항"},   {"MEMO", "메모"},       {"SLM39", "우편물 수신"}, {"SLM49", "문자 수신"},
    {"SLM80", "도로명주소"}, {"ANS17", "완납/미납"},
};

// Takes both halves of a surrogate pair, so that the message shows a whole character; `at` must
// lie inside the text.
QString CharOf(const QString& text, qsizetype at) { return text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1); }

// A width of 0 means no limit, as for the memo. Characters are tested before the length, so the
// byte count is taken from text that CP949 can hold.
Problem TextProblem(const QString& field, const QString& text, int width) {
  const qsizetype bad = Cp949::Unmappable(text);
  if (bad >= 0)
    return {field, QStringLiteral("%1에 입력한 글자 '%2'은(는) 저장할 수 없는 문자입니다.\r다른 글자로 바꾸어 입력하십시오.")
                       .arg(FieldCaption(field), CharOf(text, bad))};
  // The limit counts bytes, and a Korean letter takes two in CP949: a field of 20 announces 10
  // letters, one of 5 announces 2.
  if (width > 0 && Cp949::ByteLength(text) > width)
    return {field, QStringLiteral("%1은(는) %2바이트(한글 %3자)까지만 저장할 수 있습니다.\r내용을 줄여 주십시오.")
                       .arg(FieldCaption(field))
                       .arg(width)
                       .arg(width / 2)};
  return {};
}

Problem DateProblem(const QString& field, const QString& date) {
  if (IsStorableDate(date)) return {};
  return {field, QStringLiteral("%1 '%2'은(는) 없는 날짜입니다.\r\"2024.03.05\"처럼 연.월.일을 바르게 입력하십시오.")
                     .arg(FieldCaption(field), date.trimmed())};
}

}  // namespace

CustomerCard ReadCustomer(const Dataset& anm) {
  CustomerCard c;
  c.number = anm.raw(QStringLiteral("SLM05"));
  c.name = anm.text(QStringLiteral("SLM01"));
  c.referrer = anm.text(QStringLiteral("SLM02"));
  c.sex = anm.text(QStringLiteral("SLM03"));
  c.kind = Trimmed(anm, "SLM04");
  c.regDate = anm.raw(QStringLiteral("SLM07"));
  c.mobile1 = anm.text(QStringLiteral("SLM12"));
  c.mobile2 = anm.text(QStringLiteral("SLM13"));
  c.email = Trimmed(anm, "SLM18");
  c.phone1 = anm.text(QStringLiteral("SLM27"));
  c.phone2 = anm.text(QStringLiteral("SLM28"));
  c.zip = anm.text(QStringLiteral("SLM31"));
  c.address1 = Trimmed(anm, "SLM32");
  c.address2 = Trimmed(anm, "SLM33");
  c.birth = anm.raw(QStringLiteral("ANM01"));
  c.calendar = anm.text(QStringLiteral("ANM02"));
  c.roadName = anm.text(QStringLiteral("SLM80")) == QLatin1String("Y");
  // Anything but "0" counts as wanted, a blank field included, whereas roadName above needs an
  // explicit "Y".
  c.mail = anm.text(QStringLiteral("SLM39")) != QLatin1String("0");
  c.sms = anm.text(QStringLiteral("SLM49")) != QLatin1String("0");
  const CustomerTotals t = VisitTotals::ReadTotals(anm);
  c.earned = t.earned;
  c.left = t.left;
  c.count = t.count;
  c.sales = t.sales;
  c.unpaid = t.unpaid;
  c.lastVisit = t.lastDate;
  c.age = anm.integer(QStringLiteral("ANM10"));
  return c;
}

QString FieldCaption(const QString& field) {
  for (const Caption& c : kCaptions)
    if (field == QLatin1String(c.field)) return QString::fromUtf8(c.caption);
  if (field.startsWith(QLatin1String("ANS_")) && field.size() == 10) {
    // ANS_A_SP_R: spectacles SPH of the right eye.
    static const QHash<QString, QString> parts = {{"SP", "SPH"},  {"CY", "CYL"}, {"AX", "AXIS"}, {"PR", "PRISM"},
                                                  {"BA", "BASE"}, {"AD", "ADD"}, {"PD", "P.D"}};
    // For ANS_C_AX_L, position 4 holds C and positions 6-7 hold AX, which gives "C/L AXIS(왼쪽)"; an
    // ending other than R is taken as the left eye.
    const QString lens = field.mid(4, 1) == QLatin1String("C") ? QStringLiteral("C/L ") : QString();
    const QString eye = field.endsWith(QLatin1Char('R')) ? QStringLiteral("(오른쪽)") : QStringLiteral("(왼쪽)");
    return lens + parts.value(field.mid(6, 2)) + eye;
  }
  return field;
}

bool IsStorableDate(const QString& date) { return xIsStorableDate(date); }

Problem Check(const CustomerCard& card, const QString& memo, const Dataset& anm) {
  // The order here decides which problem the user sees first. The pointers refer into `card`, so
  // no text is copied.
  const std::pair<const char*, const QString*> texts[] = {
      {"SLM05", &card.number},  {"SLM01", &card.name},     {"SLM02", &card.referrer}, {"SLM03", &card.sex},
      {"SLM04", &card.kind},    {"SLM07", &card.regDate},  {"SLM12", &card.mobile1},  {"SLM13", &card.mobile2},
      {"SLM18", &card.email},   {"SLM27", &card.phone1},   {"SLM28", &card.phone2},   {"SLM31", &card.zip},
      {"SLM32", &card.address1}, {"SLM33", &card.address2}, {"ANM01", &card.birth},   {"ANM02", &card.calendar}};
  for (const auto& [field, value] : texts) {
    Problem p = TextProblem(QLatin1String(field), *value, anm.fieldWidth(QLatin1String(field)));
    if (!p.field.isEmpty()) return p;
  }
  // Dates come after all the texts, so a date holding an unstorable character is reported for that
  // character first.
  for (const auto& [field, value] : {std::pair{"SLM07", &card.regDate}, std::pair{"ANM01", &card.birth}}) {
    Problem p = DateProblem(QLatin1String(field), *value);
    if (!p.field.isEmpty()) return p;
  }
  return TextProblem(QStringLiteral("MEMO"), memo, 0);
}

qint64 Amount(const QString& text, bool* ok) { return xToInt64(text, ok); }

}  // namespace CustomerCards
