/*
 * Keeps the running balances of one owner's ledger in step with its entries. Save and
 * DeleteCurrent take the ledger lock, begin a note, change the entry through ds_, and then have
 * Recompute walk the following entries through a second open of the table. The note is finished
 * once that walk succeeds, or once a failed write is wholly undone, so a note left standing marks
 * balances that may be out of date, and Open has those counted again first. That recovery depends
 * on the order: lock, note, write, recompute, finish.
 */
#include "companies/ledger/logic/LedgerBook.h"

#include <QMap>

#include <algorithm>

#include "companies/data/CompanyTables.h"
#include "dbf/Table.h"
#include "library/data/EditScope.h"
#include "library/data/NewNumber.h"
#include "library/data/Openers.h"
#include "library/data/TotalsNote.h"
#include "library/dates/DateCheck.h"
#include "library/text/TextConvert.h"

namespace Ledger {

namespace {

// Both ds_ and the private open in Recompute use this order, so a place counted in one means the
// same entry in the other.
const QString kTag = QStringLiteral("SLLST01");

// The largest number with that many digits: 6 gives 999,999. Up to 18 digits fit in 64 bits.
qint64 Limit(int digits) {
  qint64 limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  return limit - 1;
}

// A typed number with its sign; false when it has more than `digits` digits.
bool ReadNumber(const QString& text, int digits, qint64* value) {
  const QString bare = xDigitsOnly(text, true);
  bool ok = false;
  const qint64 v = xToInt64(bare, &ok);
  // The range is the same on both sides of zero, so 6 digits allow -999,999 to 999,999. On a
  // refusal *value is left untouched.
  if (!ok || v > Limit(digits) || v < -Limit(digits)) return false;
  *value = v;
  return true;
}

}  // namespace

// Integer division drops the fraction on both sides of zero: 12,345 gives 1,234 and -12,345 gives
// -1,234.
qint64 Vat(qint64 unitPrice) { return unitPrice / 10; }

bool Amount(qint64 quantity, qint64 unitPrice, qint64 vat, qint64* amount) {
  qint64 result = 0;
  // Overflow is tested before the digit limit, because a product that wrapped round could look
  // small enough to pass. A quantity of 3 at 10,000 with VAT 1,000 gives 3 × 11,000 = 33,000.
  if (__builtin_add_overflow(unitPrice, vat, &result) || __builtin_mul_overflow(quantity, result, &result)) return false;
  if (result > Limit(kAmountDigits) || result < -Limit(kAmountDigits)) return false;
  *amount = result;
  return true;
}

// From a balance of 50,000, a sale of 30,000 with 20,000 received and 10,000 receivable gives
// 60,000: money received along with a sale is not subtracted. An entry with amount 0 and 20,000
// received gives 30,000.
qint64 NextBalance(qint64 previous, qint64 amount, qint64 receivable, qint64 received) {
  return previous + receivable - (amount == 0 ? received : 0);
}

bool ReadNumbers(const EntryForm& form, EntryValues* values, QString* field, QString* message) {
  // The order of this table decides which field is named when several numbers are too wide: the
  // first refused one, starting from the unit price.
  const struct {
    const QString* text;
    const char* field;
    int digits;
    qint64 EntryValues::* value;
  } numbers[] = {
      {&form.unitPrice, "SLLST10", kUnitPriceDigits, &EntryValues::unitPrice},
      {&form.vat, "SLLST12", kVatDigits, &EntryValues::vat},
      {&form.quantity, "SLLST11", kQuantityDigits, &EntryValues::quantity},
      {&form.amount, "SLLST04", kAmountDigits, &EntryValues::amount},
      {&form.received, "SLLST06", kAmountDigits, &EntryValues::received},
      {&form.receivable, "SLLST05", kAmountDigits, &EntryValues::receivable},
  };
  // Filled aside and copied at the end, so a number refused halfway leaves *values as it was.
  EntryValues read;
  for (const auto& n : numbers) {
    if (ReadNumber(*n.text, n.digits, &(read.*n.value))) continue;
    if (field) *field = QLatin1String(n.field);
    if (message)
      *message = QStringLiteral("%1 : 입력한 숫자가 너무 큽니다.\r\r%2자리 이내로 입력하십시오.")
                     .arg(n.text->trimmed())
                     .arg(n.digits);
    return false;
  }
  *values = read;
  return true;
}

Entry ReadEntry(const Dataset& sllst) {
  Entry e;
  e.recno = sllst.recNo();
  e.date = sllst.text(QStringLiteral("SLLST02"));
  e.content = sllst.text(QStringLiteral("SLLST03")).trimmed();
  e.remark = sllst.text(QStringLiteral("SLLST09")).trimmed();
  e.time = sllst.text(QStringLiteral("SLLST08"));
  e.memo = sllst.memo(QStringLiteral("SLLST88"));
  e.amount = sllst.integer(QStringLiteral("SLLST04"));
  e.receivable = sllst.integer(QStringLiteral("SLLST05"));
  e.received = sllst.integer(QStringLiteral("SLLST06"));
  e.balance = sllst.integer(QStringLiteral("SLLST07"));
  e.unitPrice = sllst.integer(QStringLiteral("SLLST10"));
  e.quantity = sllst.integer(QStringLiteral("SLLST11"));
  e.vat = sllst.integer(QStringLiteral("SLLST12"));
  return e;
}

// ---- Book ---------------------------------------------------------------------------------------

DbResult Book::Open(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind) {
  // Balances a stopped save may have left behind are counted afresh first
  // (one that cannot be now waits for the next open).
  MendStoppedSaves(dataFolder);
  QString key = Companies::OwnerKey(Companies::OwnerForm::kNumberKind, ownerNo);
  // Another kind keeps the fixed-width number part of the key and puts its own mark behind it.
  // OpenOnly cuts the kind out again at that same width.
  if (ownerKind != Companies::kKind) key = key.left(Companies::kNumberWidth) + ownerKind;
  return OpenOnly(dataFolder, key);
}

DbResult Book::OpenOnly(const QString& dataFolder, const QString& ownerKey) {
  Close();
  folder_ = dataFolder;
  key_ = ownerKey;
  kind_ = ownerKey.mid(Companies::kNumberWidth);
  DbResult r = OpenSLLSTTable(dataFolder, ds_, true, false);
  if (!r) return r;
  r = ds_.setOrder(kTag);
  if (r) r = ds_.setScope(key_, key_);
  if (r) r = ds_.last();
  // A table that opened but could not be ordered, narrowed or positioned is closed again, so
  // isOpen() does not report a ledger that is only half set up.
  if (!r) ds_.close();
  return r;
}

void Book::Close() {
  if (ds_.isOpen()) ds_.close();
}

qint64 Book::count() { return ds_.isOpen() ? ds_.countVisible() : 0; }

qint64 Book::balance() {
  std::vector<quint32> recnos;
  if (!Places(&recnos) || recnos.empty()) return 0;
  const quint32 here = ds_.recNo();
  ds_.go(recnos.back());
  const qint64 b = ds_.integer(QStringLiteral("SLLST07"));
  // Reading the last entry moved ds_, so the place the window stands on is put back.
  ds_.go(here);
  return b;
}

// Gives the record numbers in ledger order. The position in this list, counted from 0, is the
// index Recompute takes. A record number stays with its entry, while its position can change with
// a new date or a deletion.
DbResult Book::Places(std::vector<quint32>* recnos) {
  recnos->clear();
  return ds_.visibleRecNos(recnos);
}

DbResult Book::Lock(NewNumberLock& lock) { return lock.Acquire(folder_); }

namespace {

// The name of a field in messages.
QString FieldCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("SLLST02"), QStringLiteral("적요일자")}, {QStringLiteral("SLLST03"), QStringLiteral("거래내용")},
      {QStringLiteral("SLLST09"), QStringLiteral("비고사항")}, {QStringLiteral("SLLST04"), QStringLiteral("거래금액")},
      {QStringLiteral("SLLST05"), QStringLiteral("미수금액")}, {QStringLiteral("SLLST06"), QStringLiteral("입금금액")},
      {QStringLiteral("SLLST10"), QStringLiteral("거래단가")}, {QStringLiteral("SLLST11"), QStringLiteral("수량")},
      {QStringLiteral("SLLST12"), QStringLiteral("부가세")},   {QStringLiteral("SLLST88"), QStringLiteral("메모")}};
  // A field without a caption here goes by its own name.
  return captions.value(field, field);
}


// The lock file is the same for every owner, so saves in two different ledgers of one data folder
// also exclude each other.
NewNumberLock LedgerLock() {
  return NewNumberLock(QStringLiteral("SLLST.LCK"), QStringLiteral("거래내역"),
                       QStringLiteral("다른 컴퓨터에서 거래내역을 저장하고 있습니다.\r\r잠시 후 다시 작업바랍니다."));
}

}  // namespace

DbResult Book::Save(const EntryForm& form, bool isNew, QString* badField, bool* written, RecordMerge* read,
                    const MergeAsk& ask) {
  if (written) *written = false;
  if (!ds_.isOpen()) return DbResult::Fail(QStringLiteral("거래내역 자료가 열려있지 않습니다."));
  // Date and numbers are checked before the lock and the note are taken, so a refused form leaves
  // nothing to undo.
  const QString dateProblem = xDateProblem(FieldCaption(QStringLiteral("SLLST02")), form.date);
  if (!dateProblem.isEmpty()) {
    if (badField) *badField = QStringLiteral("SLLST02");
    return DbResult::Fail(dateProblem);
  }
  EntryValues v;
  QString field, message;
  if (!ReadNumbers(form, &v, &field, &message)) {
    if (badField) *badField = field;
    return DbResult::Fail(message);
  }
  // Taken before the places are read. Otherwise another PC could add or move an entry in between,
  // and the old place found below would no longer fit the ledger.
  NewNumberLock lock = LedgerLock();
  DbResult r = Lock(lock);
  if (!r) return r;
  TotalsNote note(folder_);
  r = note.Begin(kTotalsNote, key_);
  if (!r) return r;
  // A changed entry may move in the ledger order with its date: the
  // balances are recomputed from the earlier of its old and new places.
  qsizetype from = -1;
  if (!isNew) {
    std::vector<quint32> before;
    r = Places(&before);
    if (!r) return r;
    const auto at = std::find(before.begin(), before.end(), ds_.recNo());
    if (at != before.end()) from = at - before.begin();
  }
  {
    EditScope scope;
    // Serves both a new entry and, through xWriteMerged, a changed one. It stops at the first
    // field that fails and names it in *badField. Time and balance are left out on purpose: the
    // time is set once when the entry is appended, and the balance belongs to Recompute.
    const auto assign = [&](Dataset& ds) {
      DbResult r;
      const struct {
        const char* field;
        QString text;
      } texts[] = {{"SLLST01", key_},           {"SLLST02", form.date},   {"SLLST03", form.content},
                   {"SLLST09", form.remark},     {"SLLST13", kind_}};
      for (const auto& t : texts) {
        if (!r) break;
        r = ds.setText(QLatin1String(t.field), t.text);
        if (!r && badField) *badField = QLatin1String(t.field);
      }
      const struct {
        const char* field;
        qint64 value;
      } numbers[] = {{"SLLST04", v.amount},    {"SLLST05", v.receivable}, {"SLLST06", v.received},
                     {"SLLST10", v.unitPrice}, {"SLLST11", v.quantity},   {"SLLST12", v.vat}};
      for (const auto& n : numbers) {
        if (!r) break;
        r = ds.setInteger(QLatin1String(n.field), n.value);
        if (!r && badField) *badField = QLatin1String(n.field);
      }
      if (r) r = ds.setMemo(QStringLiteral("SLLST88"), form.memo);
      return r;
    };
    if (isNew) {
      r = ds_.appendBlank();
      if (!r) return r;
      // Registered before the first field is set, so that a failure in a later step can take the
      // blank entry back.
      scope.keepAppended(ds_);
      r = ds_.setText(QStringLiteral("SLLST08"), kEntryTime);
      if (r) r = assign(ds_);
      if (r) r = ds_.unlockRecord();
      if (r) r = ds_.commit();
    } else {
      if (ds_.eof() || ds_.recNo() == 0) return DbResult::Fail(QStringLiteral("수정할 자료가 없습니다."));
      RecordMerge whole;
      r = xWriteMerged(ds_, read ? *read : whole, assign, ask, FieldCaption,
                       QStringLiteral("이 거래내역은 다른 곳에서 삭제되었습니다. 저장하지 않았습니다."), &scope);
    }
    if (!r) {
      // Values not yet written are dropped and the record lock is released before what was already
      // written is rolled back.
      ds_.cancel();
      if (ds_.isLocked()) ds_.unlockRecord();
      // What reached the file is undone; the note goes once that is whole.
      if (scope.rollback()) note.Finish({&ds_});
      return r;
    }
    // From here on the entry stands: a recompute that fails below does not undo it, and *written
    // tells the caller so.
    scope.commit();
  }
  if (written) *written = true;
  const quint32 saved = ds_.recNo();
  // The places are read again because the new entry, or the new date of a changed one, may have
  // altered the order.
  std::vector<quint32> recnos;
  r = Places(&recnos);
  if (!r) return r;
  const auto at = std::find(recnos.begin(), recnos.end(), saved);
  const qsizetype to = at == recnos.end() ? 0 : at - recnos.begin();
  // An entry moved from place 5 to place 2 starts the recompute at 2. One moved from 2 to 5 starts
  // at 2 as well, since the entries in between no longer have it before them. A new entry has no
  // old place (-1) and starts at its own.
  r = Recompute(from >= 0 ? std::min(from, to) : to);
  ds_.go(saved);
  if (r) note.Finish({&ds_});
  return r;
}

DbResult Book::DeleteCurrent() {
  if (!ds_.isOpen() || ds_.eof() || ds_.recNo() == 0) return DbResult::Fail(QStringLiteral("삭제할 자료가 없습니다."));
  NewNumberLock lock = LedgerLock();
  DbResult r = Lock(lock);
  if (!r) return r;
  const quint32 gone = ds_.recNo();
  std::vector<quint32> recnos;
  r = Places(&recnos);
  if (!r) return r;
  const auto at = std::find(recnos.begin(), recnos.end(), gone);
  const qsizetype index = at == recnos.end() ? 0 : at - recnos.begin();
  TotalsNote note(folder_);
  r = note.Begin(kTotalsNote, key_);
  if (!r) return r;
  r = ds_.deleteRecord();
  if (r) r = ds_.unlockRecord();
  if (r) r = ds_.commit();
  if (!r) return r;
  // The place of the deleted entry now belongs to the one that followed it. Of five entries,
  // deleting place 2 moves the former place 3 there, and the walk goes on from the balance at
  // place 1. Deleting the last, place 4, leaves four entries and nothing to recompute.
  r = Recompute(index);
  if (r) note.Finish({&ds_});
  // Stand on the entry that followed the deleted one (the last when none).
  Places(&recnos);
  if (recnos.empty()) {
    ds_.last();
  } else {
    // After deleting the last of five entries, index is 4 but the highest place left is 3, so the
    // smaller of the two is used.
    ds_.go(recnos[std::min<size_t>(index, recnos.size() - 1)]);
  }
  return r;
}

DbResult Book::RecomputeFromCurrent() {
  if (!ds_.isOpen()) return DbResult::Ok();
  std::vector<quint32> recnos;
  DbResult r = Places(&recnos);
  if (!r) return r;
  const auto at = std::find(recnos.begin(), recnos.end(), ds_.recNo());
  NewNumberLock lock = LedgerLock();
  r = Lock(lock);
  if (!r) return r;
  // When the current entry is not among the places, the whole ledger is recomputed, which gives
  // right balances wherever the fault began.
  return NotedRecompute(at == recnos.end() ? 0 : at - recnos.begin());
}

DbResult Book::RecomputeAll() {
  if (!ds_.isOpen()) return DbResult::Ok();
  NewNumberLock lock = LedgerLock();
  DbResult r = Lock(lock);
  if (!r) return r;
  return NotedRecompute(0);
}

// The caller already holds the ledger lock. Save and DeleteCurrent do not come through here, since
// their note has to begin before the entry itself is written.
DbResult Book::NotedRecompute(qsizetype index) {
  TotalsNote note(folder_);
  DbResult r = note.Begin(kTotalsNote, key_);
  if (r) r = Recompute(index);
  if (r) note.Finish({&ds_});
  return r;
}

// Expects the ledger lock to be held and the balance just before `index` to be right, because the
// walk builds on it. Take receivables of 100 and 200 followed by a payment of 50, with balances
// 100, 300 and 250. When the second receivable becomes 150, a walk from place 1 writes 250 and
// then 200.
DbResult Book::Recompute(qsizetype index) {
  // A private open: the window's dataset keeps its place. Balances are
  // derived values (a recompute writes them again), so they are written
  // without waiting for the disk after every entry.
  Dataset ds;
  DbResult r = OpenSLLSTTable(folder_, ds, false, false);
  if (r) r = ds.setOrder(kTag);
  if (r) r = ds.setScope(key_, key_);
  std::vector<quint32> recnos;
  if (r) r = ds.visibleRecNos(&recnos);
  if (!r) return r;
  // Nothing follows the place when the last entry was deleted or the ledger is empty, and that
  // counts as success.
  if (index < 0 || index >= static_cast<qsizetype>(recnos.size())) return DbResult::Ok();
  qint64 previous = 0;
  if (index > 0) {
    r = ds.go(recnos[index - 1]);
    if (!r) return r;
    previous = ds.integer(QStringLiteral("SLLST07"));
  }
  const QString amountField = QStringLiteral("SLLST04"), receivableField = QStringLiteral("SLLST05");
  const QString receivedField = QStringLiteral("SLLST06"), balanceField = QStringLiteral("SLLST07");
  auto computed = [&] {
    return NextBalance(previous, ds.integer(amountField), ds.integer(receivableField), ds.integer(receivedField));
  };
  for (size_t i = index; i < recnos.size(); ++i) {
    r = ds.go(recnos[i]);
    if (!r) return r;
    // A matching balance does not end the walk, because a later entry can still be wrong after a
    // recompute that stopped partway. The text test below makes sure that a blank balance field is
    // written even when the balance comes to 0.
    qint64 balance = computed();
    // An entry that already holds its balance is left alone (a recompute
    // after an appended entry writes only that entry).
    if (ds.integer(balanceField) == balance && !ds.text(balanceField).isEmpty()) {
      previous = balance;
      continue;
    }
    r = ds.lockRecord();
    if (r) r = ds.refresh();  // another PC may have changed the entry
    if (!r) {
      ds.unlockRecord();
      return DbResult::Fail(QStringLiteral("%1\r\r잔액계산을 멈춥니다. 나머지는 잔액계산[F7]으로 다시 계산하십시오.").arg(r.message),
                            r.detail, r.code);
    }
    // Computed again from the refreshed fields, as the first result may rest on values another PC
    // has since replaced.
    balance = computed();
    r = ds.setInteger(balanceField, balance);
    if (!r) {
      const QString where = ds.text(QStringLiteral("SLLST02")) + QLatin1Char(' ') + ds.text(QStringLiteral("SLLST03")).trimmed();
      ds.cancel();
      ds.unlockRecord();
      return DbResult::Fail(QStringLiteral("%1 : 미수잔액 %2원이 너무 커서 저장할 수 없습니다.\r\r잔액계산을 멈춥니다.")
                                .arg(where)
                                .arg(balance),
                            r.detail, r.code);
    }
    r = ds.unlockRecord();
    if (r) r = ds.commit();
    if (!r) return r;
    // The next entry builds on the balance just written, so entries have to be handled strictly in
    // ledger order.
    previous = balance;
  }
  // The balances are on the disk before the save counts as done.
  return xDbResult(ds.table()->SyncFiles(), ds.displayName());
}

// Handles each note by opening the ledger its key names and recomputing it under the ledger lock.
// The first failure is returned for that note.
DbResult MendStoppedSaves(const QString& dataFolder, int* mended) {
  return xMendStoppedSaves(
      dataFolder, kTotalsNote,
      [&dataFolder](const TotalsNoteEntry& note) {
        Book book;
        // OpenOnly and not Open, which would call this function again.
        DbResult r = book.OpenOnly(dataFolder, note.key);
        if (!r) return r;
        NewNumberLock lock = LedgerLock();
        r = book.Lock(lock);
        // The note names the ledger but not the place where the save stopped, so the walk starts
        // at the first entry. Recompute is called directly because a note for this ledger already
        // stands.
        if (r) r = book.Recompute(0);
        return r;
      },
      mended);
}

}  // namespace Ledger
