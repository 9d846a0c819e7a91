/*
 * Keeps a month of cash-book entries and their running balances in step. A save or deletion begins
 * a TotalsNote for the month, writes its record, picks an anchor (the record before the first
 * changed place in day order) and has WalkAfter rewrite SLB13 from there under the file lock. Once
 * an entry is stored, its note is finished only after the walk has succeeded; MendStoppedSaves
 * works from the notes left over. An anchor of 0 means the whole month counted from 0. Code that
 * switches to day order does so inside a PlaceKeeper, which brings the caller's order back.
 */
#include "tools/coin/CoinBook.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "dbf/Table.h"
#include "library/data/EditScope.h"
#include "library/data/PeriodTables.h"
#include "library/data/TotalsNote.h"
#include "library/dates/DateCheck.h"
#include "library/text/KoreanText.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"

namespace CoinBook {

namespace {

const QString kDayTag = QStringLiteral("SLB01");

// Order and record of a table, put back when the scope ends.
class PlaceKeeper {
 public:
  explicit PlaceKeeper(Dataset& t) : t_(t), order_(t.order()), recno_(t.recNo()), eof_(t.eof()) {}
  ~PlaceKeeper() {
    t_.setOrder(order_);
    // At the end of the table there was no current record to return to, so only the order is put
    // back.
    if (!eof_) t_.go(recno_);
  }
  // Makes the scope end on this record instead of the starting one, even when the table started at
  // its end.
  void moveTo(quint32 recno) {
    recno_ = recno;
    eof_ = false;
  }

 private:
  Dataset& t_;
  int order_;
  quint32 recno_;
  bool eof_;
};

// The record before the current one in day order (0 at the beginning).
quint32 RecordBefore(Dataset& t) {
  // No current record, or none before it, gives 0, which WalkAfter takes as the whole month. The
  // table is left moved, so callers go back to their record themselves or through PlaceKeeper.
  if (t.eof()) return 0;
  t.prior();
  if (t.bof()) return 0;
  return t.recNo();
}

DbResult LockWhole(Dataset& t) {
  const dbf::Status s = t.table()->LockFile();
  if (s.ok()) return DbResult::Ok();
  if (s.code() == dbf::Status::Code::kLocked)
    return DbResult::Fail(QStringLiteral("다른 사용자가 %1 파일을 사용중이라 잔액을 계산하지 못했습니다.\r잠시 후 "
                                         "[잔액계산]을 다시 실행하십시오.")
                              .arg(t.displayName()),
                          QString(), s.code());
  return xDbResult(s, t.displayName());
}

// Walks from the current record to the end in day order with `running`
// as the balance before it; the file lock is held.
DbResult Walk(Dataset& t, qint64 running) {
  while (!t.eof()) {
    running += t.integer(QStringLiteral("SLB11")) - t.integer(QStringLiteral("SLB12"));
    // Only a balance that differs is written. With 1,000 before it, an entry of income 500 and
    // expense 200 must hold 1,300. An empty SLB13 is tested apart so that a balance of 0 is stored
    // too rather than left blank.
    if (t.integer(QStringLiteral("SLB13")) != running || t.text(QStringLiteral("SLB13")).isEmpty()) {
      DbResult r = t.setInteger(QStringLiteral("SLB13"), running);
      if (r) r = t.commit();
      if (!r) {
        t.cancel();
        return r;
      }
    }
    const DbResult r = t.next();
    if (!r) return r;
  }
  return DbResult::Ok();
}

// Starts from the anchor's stored balance, which must already be right. Once the lock is held,
// every path reaches UnlockFile before it returns. The caller must have begun a note or be mending
// one.
DbResult WalkAfter(Dataset& t, quint32 anchor) {
  if (!t.isOpen()) return DbResult::Ok();
  PlaceKeeper keep(t);
  DbResult r = t.setOrder(kDayTag);
  if (!r) return r;
  r = LockWhole(t);
  if (!r) return r;
  qint64 running = 0;
  if (anchor != 0) {
    r = t.go(anchor);
    // Without its record the anchor gives no balance to start from, so the whole month is counted
    // instead.
    if (r && t.deleted()) anchor = 0;  // removed meanwhile by another PC
  }
  if (!r) {
    t.table()->UnlockFile();
    return r;
  }
  if (anchor == 0) {
    r = t.first();
  } else {
    running = t.integer(QStringLiteral("SLB13"));
    r = t.next();
  }
  if (r) r = Walk(t, running);
  const dbf::Status u = t.table()->UnlockFile();
  if (r && !u.ok()) r = xDbResult(u, t.displayName());
  return r;
}

// A walk of the balances under a note of its own.
DbResult NotedWalkAfter(Dataset& t, quint32 anchor) {
  if (!t.isOpen()) return DbResult::Ok();
  TotalsNote note(DataFolderOf(t));
  DbResult r = note.Begin(kTotalsNote, PeriodOf(t));
  if (r) r = WalkAfter(t, anchor);
  // After a failed walk the note is not finished, which leaves the month to MendStoppedSaves.
  if (r) note.Finish({&t});
  return r;
}

// The name of a field in messages.
QString FieldCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("SLB01"), QStringLiteral("일자")},   {QStringLiteral("SLB02"), QStringLiteral("적요")},
      {QStringLiteral("SLB03"), QStringLiteral("비고")},   {QStringLiteral("SLB04"), QStringLiteral("기타사항")},
      {QStringLiteral("SLB05"), QStringLiteral("VAT")},    {QStringLiteral("SLB09"), QStringLiteral("메 모 장")},
      {QStringLiteral("SLB11"), QStringLiteral("수입")},   {QStringLiteral("SLB12"), QStringLiteral("지출")},
      {QStringLiteral("SLB14"), QStringLiteral("부가세")}};
  return captions.value(field, field);
}

}  // namespace

QString DeletedElsewhereText() { return QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다."); }

QString DayProblem(Month m, const QString& day) {
  const QString d = day.trimmed();
  if (d.isEmpty()) return QStringLiteral("%1를 입력하십시오.").arg(FieldCaption(QStringLiteral("SLB01")));
  const QString date =
      QStringLiteral("%1.%2.%3").arg(m.year, 4, 10, QLatin1Char('0')).arg(m.month, 2, 10, QLatin1Char('0')).arg(DayText(d));
  // The typed day is checked as a full date of the month shown: "30" in February 2024 becomes
  // 2024.02.30, and the message below then gives 29 as the last day.
  if (xDateProblem(FieldCaption(QStringLiteral("SLB01")), date).isEmpty()) return {};
  // The field takes the day of the month shown.
  const int last = QDate(m.year, m.month, 1).isValid() ? QDate(m.year, m.month, 1).daysInMonth() : 31;
  return QStringLiteral("%1 '%2'은(는) %3년 %4월에 없는 날입니다.\r01부터 %5까지 날만 입력하십시오.")
      .arg(FieldCaption(QStringLiteral("SLB01")), d)
      .arg(m.year)
      .arg(m.month)
      .arg(last);
}

Month PriorMonth(Month m) {
  if (--m.month <= 0) {
    m.month = 12;
    --m.year;
  }
  return m;
}

Month NextMonth(Month m) {
  if (++m.month > 12) {
    m.month = 1;
    ++m.year;
  }
  return m;
}

QString Period(Month m) { return QString::number(m.year * 100 + m.month); }

Month ThisMonth() {
  const QDate today = Clock::Now().date();
  return {today.year(), today.month()};
}

// Month tables lie one folder below the data folder, so the parent of the table's folder is taken.
QString DataFolderOf(const Dataset& t) { return QDir::cleanPath(t.folder() + QStringLiteral("/..")); }

// DB202403.DBF has the base name DB202403; dropping its first two characters leaves the period.
QString PeriodOf(const Dataset& t) { return QFileInfo(t.tableName()).completeBaseName().mid(2); }

DbResult OpenMonth(const QString& folder, Dataset& table, Month m, bool commit) {
  // Balances a stopped save may have left behind are counted afresh first
  // (one that cannot be now waits for the next open).
  MendStoppedSaves(folder);
  return OpenCoinMonthTable(folder, table, commit, Period(m), false);
}

DbResult MendStoppedSaves(const QString& dataFolder, int* mended) {
  return xMendStoppedSaves(
      dataFolder, kTotalsNote,
      [&dataFolder](const TotalsNoteEntry& note) {
        // The month gets a table object of its own, so one the caller has open is not moved.
        // WalkAfter is used rather than NotedWalkAfter because the month already has its note. The
        // files are synced before success is reported.
        Dataset t;
        DbResult r = OpenCoinMonthTable(dataFolder, t, true, note.key, false);
        if (r) r = WalkAfter(t, 0);
        if (r) r = xDbResult(t.table()->SyncFiles(), t.displayName());
        return r;
      },
      mended);
}

Entry ReadEntry(const Dataset& t) {
  Entry e;
  e.day = t.text(QStringLiteral("SLB01"));
  e.description = t.text(QStringLiteral("SLB02"));
  e.remark = t.text(QStringLiteral("SLB03")).trimmed();
  e.other = t.text(QStringLiteral("SLB04")).trimmed();
  e.vat = t.text(QStringLiteral("SLB05")) == QStringLiteral("VAT");
  e.income = t.integer(QStringLiteral("SLB11"));
  e.expense = t.integer(QStringLiteral("SLB12"));
  e.vatAmount = t.integer(QStringLiteral("SLB14"));
  e.balance = t.integer(QStringLiteral("SLB13"));
  e.memo = t.memo(QStringLiteral("SLB09"));
  return e;
}

qint64 VatAmount(bool vat, qint64 expense, qint64 income) {
  if (!vat) return 0;
  return xVatOf(expense > 0 ? expense : income);
}

QString ClassWord(qint64 expense) { return expense > 0 ? QStringLiteral("지출") : QStringLiteral("수입"); }

QString DayText(const QString& typed) { return xPadLeft(typed.trimmed(), 2, QLatin1Char('0')); }

DbResult SaveEntry(Dataset& t, bool isNew, const Entry& e, bool* written, RecordMerge* read, const MergeAsk& ask) {
  if (written) *written = false;
  if (!t.isOpen()) return DbResult::Fail(QStringLiteral("금전관리 자료가 열려있지 않습니다."));
  const QString day = DayText(e.day);
  QString oldDay;
  TotalsNote note(DataFolderOf(t));
  // The note must stand before the first write; if it cannot be begun, nothing is written.
  DbResult r = note.Begin(kTotalsNote, PeriodOf(t));
  if (!r) return r;
  EditScope scope;
  const auto assign = [&e, &day](Dataset& t) {
    DbResult r;
    auto text = [&](const char* field, const QString& value) {
      // After the first failure the remaining fields are skipped and that error is kept.
      if (r) r = t.setText(QLatin1String(field), value);
    };
    auto number = [&](const char* field, qint64 value) {
      if (r) r = t.setInteger(QLatin1String(field), value);
    };
    text("SLB01", day);
    text("SLB02", e.description);
    text("SLB03", e.remark);
    text("SLB04", e.other);
    text("SLB05", e.vat ? QStringLiteral("VAT") : QString());
    number("SLB11", e.income);
    number("SLB12", e.expense);
    number("SLB14", e.vatAmount);
    if (r) r = t.setMemo(QStringLiteral("SLB09"), e.memo);
    return r;
  };
  if (isNew) {
    r = t.appendBlank();
    if (!r) return r;
    scope.keepAppended(t);
    r = assign(t);
    if (!r) {
      t.cancel();
      t.unlockRecord();
    } else {
      r = t.unlockRecord();
      if (r) r = t.commit();
    }
  } else {
    if (t.eof()) return DbResult::Fail(QStringLiteral("수정할 자료가 선택되지 않았습니다."));
    RecordMerge whole;
    RecordMerge& merge = read ? *read : whole;
    r = xWriteMerged(
        t, merge,
        [&](Dataset& t) {
          // The old day has to be read before assign overwrites SLB01; it decides where the walk
          // starts.
          oldDay = t.text(QStringLiteral("SLB01"));
          return assign(t);
        },
        ask, [](const QString& field) { return FieldCaption(field); },
        DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."), &scope);
  }
  if (!r) {
    // What reached the file is taken back; the note goes once that is whole.
    if (scope.rollback()) note.Finish({&t});
    return r;
  }
  // From here the entry stays stored even if the walk fails; the unfinished note then stands for
  // the month.
  scope.commit();
  if (written) *written = true;

  // The balances from the earlier of the old and the new place on.
  const quint32 saved = t.recNo();
  quint32 anchor = 0;
  {
    PlaceKeeper keep(t);
    r = t.setOrder(kDayTag);
    if (!r) return r;
    // An entry moved to a later day leaves a gap at its old place, so the walk starts there: from
    // 05 to 20, the anchor is the last entry before day 05. For an entry that is new, moved
    // earlier or kept on its day, the present place comes first and the record before it is the
    // anchor.
    if (!isNew && oldDay < day) {
      bool found = false;
      t.seek(oldDay, &found);  // the first entry at or after the old day
      if (t.eof()) t.go(saved);
      anchor = RecordBefore(t);
    } else {
      t.go(saved);
      anchor = RecordBefore(t);
    }
    keep.moveTo(saved);
  }
  r = WalkAfter(t, anchor);
  if (r) note.Finish({&t});
  return r;
}

DbResult DeleteEntry(Dataset& t) {
  if (!t.isOpen() || t.eof()) return DbResult::Fail(QStringLiteral("삭제할 자료가 선택되지 않았습니다."));
  quint32 anchor = 0;
  quint32 after = 0;
  const quint32 current = t.recNo();
  {
    PlaceKeeper keep(t);
    DbResult r = t.setOrder(kDayTag);
    if (!r) return r;
    t.go(current);
    // Both neighbours are taken while the entry still has its place in day order. Deleting the
    // middle one of records 4, 9 and 7 gives anchor 4 and after 7.
    anchor = RecordBefore(t);
    t.go(current);
    t.next();
    after = t.eof() ? 0 : t.recNo();
  }
  TotalsNote note(DataFolderOf(t));
  DbResult r = note.Begin(kTotalsNote, PeriodOf(t));
  if (r) r = t.lockRecord();
  if (!r) return r;
  r = t.deleteRecord();
  const DbResult u = t.unlockRecord();
  if (r) r = u;
  if (r) r = t.commit();
  if (!r) return r;
  r = WalkAfter(t, anchor);
  if (r) note.Finish({&t});
  // The table stands on the entry that followed the deleted one.
  if (after != 0) {
    t.go(after);
  } else {
    t.last();
  }
  return r;
}

DbResult RecalcBalanceAfter(Dataset& t, quint32 anchor) { return NotedWalkAfter(t, anchor); }

DbResult RecalcMonth(Dataset& t) { return NotedWalkAfter(t, 0); }

}  // namespace CoinBook
