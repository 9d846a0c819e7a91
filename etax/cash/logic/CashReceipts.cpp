/*
 * Holds the rules for cash-receipt records: saving, numbering, searching, list conditions,
 * cancelling an approval and deleting. SaveReceipt validates first, then tests the number and
 * writes under one numbering lock. CancelApproval works under the record lock and marks the
 * receipt as unknown on the disk before it calls the operator, then replaces the mark according to
 * the answer. The state words, the left-padded customer number and the search text in SLEC65 tie
 * these parts together: what the save writes, the searches and lists compare in the same form.
 */
#include "etax/cash/logic/CashReceipts.h"

#include <QMap>
#include <QRegularExpression>

#include <limits>

#include "etax/tax/logic/TaxDocument.h"
#include "library/dates/DateCheck.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"
#include "library/text/TextFill.h"

namespace CashReceipts {

namespace {

const QString kNumberTag = QStringLiteral("SLEC18");

// The approval request carries amounts as int, so the save refuses larger ones instead of letting
// them be cut off there.
bool Fits32(qint64 v) {
  return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// Only the "locked" error gets the friendlier text; other errors keep their own message, and the
// code is left as it is.
DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 현금영수증을 사용하고 있습니다.\r잠시 후 다시 하십시오.");
  return r;
}

// `ok` is not set, so the outcome counts as not saved. `field` names the control to return to and
// is empty when none is concerned.
SaveOutcome Refused(const QString& message, const QString& field = QString()) {
  SaveOutcome o;
  o.message = message;
  o.field = field;
  return o;
}

// Empty when the whole text can be stored in CP949, otherwise the message naming the first
// character that cannot.
QString UnmappableText(const QString& text) {
  const qsizetype bad = Cp949::Unmappable(text);
  if (bad < 0) return QString();
  // A character outside the basic plane, such as an emoji, takes two QChars; both are copied so
  // that the message shows it whole.
  const QString c = text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1);
  return QStringLiteral("'%1' 문자는 저장할 수 없습니다.\r해당 문자를 지우고 다시 저장하십시오.").arg(c);
}

}  // namespace

// Stricter than the pattern alone: "2024.13" and "0000.05" have the right shape but are refused,
// and "2024.5" fails the shape.
bool IsWholeMonth(const QString& month) {
  static const QRegularExpression whole(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
  const QRegularExpressionMatch m = whole.match(month);
  if (!m.hasMatch()) return false;
  const int year = m.captured(1).toInt(), mon = m.captured(2).toInt();
  return year >= 1 && mon >= 1 && mon <= 12;
}

namespace {

// What the save refuses before it writes anything: the message and the
// control it concerns.
std::pair<QString, QString> Check(const Receipt& r) {
  // The order of the table is the order of reporting: only the first problem found reaches the
  // user.
  const std::pair<QString, const char*> texts[] = {
      {r.number, "xEditEC18"}, {r.month, "xEditEC02"}, {r.name, "xEditEC15"},
      {r.identity, "xEditEC04"}, {r.item, "xEditEC17"}, {r.customerNo, "xEditEC14"}};
  for (const auto& [text, field] : texts) {
    const QString m = UnmappableText(text);
    if (!m.isEmpty()) return {m, QLatin1String(field)};
  }
  const QString month = xDateProblem(QStringLiteral("해당년월"), r.month, DateShape::Month);
  if (!month.isEmpty()) return {month, QStringLiteral("xEditEC02")};
  // A receipt belongs to a month: an empty one is refused as well.
  if (!IsWholeMonth(r.month))
    return {QStringLiteral("해당년월(%1)이 올바르지 않습니다.\r년도 4자리와 월(01~12)을 모두 입력하세요.")
                .arg(r.month.trimmed()),
            QStringLiteral("xEditEC02")};
  const std::tuple<qint64, const char*, const char*> amounts[] = {
      {r.supply, "공급가액", "xEditEC06"}, {r.vat, "부가세", "xEditEC07"}, {r.total, "합계금액", "xEditEC09"}};
  for (const auto& [value, label, field] : amounts)
    if (!Fits32(value))
      return {QStringLiteral("%1이(가) 저장할 수 있는 범위(21억 4748만 3647)를 넘었습니다.\r금액을 줄여 주십시오.")
                  .arg(QString::fromUtf8(label)),
              QLatin1String(field)};
  return {};
}

// The unlock's error ends it; the commit runs only after a successful unlock.
DbResult Finish(Dataset& ds) {
  DbResult r = ds.unlockRecord();
  if (r) r = ds.commit();
  return r;
}

// Sets the fields of a record the caller has appended or locked, and neither unlocks nor commits.
// With keepApproved the identity, the use and the three amounts stay as stored, since the operator
// approved exactly those. SLEC65 is set last because it is built from values read back from the
// record; for a settled receipt that takes in the stored identity, not the one in the form.
DbResult Write(Dataset& cash, const QString& number, const Receipt& in, bool keepApproved) {
  // Padded just as Seek and ListCondition pad their search value; stored otherwise, the number
  // would not be found by their equality test. An empty number stays empty.
  const QString customer = in.customerNo.trimmed().isEmpty() ? QString() : xPadLeft(in.customerNo.trimmed(), kCustomerWidth);
  std::vector<std::pair<const char*, QString>> texts = {
      {"SLEC02", in.month}, {"SLEC17", in.item}, {"SLEC15", in.name}, {"SLEC14", customer},
      {"SLEC18", number},   {"SLEC16", in.company ? QStringLiteral("C") : QStringLiteral("P")}};
  if (!keepApproved) {
    texts.push_back({"SLEC04", in.identity});
    texts.push_back({"SLEC03", in.use});
  }
  for (const auto& [field, value] : texts) {
    DbResult r = cash.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  if (!keepApproved) {
    const std::pair<const char*, qint64> amounts[] = {{"SLEC06", in.supply}, {"SLEC07", in.vat}, {"SLEC09", in.total}};
    for (const auto& [field, value] : amounts) {
      DbResult r = cash.setInteger(QLatin1String(field), value);
      if (!r) return r;
    }
  }
  // The search text from the record as it now stands.
  return cash.setText(QStringLiteral("SLEC65"),
                      SearchText(cash.text(QStringLiteral("SLEC18")), cash.text(QStringLiteral("SLEC04")),
                                 cash.text(QStringLiteral("SLEC05")), cash.text(QStringLiteral("SLEC15"))));
}

}  // namespace

// These words are the stored values of SLEC10, compared as text by the send, the queries and the
// cancel, so receipts already saved depend on their exact spelling.
QString Approved() { return QStringLiteral("승인완료"); }
QString Failed() { return QStringLiteral("승인실패"); }
QString Cancelled() { return QStringLiteral("승인취소"); }

// A failed receipt is not settled: it can still be changed in full and sent again.
bool Settled(const QString& state) {
  const QString s = state.trimmed();
  return s == Approved() || s == Cancelled();
}

// A number that passes the business-number check is "사업", everything else "개인"; the approval
// request turns these words into 1 and 0.
QString UseOf(const QString& identity) {
  return xBizNoCheck(identity.trimmed()) ? QStringLiteral("사업") : QStringLiteral("개인");
}

// Number "12", identity "010-1234-5678", no approval and the name "가나 상사" give
// "12,01012345678,,가나상사". Seek strips spaces and dashes from the typed text as well, so either
// spelling finds the receipt.
QString SearchText(const QString& number, const QString& identity, const QString& approval, const QString& name) {
  QString s = number + QLatin1Char(',') + identity + QLatin1Char(',') + approval + QLatin1Char(',') + name;
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('-'));
  return s;
}

// Only a proposal: nothing reserves the number, so SaveReceipt tests it again under the numbering
// lock.
DbResult ProposeNumber(Dataset& cash, QString* number) { return TaxDocs::ProposeNumberOn(cash, kNumberTag, number); }

NumberLock::NumberLock()
    : ::NewNumberLock(QStringLiteral("SLECASHNO.LCK"), QStringLiteral("문서번호"),
                      QStringLiteral("다른 사용자가 현금영수증을 저장하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.")) {}

Receipt ReadReceipt(const Dataset& cash) {
  Receipt r;
  r.number = cash.text(QStringLiteral("SLEC18")).trimmed();
  r.month = cash.raw(QStringLiteral("SLEC02"));
  r.name = cash.text(QStringLiteral("SLEC15")).trimmed();
  r.identity = cash.text(QStringLiteral("SLEC04")).trimmed();
  r.use = cash.text(QStringLiteral("SLEC03"));
  r.customerNo = cash.text(QStringLiteral("SLEC14"));
  // Anything but "P" counts as a company, an empty field included; the next save then writes "C".
  r.company = cash.text(QStringLiteral("SLEC16")) != QStringLiteral("P");
  r.item = cash.text(QStringLiteral("SLEC17")).trimmed();
  r.supply = cash.integer(QStringLiteral("SLEC06"));
  r.vat = cash.integer(QStringLiteral("SLEC07"));
  r.total = cash.integer(QStringLiteral("SLEC09"));
  return r;
}

QString FieldCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("SLEC18"), QStringLiteral("문서번호")}, {QStringLiteral("SLEC02"), QStringLiteral("해당년월")},
      {QStringLiteral("SLEC15"), QStringLiteral("고객명")},   {QStringLiteral("SLEC04"), QStringLiteral("신분확인번호")},
      {QStringLiteral("SLEC03"), QStringLiteral("용도")},     {QStringLiteral("SLEC14"), QStringLiteral("고객번호")},
      {QStringLiteral("SLEC17"), QStringLiteral("품목")},     {QStringLiteral("SLEC06"), QStringLiteral("공급가액")},
      {QStringLiteral("SLEC07"), QStringLiteral("부가세")},   {QStringLiteral("SLEC09"), QStringLiteral("합계금액")}};
  // A field without a caption is shown under its own name.
  return captions.value(field, field);
}

SaveOutcome SaveReceipt(Dataset& cash, Mode mode, const Receipt& receipt, const AskNewNumber& askNumber,
                        RecordMerge* read, const MergeAsk& ask) {
  if (receipt.number.trimmed().isEmpty())
    return Refused(QStringLiteral("문서번호가\r공백이면 안됩니다.!"), QStringLiteral("xEditEC18"));
  const auto [problem, field] = Check(receipt);
  if (!problem.isEmpty()) return Refused(problem, field);
  // Kept now because the number test below works on the same dataset and may leave it on another
  // record; the change returns to this one before it writes. 0 stands for "no record of its own".
  const quint32 own = mode == Mode::Change ? cash.recNo() : 0;
  if (mode == Mode::Change && (cash.eof() || own == 0)) return Refused(QStringLiteral("고칠 현금영수증이 선택되지 않았습니다."));

  // The number is tested and the receipt written under the numbering lock,
  // so that a new receipt of another PC cannot take the number in between;
  // the lock is let go while the user is asked.
  NumberLock lock;
  // The loop compares and stores the number in this key form, not as typed.
  QString number = TaxDocs::NumberKey(receipt.number);
  for (;;) {
    DbResult r = lock.Acquire(cash.folder());
    if (!r) return Refused(r.message);
    bool taken = false;
    quint32 holder = 0;
    r = xKeyTaken(cash, kNumberTag, number, &taken, &holder);
    if (!r) return Refused(r.message);
    // A changed receipt finds its own number in the index, which is no duplicate. Leaving the loop
    // here keeps the lock for the write that follows.
    if (!taken || (mode == Mode::Change && holder == own)) break;
    // A change is never given another number: the user has to correct it. Only a new receipt goes
    // on to the question below.
    if (mode == Mode::Change) return Refused(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"), QStringLiteral("xEditEC18"));
    lock.Release();
    // Without a callback the save ends as cancelled, just as when the user declines.
    if (!askNumber || !askNumber()) {
      SaveOutcome o;
      o.cancelled = true;
      return o;
    }
    QString proposed;
    // Proposed while the lock is free, so another PC may take it first; the next round locks and
    // tests it like a typed number.
    r = ProposeNumber(cash, &proposed);
    if (!r) return Refused(r.message, QStringLiteral("xEditEC18"));
    number = TaxDocs::NumberKey(proposed);
  }

  DbResult r;
  bool keepApproved = false;
  if (mode == Mode::New) {
    r = cash.appendBlank();
    if (!r) return Refused(r.message);
    r = Write(cash, number, receipt, keepApproved);
    // The values are dropped and the appended record is deleted again, so that no blank receipt
    // stays in the table.
    if (!r) {
      cash.cancel();
      cash.unlockRecord();
      cash.deleteRecord();
      return Refused(r.message);
    }
    r = Finish(cash);
    if (!r) return Refused(r.message);
  } else {
    // Back to the record being changed, wherever the number test left the dataset.
    r = cash.go(own);
    if (!r) return Refused(r.message);
    // What another PC saved since the change began stays in the fields
    // this PC left alone.
    RecordMerge whole;
    // Settled is asked inside the callback, on the record as it stands at the write. A receipt
    // another PC got approved while this form was open thus keeps its approved identity and
    // amounts.
    r = xWriteMerged(
        cash, read ? *read : whole,
        [&](Dataset& ds) { return Write(ds, number, receipt, Settled(ds.text(QStringLiteral("SLEC10")))); }, ask,
        FieldCaption, QStringLiteral("다른 곳에서 삭제된 현금영수증입니다. 저장하지 않았습니다."));
    if (!r) return Refused(LockMessage(r).message);
  }
  SaveOutcome o;
  o.ok = true;
  // May differ from the number typed, so the caller has to show this one.
  o.number = number;
  return o;
}

// ---- Quick search ----------------------------------------------------------------------------

DbResult Seek(Dataset& cash, int item, const QString& typed, SeekOutcome* out) {
  *out = SeekOutcome{};
  // Stored values may be padded with blanks and the search text holds none, so blanks typed by the
  // user would only prevent a match.
  QString text = typed;
  text.remove(QLatin1Char(' '));
  if (text.isEmpty()) {
    out->kind = SeekOutcome::Blank;
    out->message = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    return DbResult::Ok();
  }
  QString expression;
  // A leading "/" overrides the chosen item: "/12" looks for customer number 12, padded to the
  // stored width.
  const bool customer = text.startsWith(QLatin1Char('/'));
  if (customer) {
    expression = QStringLiteral("(SLEC14 = %1)").arg(xQuote(xPadLeft(text.mid(1), kCustomerWidth)));
  } else if (item == 2) {
    // "$" tests for containment, so part of a date is enough: "2024.03" finds all issue dates of
    // that month. Dashes are left alone here, unlike in the search text below.
    expression = QStringLiteral("%1 $ SLEC01").arg(xQuote(text));
  } else {
    // SLEC65 is stored without dashes, so a typed dash would never match.
    text.remove(QLatin1Char('-'));
    expression = QStringLiteral("%1 $ SLEC65").arg(xQuote(text));
  }
  DbResult r = cash.setQuery(expression);
  if (!r) return r;
  out->count = cash.queryCount();
  cash.first();
  if (out->count == 0) {
    out->kind = SeekOutcome::NotFound;
    out->message = customer ? QStringLiteral("고객번호가 없습니다. 찾을 자료를 다시 입력하세요")
                            : QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
  } else if (out->count == 1 || customer) {
    // A customer number counts as one hit even with several receipts; the dataset has been sent to
    // the first of them.
    out->kind = SeekOutcome::One;
  } else {
    out->kind = SeekOutcome::Many;
    out->message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(out->count);
  }
  return DbResult::Ok();
}

// ---- Lists -------------------------------------------------------------------------------------

QString ListTitle(bool perCustomer, const ListRange& range) {
  const QString head = perCustomer ? QStringLiteral("고객별 발행내역서 ( ") : QStringLiteral("기간별 발행내역서 ( ");
  switch (range.period) {
    case kDay:
      return head + QStringLiteral("일별: ") + range.from + QStringLiteral(" )");
    case kMonth:
      return head + QStringLiteral("월별: ") + range.from + QStringLiteral(" )");
    // Any period other than day or month is titled with both ends.
    default:
      return head + QStringLiteral("기간: ") + range.from + QStringLiteral(" ~ ") + range.to + QStringLiteral(" )");
  }
}

// Joins the chosen conditions with ".and."; when nothing is chosen the result is an empty string.
// Dates are compared as text, which follows the calendar because they are stored as YYYY.MM.DD.
QString ListCondition(const ListRange& range) {
  QStringList c;
  switch (range.period) {
    case kDay:
      c << QStringLiteral("(SLEC01 = %1)").arg(xQuote(range.from));
      break;
    case kMonth:
      // For "2024.03" the bounds are "2024.03.00" and "2024.03.32", both exclusive: days 01 to 31
      // fall between them without knowing the length of the month.
      c << QStringLiteral("(SLEC01 > %1)").arg(xQuote(range.from + QStringLiteral(".00")))
        << QStringLiteral("(SLEC01 < %1)").arg(xQuote(range.from + QStringLiteral(".32")));
      break;
    case kPeriod:
      // Both end days are included.
      c << QStringLiteral("(SLEC01 >= %1)").arg(xQuote(range.from))
        << QStringLiteral("(SLEC01 <= %1)").arg(xQuote(range.to));
      break;
    default:
      break;
  }
  // Identity and item are padded on the right to 20 characters for the equality test, the customer
  // number on the left; a different padding here would miss receipts that are there.
  if (!range.identity.trimmed().isEmpty())
    c << QStringLiteral("(SLEC04 = %1)").arg(xQuote(xPadRight(range.identity.trimmed(), 20)));
  if (!range.item.trimmed().isEmpty())
    c << QStringLiteral("(SLEC17 = %1)").arg(xQuote(xPadRight(range.item.trimmed(), 20)));
  if (!range.customerNo.trimmed().isEmpty())
    c << QStringLiteral("(SLEC14 = %1)").arg(xQuote(xPadLeft(range.customerNo.trimmed(), kCustomerWidth)));
  if (range.approval == QLatin1Char('Y')) c << QStringLiteral("(SLEC10 = %1)").arg(xQuote(Approved()));
  // "All but approved" takes in failed, cancelled and not yet sent receipts. Any choice other than
  // Y or N adds no condition on the state.
  if (range.approval == QLatin1Char('N')) c << QStringLiteral("(SLEC10 <> %1)").arg(xQuote(Approved()));
  return c.join(QStringLiteral(" .and. "));
}

// ---- Cancel reason ----------------------------------------------------------------------------

bool ReasonAccepted(const QString& reason) { return Cp949::ByteLength(reason.trimmed()) > 3; }

// The test behind this message counts CP949 bytes: two syllables make four and pass, one makes two
// and fails. Four Latin letters pass as well.
QString ReasonTooShortText() { return QStringLiteral("취소사유를 한글로 2글자 이상 입력하세요"); }

// ---- Approval cancel ---------------------------------------------------------------------------

QString CancelRefusalText() { return QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다"); }

// Ok does not mean cancelled: a receipt in the wrong state, a refusal and a missing answer can all
// return Ok, so callers read *cancelled. *message is filled for a wrong state and for an unknown
// outcome.
DbResult CancelApproval(Dataset& cash, const QString& reason, const CancelCall& call, bool* cancelled,
                        QString* message) {
  *cancelled = false;
  message->clear();
  if (cash.eof()) {
    *message = CancelRefusalText();
    return DbResult::Ok();
  }
  DbResult r = cash.lockRecord();
  if (!r) return LockMessage(r);
  // Read again under the lock: another PC may have cancelled it meanwhile.
  if (cash.deleted() || cash.text(QStringLiteral("SLEC10")) != Approved()) {
    cash.unlockRecord();
    *message = CancelRefusalText();
    return DbResult::Ok();
  }
  CancelRequest q;
  q.approvalNo = cash.text(QStringLiteral("SLEC05"));
  q.issueDate = cash.text(QStringLiteral("SLEC01"));
  q.identity = cash.text(QStringLiteral("SLEC04"));
  q.use = cash.text(QStringLiteral("SLEC03"));
  q.supply = cash.integer(QStringLiteral("SLEC06"));
  q.vat = cash.integer(QStringLiteral("SLEC07"));
  q.reason = reason.trimmed();
  // Written ahead, on the disk, under the lock: from here on the cancel may
  // reach the operator, and a stop in the middle leaves it unknown.
  const QString result = cash.text(QStringLiteral("SLEC13"));
  // Both old values are kept because the mark below overwrites them before the operator has
  // answered.
  const QString previousReason = cash.text(QStringLiteral("SLEC23"));
  // SLEC10 stays "승인완료" while the mark "취소미확인(요청중)" stands, so an interrupted cancel can simply be
  // asked again.
  r = cash.setText(QStringLiteral("SLEC13"), UnknownCancelText(QStringLiteral("요청중")));
  if (r) r = cash.setText(QStringLiteral("SLEC23"), q.reason);
  if (r) r = cash.commitToDisk();
  // Without the mark on the disk nothing is sent: a stop during the call would otherwise leave no
  // trace of it.
  if (!r) {
    cash.cancel();
    cash.unlockRecord();
    return r;
  }
  CancelAnswer a;
  // With no callback, ok is false and the answer is empty, so the last branch below puts the old
  // values back.
  const bool ok = call && call(q, &a);
  if (ok) {
    // "20240305142530" becomes "2024.03.05".
    const QString day = a.moment.left(4) + QLatin1Char('.') + a.moment.mid(4, 2) + QLatin1Char('.') + a.moment.mid(6, 2);
    const std::pair<const char*, QString> texts[] = {{"SLEC10", Cancelled()}, {"SLEC13", a.message},
                                                     {"SLEC21", day},         {"SLEC22", a.approvalNo},
                                                     {"SLEC23", q.reason}};
    for (const auto& [field, value] : texts) {
      if (r) r = cash.setText(QLatin1String(field), value);
    }
  } else if (a.unknown) {
    // It may have been cancelled: the reason stays, the next cancel asks again.
    r = cash.setText(QStringLiteral("SLEC13"), UnknownCancelText(a.message));
    if (r) r = cash.setText(QStringLiteral("SLEC23"), q.reason);
    *message = QStringLiteral("승인취소 요청의 응답을 받지 못하여 취소되었는지 알 수 없습니다.\r"
                              "'취소미확인'으로 두었으니 다시 승인취소를 하여 확인하십시오.");
  } else if (!a.message.isEmpty()) {
    // Refused: the approval stands (an unknown cancel before is settled).
    r = cash.setText(QStringLiteral("SLEC13"), IsUnknownCancel(result) ? a.message : result);
    if (r) r = cash.setText(QStringLiteral("SLEC23"), a.message);
  } else {
    // Neither unknown nor a message: both fields return to what they held before the mark.
    r = cash.setText(QStringLiteral("SLEC13"), result);
    if (r) r = cash.setText(QStringLiteral("SLEC23"), previousReason);
  }
  // Dropping the new values leaves the mark written ahead, so the receipt still reads as an
  // unknown cancel. The lock is let go either way, and the first error is the one returned.
  if (!r) cash.cancel();
  DbResult u = Finish(cash);
  if (r) r = u;
  // True only when the operator agreed and the record was written as well.
  if (r) *cancelled = ok;
  return r;
}

QString UnknownCancelText(const QString& word) {
  const QString mark = QStringLiteral("취소미확인");
  const QString withWord = mark + QLatin1Char('(') + word.trimmed() + QLatin1Char(')');
  // The result is kept within 20 bytes: the mark takes 10 and the parentheses 2, which leaves 8,
  // or four syllables. "시간초과" just fits; "전문생성오류" needs 12, so the mark stands alone.
  return word.trimmed().isEmpty() || Cp949::ByteLength(withWord) > 20 ? mark : withWord;
}

// Tests the beginning only, so it covers the mark with and without a word.
bool IsUnknownCancel(const QString& result) { return result.trimmed().startsWith(QStringLiteral("취소미확인")); }

// ---- Delete ------------------------------------------------------------------------------------

DbResult DeleteCurrent(Dataset& cash) {
  // With no current receipt there is nothing to delete, and that is not an error.
  if (cash.eof()) return DbResult::Ok();
  DbResult r = cash.lockRecord();
  if (!r) return LockMessage(r);
  r = cash.deleteRecord();
  // Runs even when the deletion failed, so the lock does not stay behind; the deletion's error
  // then takes precedence over this one.
  DbResult u = Finish(cash);
  return r ? u : r;
}

}  // namespace CashReceipts
