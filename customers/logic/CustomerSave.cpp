#include "customers/logic/CustomerSave.h"

#include "library/renumber/NumberSides.h"

#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerDeletion.h"
#include "customers/logic/OwnBirthday.h"
#include "customers/logic/VisitStore.h"
#include "customers/logic/VisitTotals.h"
#include "library/data/EditScope.h"
#include "library/data/EventLog.h"
#include "library/data/RecordMerge.h"
#include "library/renumber/NumberSides.h"
#include "library/dates/Dates.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "platform/Clock.h"

namespace CustomerSave {

namespace {

Outcome Failed(const QString& message, const QString& field = QString()) {
  Outcome o;
  o.message = message;
  o.field = field;
  return o;
}

Outcome Failed(const DbResult& r) { return Failed(r.message); }

// Stops a locked write: throws away what was assigned and lets go of the
// record, so the scope can put back what was written before.
void Abandon(Dataset& ds) {
  ds.cancel();
  if (ds.isLocked()) ds.unlockRecord();
}

// A lock not granted in time, said for the record concerned.
DbResult LockMessage(DbResult r, const QString& what) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 %1 자료를 사용하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.").arg(what);
  return r;
}

DbResult SetTexts(Dataset& ds, std::initializer_list<std::pair<const char*, QString>> values) {
  for (const auto& [field, value] : values) {
    DbResult r = ds.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

// The card's fields of ANM.DBF on the locked current record. `stored` is
// the record as it was read when the lock was granted.
DbResult WriteCustomer(Dataset& anm, const CustomerCard& typed, const CustomerCard& stored, int year) {
  // What is left of an empty telephone mask is stored blank.
  CustomerCard card = typed;
  for (QString* phone : {&card.mobile1, &card.mobile2, &card.phone1, &card.phone2}) *phone = xPhoneStored(*phone);
  DbResult r = SetTexts(anm, {{"ANM01", card.birth}, {"ANM02", card.calendar}});
  if (!r) return r;
  QString thisYear;
  int age = 0;
  if (BirthdayOfYear(card.birth, card.calendar, year, &thisYear, &age)) {
    r = anm.setText(QStringLiteral("ANM09"), thisYear);
    if (r) r = anm.setInteger(QStringLiteral("ANM10"), age);
    if (!r) return r;
  }
  r = SetTexts(anm, {{"SLM01", card.name},
                     {"SLM02", card.referrer},
                     {"SLM03", card.sex},
                     {"SLM04", card.kind},
                     {"SLM05", card.number},
                     {"SLM07", card.regDate},
                     {"SLM12", card.mobile1},
                     {"SLM13", card.mobile2},
                     {"SLM18", card.email},
                     {"SLM27", card.phone1},
                     {"SLM28", card.phone2},
                     {"SLM39", card.mail ? QStringLiteral("2") : QStringLiteral("0")},
                     {"SLM49", card.sms ? QStringLiteral("1") : QStringLiteral("0")},
                     {"SLM65", Customers::SearchName(card.name, card.phone1, card.phone2, card.mobile1, card.mobile2)},
                     {"SLM66", Customers::SearchAddress(card.address1, card.address2)},
                     {"SLM98", QStringLiteral("ok")}});
  if (!r) return r;
  // Each switch of the address kind keeps the address of the other kind.
  if (stored.roadName != card.roadName) {
    r = SetTexts(anm, {{"SLM81", anm.text(QStringLiteral("SLM31"))},
                       {"SLM82", anm.text(QStringLiteral("SLM32"))},
                       {"SLM83", anm.text(QStringLiteral("SLM33"))}});
    if (!r) return r;
  }
  return SetTexts(anm, {{"SLM80", card.roadName ? QStringLiteral("Y") : QStringLiteral("N")},
                        {"SLM31", card.zip},
                        {"SLM32", card.address1},
                        {"SLM33", card.address2}});
}

// The name of the customer at `recno`, deleted or not; "" when it cannot
// be read. Read through a second open: `anm` stays where it stands.
QString NameAt(Dataset& anm, quint32 recno) {
  Dataset probe;
  if (!probe.openSameTable(anm) || !probe.go(recno)) return QString();
  return probe.text(QStringLiteral("SLM01")).trimmed();
}

}  // namespace

QString StateWord(EntryState state) {
  switch (state) {
    case EntryState::New:
      return kNewWord;
    case EntryState::Change:
      return kChangeWord;
    case EntryState::Browse:
      break;
  }
  return kBrowseWord;
}

EntryState StateOf(const QString& word) {
  if (word == kNewWord) return EntryState::New;
  if (word == kChangeWord) return EntryState::Change;
  return EntryState::Browse;
}

bool BirthdayOfYear(const QString& birth, const QString& calendar, int year, QString* thisYear, int* age) {
  if (!(birth > QLatin1String("1900.01.01"))) return false;
  const QString monthDay = birth.mid(4, 6);  // ".MM.DD"
  const QString yearText = QString::number(year);
  if (calendar.trimmed() != QStringLiteral("음")) {
    *thisYear = yearText + monthDay;
    *age = year - birth.left(4).toInt() + 1;
    return true;
  }
  bool leap = false;
  QString result;
  *thisYear = xLunarConvert(yearText + monthDay, leap, QStringLiteral("R"), result);
  const QString solarBirth = xLunarConvert(birth, leap, QStringLiteral("R"), result);
  // Outside the conversion table the lunar year stands for the solar one.
  const int birthYear = solarBirth.startsWith(QLatin1String("0000")) ? birth.left(4).toInt() : solarBirth.left(4).toInt();
  *age = year - birthYear + 1;
  return true;
}

QString NumberTakenQuestion() {
  return QStringLiteral("고객번호는\r중복되어서는 안됩니다.!\r\r새로운 고객번호를 자동으로 부여한 후\r저장하겠습니까 ?");
}

QString DeletedNumberQuestion(const QString& name) {
  const QString who =
      name.trimmed().isEmpty() ? QStringLiteral("삭제된 고객") : QStringLiteral("삭제된 고객(%1)").arg(name.trimmed());
  return QStringLiteral("고객번호는\r중복되어서는 안됩니다.!\r\r%1의 번호입니다.\r그 고객의 메모, 그림, 문서, 관련인물이 이 번호로 남아 있고\r"
                        "삭제자료복구로 되살릴 수 있습니다.\r\r새로운 고객번호를 자동으로 부여한 후\r저장하겠습니까 ?")
      .arg(who);
}

Outcome Save(GuestTables& t, EntryState state, CustomerCard card, const VisitValues& visit, quint32 visitRecNo,
             const QString& memo, const AskNextNumber& askNextNumber, ChangeRead* read, const MergeAsk& ask) {
  if (state == EntryState::Browse) return Failed(QStringLiteral("입력 또는 수정 중인 자료가 없습니다."));
  Dataset& anm = t.customers;
  if (state == EntryState::Change) {
    if (anm.eof()) return Failed(QStringLiteral("수정할 고객이 선택되지 않았습니다."));
    card.number = anm.raw(QStringLiteral("SLM05"));  // numbers change only through renumbering
  }
  bool numberOk = false;
  card.number = Customers::NumberForm(card.number, &numberOk);
  if (!numberOk) return Failed(QStringLiteral("고객번호를 10자 이내로 입력하십시오."), QStringLiteral("SLM05"));
  const CustomerCards::Problem problem = CustomerCards::Check(card, memo, anm);
  if (!problem.field.isEmpty()) return Failed(problem.message, problem.field);
  QString visitField;
  DbResult r = VisitRules::Check(visit, &visitField);
  if (!r) return Failed(r.message, visitField);

  // A new customer never takes a number a customer holds, live or deleted
  // (a deleted one's memo pad, picture, documents and related persons are
  // still filed under it, for its recall). The number is tested and the
  // customer written under the numbering lock, so that a new customer of
  // another PC cannot take the same number in between; the lock is let go
  // while the user is asked.
  Customers::NewNumberLock numberLock;
  if (state == EntryState::New) {
    for (;;) {
      r = numberLock.Acquire(t.dataFolder);
      if (!r) return Failed(r);
      bool taken = false, deleted = false;
      quint32 holder = 0;
      QString leftover;
      r = Customers::NumberTaken(anm, card.number, &taken, &deleted, &holder, &leftover);
      if (!r) return Failed(r);
      if (!taken) break;
      numberLock.Release();
      const QString question = !leftover.isEmpty()
                                   ? xLeftoverQuestion(QStringLiteral("고객번호"), card.number, leftover)
                                   : deleted ? DeletedNumberQuestion(NameAt(anm, holder)) : NumberTakenQuestion();
      if (!askNextNumber || !askNextNumber(question)) {
        Outcome o;
        o.cancelled = true;
        return o;
      }
      r = Customers::NextNumber(anm, &card.number);
      if (!r) return Failed(r.message, QStringLiteral("SLM05"));
    }
  }

  EditScope scope;
  r = xEventLog(EventLog::kCustomer, StateWord(state), card.number, t.events);
  if (!r) return Failed(r);
  scope.keepAppended(t.events);

  // The customer record, read afresh under its lock.
  const int year = Clock::Today().year();
  if (state == EntryState::New) {
    r = anm.appendBlank();
    if (!r) return Failed(r);
    scope.keepAppended(anm);
    r = WriteCustomer(anm, card, CustomerCard(), year);
  } else {
    RecordMerge whole;
    RecordMerge& merge = read ? read->customer : whole;
    // Search texts, age and this year's birthday follow the merged record.
    merge.setDerived({QStringLiteral("SLM65"), QStringLiteral("SLM66"), QStringLiteral("ANM09"), QStringLiteral("ANM10"),
                      QStringLiteral("SLM81"), QStringLiteral("SLM82"), QStringLiteral("SLM83"), QStringLiteral("SLM98")},
                     [&anm, year] {
                       const CustomerCard merged = CustomerCards::ReadCustomer(anm);
                       return WriteCustomer(anm, merged, merged, year);
                     });
    r = xSaveMerged(
        merge,
        [&](QStringList* conflicts) -> DbResult {
          DbResult r = anm.lockRecord();
          if (!r) return LockMessage(r, QStringLiteral("고객"));
          if (anm.deleted()) {
            anm.unlockRecord();
            return DbResult::Fail(DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."));
          }
          r = scope.keep(anm);
          if (!r) {
            anm.unlockRecord();
            return r;
          }
          const RecordMerge::Values theirs = RecordMerge::Read(anm);
          r = WriteCustomer(anm, card, CustomerCards::ReadCustomer(anm), year);
          if (r) r = merge.apply(anm, theirs, conflicts);
          if (r && !conflicts->isEmpty()) anm.unlockRecord();
          return r;
        },
        ask, CustomerCards::FieldCaption);
  }
  if (r) r = anm.unlockRecord();
  if (r) r = anm.commit();
  if (!r) {
    Abandon(anm);
    return Failed(r);
  }
  const quint32 customerRecNo = anm.recNo();
  // The customer stands under its number (index included): other PCs see it taken.
  numberLock.Release();

  // The customer's own birthday row follows the birth date (a cleared
  // one takes the row away).
  r = OwnBirthday::Keep(t.anniversaries, card.number, card.name, card.birth, card.calendar, scope);
  if (!r) return Failed(LockMessage(r, QStringLiteral("기념일")));

  // The visit part with the running totals.
  Dataset& ans = t.visits;
  if (state == EntryState::Change && visitRecNo != 0) {
    r = ans.go(visitRecNo);
    if (r && (ans.deleted() || ans.raw(QStringLiteral("ANS01")) != card.number))
      r = DbResult::Fail(QStringLiteral("이 거래내역은 다른 곳에서 취소되었습니다. 저장하지 않았습니다."));
    if (r) r = VisitStore::ChangeVisit(ans, t.dataFolder, card.number, visit, read ? &read->visit : nullptr, ask);
  } else {
    r = VisitStore::AddVisit(ans, t.dataFolder, card.number, visit);
  }
  if (!r) return Failed(r);
  scope.commit();

  Outcome o;
  o.ok = true;
  o.number = card.number;
  anm.go(customerRecNo);
  return o;
}

QString DeletedElsewhereText() { return QStringLiteral("이 고객은 다른 곳에서 삭제되었습니다."); }

void Remember(GuestTables& t, quint32 visitRecNo, ChangeRead* read) {
  read->customer.read(t.customers);
  read->visit.clear();
  if (visitRecNo == 0) return;
  // The visit shown under the card, as stored now; the visit table stays
  // where it stood.
  Dataset ans;
  DbResult r = ans.openSameTable(t.visits);
  if (r) r = ans.go(visitRecNo);
  if (r && !ans.deleted()) read->visit.read(ans);
}

DbResult ReadForChange(Dataset& anm) {
  if (anm.eof()) return DbResult::Fail(QStringLiteral("수정할 고객이 없습니다."));
  const DbResult r = anm.refresh();
  if (!r) return r;
  if (!anm.deleted()) return DbResult::Ok();
  // The table lands where a deletion of its own would have left it.
  if (anm.next() && anm.eof()) anm.last();
  return DbResult::Fail(DeletedElsewhereText());
}

Outcome Delete(GuestTables& t) {
  Outcome o = Delete(t.customers, t.events, t.dataFolder);
  // The side tables were written through their own opens.
  t.visits.refresh();
  t.anniversaries.refresh();
  return o;
}

Outcome Delete(Dataset& anm, Dataset& events, const QString& dataFolder) {
  if (anm.eof()) return Failed(QStringLiteral("삭제할 고객이 선택되지 않았습니다."));
  Outcome o;
  o.number = anm.raw(QStringLiteral("SLM05"));
  const DbResult r = CustomerDeletion::Delete(anm, events, dataFolder, Clock::Today().year(), nullptr, &o.message);
  if (!r) return Failed(r);
  // The table lands on the next customer, or the last one.
  if (anm.next() && anm.eof()) anm.last();
  o.ok = true;
  return o;
}

}  // namespace CustomerSave
