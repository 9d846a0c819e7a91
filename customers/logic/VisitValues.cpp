/*
 * Moves a visit between its ANS.DBF record and a plain VisitValues, and guards the way back.
 * NewVisit or ReadVisit fills the values, Check looks for the first one that cannot be stored, and
 * Write assigns them to the record. Write does not repeat these tests, so Check has to pass first.
 * Blank dates in the record and the empty date text of the windows are translated in both
 * directions, and ContributionOf passes the visit's share on to the VisitTotals rule.
 */
#include "customers/logic/VisitValues.h"

#include <QDate>

#include "library/dates/DateCheck.h"

#include "library/data/TableLayouts.h"
#include "library/dates/Dates.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "platform/Clock.h"

namespace VisitRules {

namespace {

const QString kYes = QStringLiteral("Y");

// The caption a message names a field by.
QString CaptionOf(const QString& field) {
  // A name that is not in this map is taken for a prescription field and cut up by position below,
  // so a further plain field needs its entry here. Without one, "ANS60" would come out as "처방
  // (0)".
  static const QMap<QString, QString> captions = {
      {QStringLiteral("ANS02"), QStringLiteral("접수일자")}, {QStringLiteral("ANS03"), QStringLiteral("찾는날짜")},
      {QStringLiteral("ANS04"), QStringLiteral("찾은날짜")}, {QStringLiteral("ANS11"), QStringLiteral("제품명")},
      {QStringLiteral("ANS12"), QStringLiteral("합계")},     {QStringLiteral("ANS13"), QStringLiteral("할인")},
      {QStringLiteral("ANS14"), QStringLiteral("선금")},     {QStringLiteral("ANS15"), QStringLiteral("잔금")},
      {QStringLiteral("ANS16"), QStringLiteral("결제방법")}, {QStringLiteral("ANS21"), QStringLiteral("적립포인트")},
      {QStringLiteral("ANS22"), QStringLiteral("공제포인트")}, {QStringLiteral("ANS23"), QStringLiteral("담당안경사")},
      {QStringLiteral("ANS24"), QStringLiteral("기타사항")}};
  const auto it = captions.find(field);
  if (it != captions.end()) return it.value();
  // ANS_A_SP_R -> "처방 SP(R)", ANS_C_BA_L -> "렌즈 BA(L)"
  const QString kind = field.mid(4, 1) == QLatin1String("C") ? QStringLiteral("렌즈") : QStringLiteral("처방");
  return QStringLiteral("%1 %2(%3)").arg(kind, field.mid(6, 2), field.right(1));
}

int NumericWidth(const QString& field) {
  // Looked up once, on the first call; the result is kept for later calls, a failed lookup
  // included.
  static const TableLayout* layout = FindTableLayout(QStringLiteral("ANS.DBF"));
  if (layout) {
    const int i = layout->field(field);
    if (i >= 0) return layout->fields[static_cast<size_t>(i)].length;
  }
  return 10;
}

// The minus sign takes a place too: at width 10, 9999999999 and -999999999 fit, while -9999999999
// needs 11.
bool Fits(qint64 value, int width) { return QString::number(value).size() <= width; }

DbResult Refuse(const QString& field, const QString& message, QString* out) {
  if (out) *out = field;
  return DbResult::Fail(message);
}

}  // namespace

// NewVisit takes the first entry as its default, so the order matters beyond the display.
QStringList PaymentMethods() {
  return {QStringLiteral("현금"), QStringLiteral("카드"), QStringLiteral("이체"), QStringLiteral("할부"),
          QStringLiteral("미수"), QStringLiteral("지로"), QStringLiteral("기타")};
}

const QStringList& PrescriptionFields() {
  // Built on the first call and then shared, so the returned reference stays valid. The loops give
  // 7 x 2 spectacle and 4 x 2 contact-lens names, 22 in all; Check goes through the prescription
  // in this order.
  static const QStringList fields = [] {
    QStringList list;
    for (const char* part : {"SP", "CY", "AX", "PR", "BA", "AD", "PD"})
      for (const char* eye : {"R", "L"}) list << QStringLiteral("ANS_A_%1_%2").arg(QLatin1String(part), QLatin1String(eye));
    for (const char* part : {"SP", "CY", "AX", "BA"})
      for (const char* eye : {"R", "L"}) list << QStringLiteral("ANS_C_%1_%2").arg(QLatin1String(part), QLatin1String(eye));
    return list;
  }();
  return fields;
}

int PrescriptionWidth(const QString& field) { return field.startsWith(QLatin1String("ANS_C_BA")) ? 5 : 6; }

VisitValues NewVisit() {
  VisitValues v;
  v.orderDate = xDateToStr(Clock::Today());
  v.promisedDate = kEmptyDateText;
  v.pickupDate = kEmptyDateText;
  v.payment = PaymentMethods().first();
  // Every key is inserted although its text is empty: ReadVisit does the same, and VisitValues
  // compares its maps by keys as well as texts, so a missing key would make two otherwise equal
  // visits differ.
  for (const QString& f : PrescriptionFields()) v.prescription.insert(f, QString());
  return v;
}

VisitValues ReadVisit(const Dataset& ans) {
  VisitValues v;
  // An empty date is stored blank (a masked field with no digits); read
  // back, it is the empty date the windows show.
  const auto date = [&ans](const char* field) {
    // Text that is not blank passes through as stored, neither trimmed nor checked, so an
    // impossible day reaches the values and is left for Check to refuse.
    const QString raw = ans.raw(QLatin1String(field));
    return raw.trimmed().isEmpty() ? kEmptyDateText : raw;
  };
  v.orderDate = date("ANS02");
  v.promisedDate = date("ANS03");
  v.pickupDate = date("ANS04");
  v.product = ans.text(QStringLiteral("ANS11")).trimmed();
  v.total = ans.integer(QStringLiteral("ANS12"));
  v.discount = ans.integer(QStringLiteral("ANS13"));
  v.advance = ans.integer(QStringLiteral("ANS14"));
  v.balance = ans.integer(QStringLiteral("ANS15"));
  v.payment = ans.text(QStringLiteral("ANS16")).trimmed();
  // A blank or unknown state reads as unpaid, and Write would then store it as "미납".
  v.paid = ans.text(QStringLiteral("ANS17")).trimmed() == VisitTotals::kPaid;
  v.earned = ans.integer(QStringLiteral("ANS21"));
  v.used = ans.integer(QStringLiteral("ANS22"));
  v.staff = ans.text(QStringLiteral("ANS23")).trimmed();
  v.note = ans.text(QStringLiteral("ANS24")).trimmed();
  for (const QString& f : PrescriptionFields()) v.prescription.insert(f, ans.text(f).trimmed());
  v.rightEye = ans.text(QStringLiteral("ANS_A_R")).trimmed() == kYes;
  v.leftEye = ans.text(QStringLiteral("ANS_A_L")).trimmed() == kYes;
  return v;
}

// Example: 100000 - 10000 - 30000 = 60000; with an advance of 95000 the result is -5000.
qint64 Balance(qint64 total, qint64 discount, qint64 advance) { return total - discount - advance; }

VisitContribution ContributionOf(const VisitValues& visit) {
  VisitContribution c;
  c.earned = visit.earned;
  c.used = visit.used;
  c.total = visit.total;
  c.balance = visit.balance;
  c.unpaid = !visit.paid;
  c.date = visit.orderDate;
  return c;
}

bool IsEmptyDate(const QString& date) {
  const QString t = date.trimmed();
  // Trimming has cut the outer blanks of the empty mask, which leaves ".  ." to compare with.
  return t.isEmpty() || t == QLatin1String(".  .") || t == QLatin1String("0000.00.00");
}

// Text order is enough here: "2024.03.05" sorts above the zero date, while empty text and the
// empty mask, which starts with a blank, sort below it. Whether the day exists is not tested.
bool PickedUp(const QString& pickupDate) { return pickupDate > QLatin1String("0000.00.00"); }

DbResult Check(const VisitValues& visit, QString* field) {
  const struct {
    const char* field;
    const QString* value;
  } dates[] = {{"ANS02", &visit.orderDate}, {"ANS03", &visit.promisedDate}, {"ANS04", &visit.pickupDate}};
  for (const auto& d : dates) {
    const QString name = QLatin1String(d.field);
    if (IsEmptyDate(*d.value)) continue;
    const QString problem = xDateProblem(CaptionOf(name), *d.value);
    if (!problem.isEmpty()) return Refuse(name, problem, field);
  }

  QList<QPair<QString, QString>> texts = {{QStringLiteral("ANS11"), visit.product},
                                          {QStringLiteral("ANS16"), visit.payment},
                                          {QStringLiteral("ANS23"), visit.staff},
                                          {QStringLiteral("ANS24"), visit.note}};
  // value() yields empty text for a missing key, so an incomplete map passes here, and Write
  // stores that field blank.
  for (const QString& f : PrescriptionFields()) texts.append({f, visit.prescription.value(f)});
  for (const auto& [name, value] : texts) {
    const qsizetype bad = Cp949::Unmappable(value);
    if (bad >= 0) {
      // A character beyond U+FFFF, such as an emoji, takes two QChars; both are cut out so that
      // the message does not show half of it.
      const QString ch = value.mid(bad, value.at(bad).isHighSurrogate() ? 2 : 1);
      return Refuse(name,
                    QStringLiteral("%1에 입력한 글자 '%2'은(는) 저장할 수 없는 문자입니다. 다른 글자로 바꾸어 입력하십시오.")
                        .arg(CaptionOf(name), ch),
                    field);
    }
  }

  const struct {
    const char* field;
    qint64 value;
  } numbers[] = {{"ANS12", visit.total},   {"ANS13", visit.discount}, {"ANS14", visit.advance},
                 {"ANS15", visit.balance}, {"ANS21", visit.earned},   {"ANS22", visit.used}};
  for (const auto& n : numbers) {
    const QString name = QLatin1String(n.field);
    if (!Fits(n.value, NumericWidth(name)))
      return Refuse(name,
                    QStringLiteral("%1 %2은(는) 너무 커서 저장할 수 없습니다.")
                        .arg(CaptionOf(name), QLocale(QLocale::English).toString(n.value)),
                    field);
  }
  // Clears a field name left over from an earlier refused check.
  if (field) field->clear();
  return DbResult::Ok();
}

DbResult Write(Dataset& ans, const VisitValues& visit) {
  // An empty date is stored blank, not as the empty date the windows show.
  const auto date = [](const QString& d) { return d == kEmptyDateText ? QString() : d; };
  // Only the exact empty date text becomes blank; "0000.00.00", which IsEmptyDate also accepts, is
  // stored as it stands.
  const QList<QPair<QString, QString>> texts = {
      {QStringLiteral("ANS02"), date(visit.orderDate)}, {QStringLiteral("ANS03"), date(visit.promisedDate)},
      {QStringLiteral("ANS04"), date(visit.pickupDate)}, {QStringLiteral("ANS11"), visit.product},
      {QStringLiteral("ANS23"), visit.staff},     {QStringLiteral("ANS24"), visit.note},
      {QStringLiteral("ANS16"), visit.payment},
      {QStringLiteral("ANS17"), visit.paid ? VisitTotals::kPaid : VisitTotals::kUnpaid},
      {QStringLiteral("ANS_A_L"), visit.leftEye ? kYes : QString()},
      {QStringLiteral("ANS_A_R"), visit.rightEye ? kYes : QString()}};
  for (const auto& [name, value] : texts) {
    DbResult r = ans.setText(name, value);
    if (!r) return r;
  }
  for (const QString& f : PrescriptionFields()) {
    DbResult r = ans.setText(f, visit.prescription.value(f));
    if (!r) return r;
  }
  const QList<QPair<QString, qint64>> numbers = {
      {QStringLiteral("ANS12"), visit.total},   {QStringLiteral("ANS13"), visit.discount},
      {QStringLiteral("ANS14"), visit.advance}, {QStringLiteral("ANS15"), visit.balance},
      {QStringLiteral("ANS21"), visit.earned},  {QStringLiteral("ANS22"), visit.used}};
  for (const auto& [name, value] : numbers) {
    DbResult r = ans.setInteger(name, value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

}  // namespace VisitRules
