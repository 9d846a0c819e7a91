/*
 * Draws four-digit marks, writes them into records and narrows the dataset to the records carrying
 * them. xMarkAll and xClearMarks take their new mark from xDrawMark before they change the
 * caller's state, so a failed draw leaves that state alone. Each record written goes through lock,
 * set, unlock and commit, and is counted only after the commit. The window owns the mark, counts
 * and condition and passes them in; the test draw hook is the only state kept here between calls.
 * xShowMarked comes before xRestoreFilter, which needs the record number it saved.
 */
#include "library/marks/SelectionMarks.h"

#include <QApplication>
#include <QCursor>
#include <QRandomGenerator>

#include <vector>

#include "dbf/Table.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"

namespace {

constexpr int kMarks = 9999;  // "0000" to "9998"

std::function<int()>& DrawHook() {
  static std::function<int()> hook;
  return hook;
}

int DrawNumber() {
  // The remainder brings a test's number into range, so 9999 becomes 0 and 10000 becomes 1. The
  // hook must not return a negative number, since the result is used as an index.
  if (DrawHook()) return DrawHook()() % kMarks;
  return static_cast<int>(QRandomGenerator::global()->bounded(kMarks));
}

// The wait cursor while a routine walks or writes the table.
class WaitCursor {
 public:
  // Override cursors need a QApplication, so without one this does nothing. on_ keeps the
  // decision, so the destructor restores exactly when the constructor set a cursor.
  WaitCursor() : on_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (on_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (on_) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool on_;
};

DbResult NotOpen() { return DbResult::Fail(QStringLiteral("자료 파일이 열려 있지 않아 선택 작업을 할 수 없습니다.")); }

// The padding matters because marks are compared as text: 42 must be "0042" to match what a record
// holds.
QString MarkText(int number) { return xIntToStrPad(number, 4, QLatin1Char('0')); }

// The marks that records of the table hold in the mark field.
DbResult MarksInUse(Dataset& dataset, const QString& markField, std::vector<bool>* used) {
  // One flag for each mark number; a single pass over the table fills them, so testing a drawn
  // number needs no further reading.
  used->assign(kMarks, false);
  dbf::Table* table = dataset.table();
  const int field = dataset.fieldIndex(markField);
  if (field < 0)
    return DbResult::Fail(
        QStringLiteral("%1 파일에 선택표시 항목 %2이(가) 없습니다.").arg(dataset.displayName(), markField.toUpper()));
  const dbf::FieldDesc& desc = table->field(field);
  // Reads the field's raw bytes at its offset in the record. "0042" gives value 42 with 4 digits
  // and sets flag 42.
  const dbf::Status s = table->ScanRecords([&](uint32_t, const uint8_t* record) {
    const uint8_t* p = record + desc.offset;
    int value = 0;
    int digits = 0;
    for (int i = 0; i < desc.length; ++i) {
      if (p[i] == ' ') continue;
      if (p[i] < '0' || p[i] > '9') return true;  // not a mark
      value = value * 10 + (p[i] - '0');
      // Stopping at the fifth digit leaves out text that cannot be a mark and keeps value from
      // overflowing in a long field.
      if (++digits > 4) return true;
    }
    // A blank field has no digits and must not count as mark 0. The value 9999 has no flag, as the
    // last index is 9998.
    if (digits > 0 && value < kMarks) (*used)[static_cast<size_t>(value)] = true;
    return true;
  });
  return xDbResult(s, dataset.displayName());
}

}  // namespace

void xSetMarkDrawForTesting(std::function<int()> draw) { DrawHook() = std::move(draw); }

DbResult xDrawMark(Dataset& dataset, const QString& markField, QString* mark) {
  if (!dataset.isOpen()) return NotOpen();
  std::vector<bool> used;
  DbResult r = MarksInUse(dataset, markField, &used);
  if (!r) return r;
  // A random free mark: random draws first; should the table be crowded
  // with marks, the next free one after a random start.
  for (int tries = 0; tries < 64; ++tries) {
    const int n = DrawNumber();
    if (!used[static_cast<size_t>(n)]) {
      *mark = MarkText(n);
      return DbResult::Ok();
    }
  }
  // The walk visits each number once, wrapping at the end: from 9997 it tries 9998, then 0. It
  // finds a free mark if one exists, even when a test hook keeps returning the same used number.
  const int start = DrawNumber();
  for (int i = 0; i < kMarks; ++i) {
    const int n = (start + i) % kMarks;
    if (!used[static_cast<size_t>(n)]) {
      *mark = MarkText(n);
      return DbResult::Ok();
    }
  }
  return DbResult::Fail(QStringLiteral("%1 파일의 선택표시가 모두 사용 중이어서 새로 선택할 수 없습니다. "
                                       "시스템 관리자에게 선택표시 정리를 요청하십시오.")
                            .arg(dataset.displayName()));
}

QString xMarkedCondition(const QString& markField, const QString& mark, const QString& extraCondition) {
  QString condition = markField + QStringLiteral(" = ") + xQuote(mark);
  if (!extraCondition.trimmed().isEmpty()) condition += QStringLiteral(" .and. ") + extraCondition;
  return condition;
}

QString xMarkAllMessage(qint64 recordCount, qint64 marked, qint64 leftOut) {
  QString text = QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r").arg(recordCount).arg(marked);
  if (leftOut > 0)
    text += QStringLiteral("다른 사용자가 사용 중인 %1개의 자료는 선택하지 못했습니다.\r").arg(leftOut);
  return text;
}

DbResult xMarkAll(Dataset& dataset, const QString& markField, const QString& condition, QString& mark,
                  qint64& markedCount, QString& savedCondition, qint64& conditionCount) {
  if (!dataset.isOpen()) return NotOpen();
  WaitCursor wait;
  QString fresh;
  DbResult r = xDrawMark(dataset, markField, &fresh);
  if (!r) return r;
  // The query is set before any output is assigned, so a refused condition leaves the window's
  // mark and counts as they were.
  r = dataset.setQuery(condition);
  if (!r) return r;
  mark = fresh;
  markedCount = 0;
  savedCondition = condition;
  qint64 marked = 0;
  qint64 leftOut = 0;
  DbResult failure;
  // r carries a failure of first() or next() out of the loop, while failure holds one from writing
  // a record.
  for (r = dataset.first(); r && !dataset.eof(); r = dataset.next()) {
    DbResult w = dataset.lockRecord();
    if (!w) {
      // Only a lock held by someone else is passed over; another error ends the run, as it would
      // probably meet the next record too.
      if (w.code != dbf::Status::Code::kLocked) {
        failure = w;
        break;
      }
      ++leftOut;
      continue;
    }
    w = dataset.setText(markField, mark);
    if (!w) {
      // The lock is given back before leaving, so a failed write does not keep the record from
      // other users.
      dataset.cancel();
      dataset.unlockRecord();
      failure = w;
      break;
    }
    w = dataset.unlockRecord();
    if (w) w = dataset.commit();
    if (!w) {
      failure = w;
      break;
    }
    ++marked;
  }
  if (failure.ok && !r) failure = r;
  // Set on failure too: if the run stops after 30 commits, the window still learns that 30 records
  // carry the new mark.
  markedCount = conditionCount = marked;
  dataset.first();
  if (!failure) return failure;
  xMessage(xMarkAllMessage(dataset.recordCount(), marked, leftOut));
  return DbResult::Ok();
}

DbResult xClearMarks(Dataset& dataset, const QString& markField, QString& mark, qint64& markedCount,
                     qint64& conditionCount) {
  if (!dataset.isOpen()) return NotOpen();
  QString fresh;
  DbResult r = xDrawMark(dataset, markField, &fresh);
  if (!r) return r;
  mark = fresh;
  markedCount = 0;
  dataset.clearQuery();
  // Zero later tells xRestoreFilter to clear the query instead of setting the old condition again.
  conditionCount = 0;
  return dataset.last();
}

DbResult xToggleMark(Dataset& dataset, const QString& markField, const QString& mark, qint64& markedCount) {
  if (!dataset.isOpen()) return NotOpen();
  if (dataset.eof()) return DbResult::Ok();
  DbResult r = dataset.lockRecord();  // re-reads the record
  if (!r) return r;
  // The decision uses the text just read under the lock, not what the grid shows, so a change by
  // another user is respected.
  const bool carries = dataset.text(markField).trimmed() == mark;
  r = dataset.setText(markField, carries ? QString() : mark);
  if (!r) {
    dataset.cancel();
    dataset.unlockRecord();
    return r;
  }
  r = dataset.unlockRecord();
  if (r) r = dataset.commit();
  if (!r) return r;
  // Reached only after the commit, so a failed write leaves the count unchanged.
  markedCount += carries ? -1 : 1;
  return dataset.next();
}

DbResult xShowMarked(Dataset& dataset, const QString& markField, const QString& mark, qint64 markedCount,
                     const QString& extraCondition, quint32& savedRecNo, qint64* narrowedTo) {
  if (narrowedTo) *narrowedTo = 0;
  if (!dataset.isOpen()) return NotOpen();
  WaitCursor wait;
  // Saved before the early return and before the query changes, so the caller has a record to go
  // back to even when nothing is narrowed.
  savedRecNo = dataset.recNo();
  if (markedCount <= 0) return DbResult::Ok();
  DbResult r = dataset.setQuery(xMarkedCondition(markField, mark, extraCondition));
  if (!r) return r;
  // markedCount is only what the window believes; the query's own count decides whether marked
  // records are still there.
  if (dataset.queryCount() > 0) {
    if (narrowedTo) *narrowedTo = dataset.queryCount();
    return dataset.first();
  }
  // Nothing carries the mark any more (unmarked elsewhere): the window's
  // own list again.
  if (extraCondition.trimmed().isEmpty()) {
    dataset.clearQuery();
  } else {
    r = dataset.setQuery(extraCondition);
    if (!r) return r;
  }
  return dataset.go(savedRecNo);
}

DbResult xRestoreFilter(Dataset& dataset, const QString& condition, qint64 conditionInForce, quint32 recNo) {
  if (!dataset.isOpen()) return NotOpen();
  WaitCursor wait;
  if (conditionInForce != 0) {
    DbResult r = dataset.setQuery(condition);
    if (!r) return r;
  } else {
    dataset.clearQuery();
  }
  // Going to the record comes last, so that the position is set in the list the window will show.
  return dataset.go(recNo);
}
