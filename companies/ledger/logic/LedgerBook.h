// A company's transaction ledger in SLLST.DBF: dated sales and payments,
// each carrying the company's running receivable balance after it.
//
// Ledger order: the entries whose SLLST01 holds the owner key (the company
// number as SLM05 holds it, then its kind mark "C"), in tag SLLST01 order
// (date, time, then order of entry: every entry made here has the time
// "99:99", so one day's entries keep the order they were made in). The
// balance SLLST07 of an entry is the balance before it plus its receivable
// SLLST05, less its received amount SLLST06 when it has no sale amount
// (SLLST04 = 0); the first entry starts from 0. Balances are always
// computed, never typed.
//
// Money is whole won in 64-bit integers throughout: amounts of 13 digits,
// balances as wide as SLLST07 holds. A value too wide for its field is
// refused with a message naming the field; nothing is written then.
//
// Two PCs may work on one ledger. A save or a deletion and the recompute
// that follows it run under one ledger lock (LOG/SLLST.LCK of the data
// folder), so the balances another PC writes never interleave with this
// one's. A record lock not granted stops the recompute with a message; the
// balances written up to there follow each other correctly, and "잔액계산"
// (RecomputeAll) brings the rest in line.
//
// A save, a deletion and a recompute keep a note naming the ledger
// (TotalsNote) from before their first write until the entry and every
// balance after it are on the disk: a ledger whose save a kill, a crash or
// a power cut stopped, or whose recompute stopped at a lock, has its
// balances recomputed at the next start and at the next open of a ledger
// (MendStoppedSaves).
//
// User-interface thread only.
#pragma once

#include <QString>

#include <vector>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

class NewNumberLock;

namespace Ledger {

inline const QString kEntryTime = QStringLiteral("99:99");

// The widest values the entry fields take, in digits.
inline constexpr int kAmountDigits = 13;
inline constexpr int kUnitPriceDigits = 9;
inline constexpr int kQuantityDigits = 6;
inline constexpr int kVatDigits = 8;

// VAT of one unit when the VAT box is ticked: a tenth of the unit price,
// the fraction dropped (towards zero).
qint64 Vat(qint64 unitPrice);
// quantity × (unit price + VAT); false when the result has more than
// kAmountDigits digits.
bool Amount(qint64 quantity, qint64 unitPrice, qint64 vat, qint64* amount);
// The balance after an entry, from the balance before it.
qint64 NextBalance(qint64 previous, qint64 amount, qint64 receivable, qint64 received);

// The entry fields as typed (number fields with their separators).
struct EntryForm {
  QString date, content, remark;
  QString unitPrice, vat, quantity;
  QString amount, received, receivable;
  QString memo;
};

// The numbers of an entry.
struct EntryValues {
  qint64 amount = 0, receivable = 0, received = 0;
  qint64 unitPrice = 0, quantity = 0, vat = 0;
};

// Reads the typed numbers. A number wider than its field gives false with
// *field (the field name, "SLLST04") and *message; nothing is read then.
bool ReadNumbers(const EntryForm& form, EntryValues* values, QString* field, QString* message);

// One stored entry, as the entry fields show it.
struct Entry {
  quint32 recno = 0;
  QString date, content, remark, time, memo;
  qint64 amount = 0, receivable = 0, received = 0, balance = 0;
  qint64 unitPrice = 0, quantity = 0, vat = 0;
};
Entry ReadEntry(const Dataset& sllst);

// The kind of the notes of ledger saves (TotalsNote): key the owner key.
inline const QString kTotalsNote = QStringLiteral("SLLST");

// Recomputes the balances of every ledger a stopped save may have left
// apart from its entries (the notes no running save holds).
DbResult MendStoppedSaves(const QString& dataFolder, int* mended = nullptr);

class Book {
 public:
  Book() = default;
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // Opens the data folder's SLLST.DBF (each write reaching the disk before
  // it returns) on tag SLLST01, narrowed to the owner's entries, and stands
  // on the last one. `ownerNo` as SLM05 holds it (or typed), `ownerKind` "C".
  // Stopped saves of any ledger are mended first (MendStoppedSaves).
  DbResult Open(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind);
  void Close();
  bool isOpen() const { return ds_.isOpen(); }

  Dataset& table() { return ds_; }
  const QString& ownerKey() const { return key_; }
  const QString& ownerKind() const { return kind_; }
  const QString& dataFolder() const { return folder_; }
  // Entries of the owner.
  qint64 count();
  // The owner's balance: SLLST07 of the last entry in ledger order, 0 with
  // no entries.
  qint64 balance();

  // Writes the entry fields into a new entry (appended, time "99:99") or
  // into the current one, then recomputes the balances from it on. The
  // numbers are checked first: a refusal names the field in *badField and
  // writes nothing. A write that fails part-way is undone. The ledger ends
  // on the saved entry. *written (optional) tells whether the entry was
  // written (a failure after it: the recompute stopped).
  // A change with `read` (the entry as its change began) keeps what other
  // PCs saved meanwhile in the fields this PC left alone; fields both
  // changed are decided by `ask` (none: this PC's values). An impossible
  // date is refused, naming it (badField SLLST02).
  DbResult Save(const EntryForm& form, bool isNew, QString* badField = nullptr, bool* written = nullptr,
                RecordMerge* read = nullptr, const MergeAsk& ask = {});
  // Marks the current entry deleted and recomputes the entries after it
  // (from a balance of 0 when it was the first).
  DbResult DeleteCurrent();
  // Recomputes the balances from the current entry to the end ("잔액계산"
  // starts at the first entry: RecomputeAll).
  DbResult RecomputeFromCurrent();
  DbResult RecomputeAll();

 private:
  friend DbResult MendStoppedSaves(const QString& dataFolder, int* mended);
  // Open without the mend, by the owner key.
  DbResult OpenOnly(const QString& dataFolder, const QString& ownerKey);
  DbResult Lock(NewNumberLock& lock);
  // Recomputes from place `index` of the ledger order on (a private open,
  // so the window's dataset stays where it is), its balances synced at the
  // end.
  DbResult Recompute(qsizetype index);
  // The same under a note of its own.
  DbResult NotedRecompute(qsizetype index);
  DbResult Places(std::vector<quint32>* recnos);

  Dataset ds_;
  QString folder_, key_, kind_;
};

}  // namespace Ledger
