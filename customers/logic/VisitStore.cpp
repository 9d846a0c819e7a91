#include "customers/logic/VisitStore.h"

#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerCard.h"
#include "customers/logic/ReceiptNumber.h"
#include "dbf/Table.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/data/TotalsNote.h"

namespace VisitStore {

namespace {

QString Key(const QString& customerNo) {
  bool ok = false;
  const QString key = Customers::NumberForm(customerNo, &ok);
  return ok ? key : customerNo;
}

// The customer record, found in a private open and locked for the whole
// operation. Pending assignments are thrown away and the lock released when
// the object goes (after a successful write there is nothing pending).
class LockedCustomer {
 public:
  ~LockedCustomer() {
    if (!anm_.isOpen()) return;
    anm_.cancel();
    anm_.unlockRecord();
  }

  // Finds and locks the live customer: the record `recno` when given,
  // whatever number it holds now (renumbered meanwhile, it is the same
  // customer), otherwise the one holding `customerNo`. A customer deleted
  // meanwhile, or a number no live customer holds, is refused unless
  // `required` is false (then found() is false and nothing is written).
  DbResult lock(const QString& dataFolder, const QString& customerNo, quint32 recno = 0, bool required = true) {
    DbResult r = OpenCustomerTable(dataFolder, anm_, true, false);
    if (r) r = anm_.setOrder(QStringLiteral("SLM05"));
    if (!r) return r;
    if (recno != 0) {
      found_ = recno <= anm_.recordCount();
      if (found_) r = anm_.go(recno);
    } else {
      r = anm_.seekExact(customerNo, &found_);
    }
    if (r && found_) r = anm_.lockRecord();  // re-reads the record
    if (!r) {
      found_ = false;
      if (r.code == dbf::Status::Code::kLocked)
        r.message = QStringLiteral(
            "다른 사용자가 이 고객의 자료를 사용하고 있어 거래내역을 저장하지 못했습니다. 잠시 후 다시 저장하십시오.");
      return r;
    }
    if (found_ && anm_.deleted()) {
      anm_.unlockRecord();
      found_ = false;
      if (!required) return DbResult::Ok();
      return DbResult::Fail(QStringLiteral("이 고객은 다른 곳에서 삭제되어 거래내역을 저장하지 않았습니다."));
    }
    if (!found_) {
      if (!required) return DbResult::Ok();
      return DbResult::Fail(QStringLiteral("고객번호 %1인 고객이 없어 거래내역을 저장하지 않았습니다.\r"
                                           "다른 곳에서 고객이 삭제되었거나 고객번호가 바뀌었습니다.")
                                .arg(customerNo.trimmed()));
    }
    number_ = anm_.raw(QStringLiteral("SLM05"));
    return r;
  }

  bool found() const { return found_; }
  // The customer's number as stored now.
  const QString& number() const { return number_; }
  Dataset& anm() { return anm_; }

  // Assigns the totals `change` makes of the stored ones (kept in `scope`).
  DbResult change(EditScope& scope, const std::function<CustomerTotals(const CustomerTotals&)>& change) {
    if (!found_) return DbResult::Ok();
    DbResult r = scope.keep(anm_);
    if (!r) return r;
    r = VisitTotals::WriteTotals(anm_, change(VisitTotals::ReadTotals(anm_)));
    if (!r)
      r.message = QStringLiteral("고객의 누계가 너무 커져서 거래내역을 저장할 수 없습니다. (%1)").arg(r.message);
    return r;
  }

  DbResult write() {
    if (!found_) return DbResult::Ok();
    DbResult r = anm_.unlockRecord();
    if (r) r = anm_.commit();
    return r;
  }

  // Puts the note of this save on the disk before its first write: a save
  // stopped before the visit and the totals are both on the disk has the
  // customer's totals counted afresh at the next start.
  DbResult note(const QString& dataFolder) {
    if (!found_) return DbResult::Ok();
    note_ = std::make_unique<TotalsNote>(dataFolder);
    return note_->Begin(VisitStore::kTotalsNote, number_, anm_.recNo());
  }
  // The visit and the totals are both written, or both as they were: the
  // note goes once they are on the disk. (Without this call the note stays
  // and the totals are counted afresh.)
  void finish(Dataset& ans) {
    if (note_) note_->Finish({&ans, &anm_});
  }

 private:
  Dataset anm_;
  bool found_ = false;
  QString number_;
  std::unique_ptr<TotalsNote> note_;
};

// The customer of the visit on which `ans` stands, as stored now.
QString OwnerOf(Dataset& ans) {
  if (ans.eof()) return QString();
  ans.refresh();
  return ans.raw(QStringLiteral("ANS01"));
}

// After the visit's lock: refuses a visit that moved to another customer
// since its owner was read (renumbered in between).
DbResult SameOwner(Dataset& ans, const QString& owner) {
  if (ans.raw(QStringLiteral("ANS01")) == owner) return DbResult::Ok();
  ans.unlockRecord();
  return DbResult::Fail(QStringLiteral("다른 곳에서 이 거래내역의 고객번호가 바뀌었습니다. 다시 저장하십시오."));
}

// Undoes what the operation wrote and returns its failure, saying so when
// the undo itself did not succeed (the note then stays: the totals are
// counted afresh at the next start).
DbResult Undo(EditScope& scope, DbResult failure, LockedCustomer& customer, Dataset& ans) {
  const DbResult undo = scope.rollback();
  if (undo) {
    customer.finish(ans);
  } else {
    failure.message += QStringLiteral(
        " 저장하던 내용을 모두 되돌리지 못했습니다. 거래내역을 확인한 뒤 [계산] 버튼으로 누계를 다시 계산하십시오.");
  }
  return failure;
}

// Locks the visit on which `ans` stands (re-reading it) and refuses one that
// was cancelled meanwhile.
DbResult LockVisit(Dataset& ans, const QString& work) {
  if (ans.eof()) return DbResult::Fail(QStringLiteral("%1 거래내역이 선택되지 않았습니다.").arg(work));
  DbResult r = ans.lockRecord();
  if (!r) {
    if (r.code == dbf::Status::Code::kLocked)
      r.message = QStringLiteral("다른 사용자가 이 거래내역을 사용하고 있어 %1 수 없습니다. 잠시 후 다시 하십시오.").arg(work);
    return r;
  }
  if (ans.deleted()) {
    ans.unlockRecord();
    return DbResult::Fail(QStringLiteral("이미 취소된 거래내역입니다. 화면을 새로 고친 뒤 다시 확인하십시오."));
  }
  return r;
}

}  // namespace

DbResult AddVisit(Dataset& ans, const QString& dataFolder, const QString& customerNo, const VisitValues& visit,
                  QString* receipt, quint32 customerRecNo) {
  DbResult r = VisitRules::Check(visit);
  if (!r) return r;
  LockedCustomer customer;
  r = customer.lock(dataFolder, Key(customerNo), customerRecNo);
  if (!r) return r;
  const QString no = customer.number();
  QString number;
  r = ReceiptNumber::NewReceiptNo(ans, no, &number);
  if (!r) return r;

  r = customer.note(dataFolder);
  if (!r) return r;
  EditScope scope;
  const VisitContribution added = VisitRules::ContributionOf(visit);
  r = customer.change(scope, [&](const CustomerTotals& t) { return VisitTotals::Added(t, added); });
  if (!r) return Undo(scope, r, customer, ans);
  r = ans.appendBlank();
  if (!r) return Undo(scope, r, customer, ans);
  scope.keepAppended(ans);
  r = ans.setText(QStringLiteral("ANS60"), number);
  if (r) r = ans.setText(QStringLiteral("ANS01"), no);
  if (r) r = VisitRules::Write(ans, visit);
  if (r) r = ans.unlockRecord();
  if (r) r = ans.commit();
  if (r) r = customer.write();
  if (!r) return Undo(scope, r, customer, ans);
  scope.commit();
  customer.finish(ans);
  if (receipt) *receipt = number;
  return DbResult::Ok();
}

DbResult ChangeVisit(Dataset& ans, const QString& dataFolder, const QString& customerNo, const VisitValues& visit,
                     RecordMerge* read, const MergeAsk& ask) {
  DbResult r = VisitRules::Check(visit);
  if (!r) return r;
  RecordMerge whole;
  RecordMerge& merge = read ? *read : whole;
  // The balance follows the merged total, discount and advance.
  merge.setDerived({QStringLiteral("ANS15")}, [&ans] {
    const VisitValues v = VisitRules::ReadVisit(ans);
    return ans.setInteger(QStringLiteral("ANS15"), VisitRules::Balance(v.total, v.discount, v.advance));
  });
  const quint32 recno = ans.recNo();
  return xSaveMerged(
      merge,
      [&](QStringList* conflicts) -> DbResult {
        if (!ans.eof() && ans.recNo() != recno) ans.go(recno);
        // The visit's customer as it is stored now (renumbered meanwhile:
        // its new number).
        const QString owner = OwnerOf(ans);
        LockedCustomer customer;
        DbResult r = customer.lock(dataFolder, owner.isEmpty() ? Key(customerNo) : owner);
        if (!r) return r;
        r = LockVisit(ans, QStringLiteral("수정할"));
        if (r) r = SameOwner(ans, customer.number());
        if (!r) return r;

        r = customer.note(dataFolder);
        if (!r) {
          ans.unlockRecord();
          return r;
        }
        EditScope scope;
        r = scope.keep(ans);
        if (!r) {
          ans.unlockRecord();
          customer.finish(ans);  // nothing was written
          return r;
        }
        const VisitContribution before = VisitTotals::ReadVisit(ans);
        const RecordMerge::Values theirs = RecordMerge::Read(ans);
        // The fields this user changed go onto what is stored now; the
        // totals follow the visit as it will be stored.
        r = VisitRules::Write(ans, visit);
        if (r) r = merge.apply(ans, theirs, conflicts);
        if (r && !conflicts->isEmpty()) {
          scope.commit();  // nothing was written
          ans.unlockRecord();
          customer.finish(ans);
          return r;
        }
        const VisitContribution after = VisitTotals::ReadVisit(ans);
        if (r) r = customer.change(scope, [&](const CustomerTotals& t) { return VisitTotals::Changed(t, before, after); });
        if (r) r = ans.unlockRecord();
        if (r) r = ans.commit();
        if (r) r = customer.write();
        if (!r) {
          r = Undo(scope, r, customer, ans);
          ans.unlockRecord();
          return r;
        }
        scope.commit();
        customer.finish(ans);
        return DbResult::Ok();
      },
      ask, CustomerCards::FieldCaption);
}

DbResult CancelVisit(Dataset& ans, const QString& dataFolder, const QString& customerNo) {
  const QString owner = OwnerOf(ans);
  const QString no = owner.isEmpty() ? Key(customerNo) : owner;
  LockedCustomer customer;
  DbResult r = customer.lock(dataFolder, no, 0, false);
  if (!r) return r;
  r = LockVisit(ans, QStringLiteral("취소할"));
  if (r) r = SameOwner(ans, no);
  if (r) {
    r = customer.note(dataFolder);
    if (!r) ans.unlockRecord();
  }
  if (!r) return r;

  EditScope scope;
  const VisitContribution removed = VisitTotals::ReadVisit(ans);
  r = customer.change(scope, [&](const CustomerTotals& t) { return VisitTotals::Removed(t, removed); });
  if (r) r = ans.deleteRecord();  // written at once
  if (!r) {
    ans.unlockRecord();
    return Undo(scope, r, customer, ans);
  }
  const quint32 recno = ans.recNo();
  r = ans.unlockRecord();
  if (r) r = customer.write();
  if (!r) {
    // The visit comes back, and so do the totals.
    DbResult back = ans.go(recno);
    if (back) back = ans.recall();
    if (!back) {
      scope.rollback();
      r.message += QStringLiteral(" 취소한 거래내역을 되살리지 못했습니다. [계산] 버튼으로 누계를 다시 계산하십시오.");
      return r;  // the note stays: the totals are counted afresh
    }
    return Undo(scope, r, customer, ans);
  }
  scope.commit();
  customer.finish(ans);
  return DbResult::Ok();
}

DbResult FindVisit(Dataset& ans, const QString& customerNo, const QString& receipt, bool* found) {
  *found = false;
  const QString key = receipt.leftJustified(14, QLatin1Char(' '), true) + Key(customerNo);
  bool taken = false;
  quint32 recno = 0;
  DbResult r = xKeyTaken(ans, QStringLiteral("ANS60"), key, &taken, &recno);
  if (!r || !taken) return r;
  r = ans.go(recno);
  if (r) *found = true;
  return r;
}

DbResult SumVisits(const QString& dataFolder, const QString& customerNo, QList<VisitContribution>* visits) {
  visits->clear();
  Dataset ans;
  DbResult r = OpenVisitTable(dataFolder, ans, false, false);
  if (r) r = ans.setOrder(QStringLiteral("ANS01"));
  const QString no = Key(customerNo);
  if (r) r = ans.setScope(no, no);
  for (r = r ? ans.first() : r; r && !ans.eof(); r = ans.next()) visits->append(VisitTotals::ReadVisit(ans));
  return r;
}

DbResult Recount(Dataset& anm, const QString& dataFolder, const QString& customerNo, CustomerTotals* totals) {
  const QString no = Key(customerNo);
  if (!anm.isOpen() || anm.eof() || anm.raw(QStringLiteral("SLM05")) != no)
    return DbResult::Fail(QStringLiteral("계산할 고객 자료가 선택되지 않았습니다."));
  DbResult r = anm.lockRecord();  // visits are counted while it is held
  if (!r) {
    if (r.code == dbf::Status::Code::kLocked)
      r.message = QStringLiteral("다른 사용자가 이 고객의 자료를 사용하고 있어 누계를 계산하지 못했습니다. 잠시 후 다시 하십시오.");
    return r;
  }
  QList<VisitContribution> visits;
  r = SumVisits(dataFolder, no, &visits);
  CustomerTotals result;
  if (r) {
    result = VisitTotals::Recounted(visits, VisitTotals::ReadTotals(anm).lastDate);
    r = VisitTotals::WriteTotals(anm, result);
  }
  if (!r) {
    anm.cancel();
    anm.unlockRecord();
    return r;
  }
  r = anm.unlockRecord();
  if (r) r = anm.commit();
  if (r && totals) *totals = result;
  return r;
}

DbResult MendStoppedSaves(const QString& dataFolder, int* mended) {
  return xMendStoppedSaves(
      dataFolder, kTotalsNote,
      [&dataFolder](const TotalsNoteEntry& note) {
        Dataset anm;
        DbResult r = OpenCustomerTable(dataFolder, anm, true, false);
        if (r) r = anm.setOrder(QStringLiteral("SLM05"));
        if (!r) return r;
        // The customer of the number, and the one at the record (renumbered
        // since, it holds another number now): counting afresh is right for
        // any customer.
        QList<quint32> customers;
        bool found = false;
        r = anm.seekExact(note.key, &found);
        if (!r) return r;
        if (found) customers.append(anm.recNo());
        if (note.recno != 0 && note.recno <= anm.recordCount() && !customers.contains(note.recno)) {
          r = anm.go(note.recno);
          if (!r) return r;
          if (!anm.deleted()) customers.append(note.recno);
        }
        for (quint32 recno : customers) {
          r = anm.go(recno);
          if (r) r = Recount(anm, dataFolder, anm.raw(QStringLiteral("SLM05")));
          if (!r) return r;
        }
        return xDbResult(anm.table()->SyncFiles(), anm.displayName());
      },
      mended);
}

}  // namespace VisitStore
