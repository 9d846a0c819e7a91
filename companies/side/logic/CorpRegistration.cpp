/*
 * Reads and writes a company's business-registration record, which shares its table with the
 * buyers of paper tax documents. One field table drives reading, fit checks, writing and captions,
 * so these cannot drift apart. Load gives the stored record or a prefilled one and can remember it
 * in a Read; Save given that Read merges into the same record, and otherwise searches by owner
 * key, then for a buyer with the same number, and appends when neither is used. The owner number
 * must be passed as the table stores it, since it is joined with the kind into a key and compared
 * with the raw field.
 */
#include "companies/side/logic/CorpRegistration.h"

#include "companies/side/logic/EntryFit.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/renumber/NumberSides.h"
#include "library/text/TextConvert.h"

namespace CorpRegistration {

namespace {

struct FieldOf {
  const char* field;
  const char* caption;
  int width;
  QString Data::*member;
};
// A row added here is read, checked, written and named in messages without further code. ASDOC01,
// ASDOC35 and ASDOC65 are left out because Save sets them from the owner and the search text, not
// from typed data.
const FieldOf kFields[] = {
    {"ASDOC12", "등록번호", 12, &Data::regNo},        {"ASDOC34", "종사업장번호", 12, &Data::subNo},
    {"ASDOC03", "상호", 32, &Data::tradeName},        {"ASDOC04", "대표자명", 16, &Data::representative},
    {"ASDOC05", "주소", 50, &Data::address1},         {"ASDOC06", "주소", 50, &Data::address2},
    {"ASDOC07", "업태", 32, &Data::bizType},          {"ASDOC09", "종목", 32, &Data::bizItem},
    {"ASDOC24", "담당자명", 30, &Data::contact},      {"ASDOC25", "휴대폰", 20, &Data::mobile},
    {"ASDOC26", "이메일", 40, &Data::email},          {"ASDOC31", "발행구분", 4, &Data::cashKind},
    {"ASDOC32", "신분확인", 20, &Data::cashId}};

// The order is part of opening: the key searches in Load and Save run on this tag.
DbResult OpenTable(const QString& dataFolder, Dataset& t) {
  DbResult r = OpenASDOCTable(dataFolder, t, true, false);
  if (r) r = t.setOrder(QStringLiteral("ASDOC01"));
  return r;
}

// The data of the current record.
Data ReadData(const Dataset& t) {
  Data d;
  for (const FieldOf& f : kFields) {
    const QString text = t.text(QLatin1String(f.field));
    // The two numbers and the kind keep their stored blanks, while other texts are trimmed. If
    // they hold nothing but blanks they become empty, so callers can test for a missing value with
    // isEmpty().
    const bool asStored = f.member == &Data::regNo || f.member == &Data::subNo || f.member == &Data::cashKind;
    d.*f.member = asStored ? text.trimmed().isEmpty() ? QString() : text : text.trimmed();
  }
  return d;
}

QString Caption(const QString& field) {
  for (const FieldOf& f : kFields)
    if (field == QLatin1String(f.field)) return QString::fromUtf8(f.caption);
  return field;
}

}  // namespace

QString DeletedElsewhereText() { return QStringLiteral("이 사업자정보는 다른 곳에서 삭제되었습니다."); }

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

// The prefill is put in place before the table is opened, so *data is usable even when opening
// fails. *read is reset as well: with no record found its recNo stays 0, and Save then takes the
// search path instead of the merge.
DbResult Load(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Prefill& prefill,
              Data* data, bool* found, Read* read) {
  *found = false;
  *data = Prefilled(prefill);
  Dataset t;
  DbResult r = OpenTable(dataFolder, t);
  if (r) r = t.seekExact(ownerNo + ownerKind, found);
  if (read) *read = Read{};
  if (!r || !*found) return r;
  *data = ReadData(t);
  if (read) {
    read->recNo = t.recNo();
    read->record.read(t);
  }
  return r;
}

// Empty parts keep their commas: number "1-2", representative "A B", trade name "C" and no
// identity give "12,AB,C,".
QString SearchText(const Data& d) {
  const QString joined = d.regNo + QLatin1Char(',') + d.representative + QLatin1Char(',') + d.tradeName +
                         QLatin1Char(',') + d.cashId;
  return xReplaceAll(xReplaceAll(joined, QStringLiteral(" "), QString()), QStringLiteral("-"), QString());
}

// "123-45-67890" and "1234567890" are the same party, whatever the trade names say. A number field
// holding only its dashes has no digits and leaves the decision to the names. When those cannot be
// compared either, the answer is false and Save uses the buyer's record without asking.
bool AnotherParty(const QString& regNo, const QString& tradeName, const Data& d) {
  const auto digits = [](const QString& text) {
    QString only;
    for (const QChar c : text)
      if (c.isDigit()) only += c;
    return only;
  };
  const auto name = [](QString text) { return text.remove(QLatin1Char(' ')); };
  // The registration number tells the party; without one on both sides,
  // the trade name.
  if (!digits(regNo).isEmpty() && !digits(d.regNo).isEmpty()) return digits(regNo) != digits(d.regNo);
  return !name(tradeName).isEmpty() && !name(d.tradeName).isEmpty() && name(tradeName) != name(d.tradeName);
}

QString SamePartyQuestion(const QString& number, const QString& buyerName, const QString& buyerRegNo, const Data& d) {
  const auto party = [](const QString& name, const QString& regNo) {
    const QString no = regNo.trimmed();
    // A number left as an empty mask trims down to "-  -"; the name is then shown alone instead of
    // with empty brackets.
    return no.isEmpty() || no == QLatin1String("-  -") ? name.trimmed() : QStringLiteral("%1(%2)").arg(name.trimmed(), no);
  };
  // The three texts go into a single arg() call, so a "%2" inside a trade name is not taken for a
  // placeholder.
  return QStringLiteral("관리번호 %1에는 세금계산서 거래처 %2이(가) 있습니다.\r"
                        "이 업체 %3와(과) 같은 곳입니까?\r\r"
                        "예: 그 거래처 자료를 이 업체의 사업자정보로 고쳐 씁니다.\r"
                        "     (고치기 전의 거래처 자료는 BackUp 폴더에 따로 보관합니다)\r"
                        "아니오: 거래처와 그 발행내역은 그대로 두고 이 업체의 사업자정보를 따로 저장합니다.")
      .arg(number.trimmed(), party(buyerName, buyerRegNo), party(d.tradeName, d.regNo));
}

// All texts are checked before the table is opened, so one that does not fit is reported with its
// field and nothing has been touched.
Outcome Save(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Data& d, Read* read,
             const MergeAsk& ask, const std::function<bool(const QString& question)>& sameParty) {
  for (const FieldOf& f : kFields) {
    const QString message = Companies::FitMessage(QString::fromUtf8(f.caption), d.*f.member, f.width);
    if (!message.isEmpty()) return Outcome{false, QLatin1String(f.field), message};
  }
  // Fills the whole record, key and kind included, for both ways of saving. Setting ASDOC35 is
  // what turns a buyer's record into the owner's, which the exact search finds the next time.
  const auto write = [&](Dataset& t) {
    DbResult r = t.setText(QStringLiteral("ASDOC01"), ownerNo);
    for (const FieldOf& f : kFields)
      if (r) r = t.setText(QLatin1String(f.field), d.*f.member);
    if (r) r = t.setText(QStringLiteral("ASDOC35"), ownerKind);
    if (r) r = t.setText(QStringLiteral("ASDOC65"), SearchText(d));
    return r;
  };
  Dataset t;
  DbResult r = OpenTable(dataFolder, t);
  // Without a remembered record, or with recNo 0, there is nothing to merge with and the record is
  // looked up below.
  if (r && read && read->recNo != 0) {
    // The record the change began from, over what other PCs saved since;
    // the search text follows the merged record.
    r = t.go(read->recNo);
    // The callback reads the table and not d: after a merge the record may hold another PC's trade
    // name, and a search text made from d alone would not match it.
    read->record.setDerived({QStringLiteral("ASDOC65")},
                            [&t] { return t.setText(QStringLiteral("ASDOC65"), SearchText(ReadData(t))); });
    if (r)
      r = xWriteMerged(
          t, read->record,
          [&](Dataset& t) {
            // A record that no longer belongs to the owner went the way of a deleted one.
            if (t.raw(QStringLiteral("ASDOC01")) != ownerNo) return DbResult::Fail(DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."));
            return write(t);
          },
          ask, Caption, DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."));
    if (!r) return Outcome{false, QString(), r.message};
    return Outcome{true, {}, {}};
  }
  bool found = false;
  // The owner's own record first; then a buyer that carries the number.
  if (r) r = t.seekExact(ownerNo + ownerKind, &found);
  if (r && !found) {
    r = t.seek(ownerNo, &found);
    // The search by number alone can land on a record of another kind, so the number is compared
    // again and the kind must be blank before the record counts as a buyer.
    const bool buyer = r && found && !t.eof() && t.raw(QStringLiteral("ASDOC01")) == ownerNo &&
                       t.text(QStringLiteral("ASDOC35")).trimmed().isEmpty();
    found = buyer;
    if (buyer && AnotherParty(t.text(QStringLiteral("ASDOC12")), t.text(QStringLiteral("ASDOC03")), d)) {
      // Without a callback the answer is no, so a buyer of another party is not written over
      // unasked.
      const bool same = sameParty && sameParty(SamePartyQuestion(ownerNo, t.text(QStringLiteral("ASDOC03")),
                                                                 t.text(QStringLiteral("ASDOC12")), d));
      if (same) {
        // What the buyer held is kept before it is written over.
        QString folder;
        // A failed copy leaves r failed, which skips every writing step below, so the buyer is not
        // overwritten without its copy.
        r = xSetAsideRecord(dataFolder, t, QStringLiteral("ASDOC"),
                            QStringLiteral("거래처 %1 %2").arg(ownerNo.trimmed(), t.text(QStringLiteral("ASDOC03")).trimmed()),
                            &folder);
      }
      // From here found means that the current record may be written over. After a no it is false,
      // and a new record is appended beside the buyer.
      found = same;
    }
  }
  if (r && !found) r = t.appendBlank();
  // The owner's record, an accepted buyer and a freshly appended record all take this same path.
  if (r) r = t.lockRecord();
  if (r) r = write(t);
  if (r) r = t.unlockRecord();
  if (r) r = t.commit();
  // Drops the pending changes and releases a lock still held. The message comes from the step that
  // failed, as the clean-up leaves r alone.
  if (!r) {
    t.cancel();
    if (t.isLocked()) t.unlockRecord();
    return Outcome{false, QString(), r.message};
  }
  return Outcome{true, {}, {}};
}

}  // namespace CorpRegistration
