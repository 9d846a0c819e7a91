#include "library/renumber/TLibProcChange.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QPair>

#include "library/data/EventLog.h"
#include "library/renumber/RenumberJournal.h"
#include "library/renumber/TFormChangeNo.h"
#include "library/renumber/TFormChangeNoAuto.h"
#include "library/settings/Rights.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"

#include <cstring>
#include <optional>

#include "dbf/Table.h"
#include "dbf/io/PosixFile.h"

namespace {

const QString kChangeWork = QStringLiteral("변경");
const QString kAutoWork = QStringLiteral("자동");

class WaitCursor {
 public:
  WaitCursor() : on_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (on_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() { restore(); }
  void restore() {
    if (on_) QApplication::restoreOverrideCursor();
    on_ = false;
  }

 private:
  bool on_;
};

// Whether the event log holds the entry of this move already: kind "ONE",
// the old and the new number, written when the move had begun or later.
bool AlreadyLogged(const Dataset& events, const RenumberMove& move) {
  Dataset look;
  if (!look.openSameTable(events).ok || !look.setOrder(QStringLiteral("SLEVENT05")).ok) return false;
  bool found = false;
  if (!look.seekExact(move.oldNumber, &found).ok || !found) return false;
  for (; !look.eof() && look.raw(QStringLiteral("SLEVENT05")) == move.oldNumber; look.next()) {
    const QString when = look.text(QStringLiteral("SLEVENT01")) + QLatin1Char(' ') + look.text(QStringLiteral("SLEVENT02"));
    if (look.text(QStringLiteral("SLEVENT03")) == EventLog::kNumberChange &&
        look.text(QStringLiteral("SLEVENT06")).trimmed() == move.newNumber.trimmed() && when >= move.started)
      return true;
  }
  return false;
}

}  // namespace

QString xNumberText(const QString& typed) { return xPadLeft(typed.trimmed(), 10); }

QString xCheckNewNumber(Dataset& table, const QString& keyField, const QString& typed, QString* number) {
  *number = xNumberText(typed);
  if (typed.trimmed().isEmpty()) return QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.");
  if (Cp949::ByteLength(typed.trimmed()) > 10)
    return QStringLiteral("변경후 고유번호는 10자리까지만 쓸 수 있습니다.");
  bool taken = false;
  const DbResult r = xKeyTaken(table, keyField, *number, &taken);
  if (!r) return r.message;
  if (taken) return TLibProcChange::NumberTakenText();
  return QString();
}

TLibProcChange::TLibProcChange() = default;
TLibProcChange::~TLibProcChange() = default;

QString TLibProcChange::NumberTakenText() { return QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다."); }

QString TLibProcChange::CancelledText() { return QStringLiteral("사용자가 작업을 중단시켰습니다."); }

QString TLibProcChange::DuplicateText() {
  return QStringLiteral(
      "작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r중단위치에서 관리번호를 다시 부여하여 "
      "작업을 진행하면 됩니다");
}

QString TLibProcChange::EndReachedText() { return QStringLiteral("작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다."); }

QString TLibProcChange::CompletedText() {
  return QStringLiteral(
      "작업을 완료하였습니다.\r\r초기자료위치와 다음자료위치가 동일하면 자료의 마지막으로\r인식하여 작업을 "
      "중단합니다.\r마지막까지 작업이 정상적으로 완료되지않은 경우에\r중단된 위치 다음부터 작업을 다시 "
      "시도하십시오.");
}

QString TLibProcChange::InterruptedText(const QString& reason) {
  return QStringLiteral(
             "번호변경 도중 문제가 생겨 작업을 멈추었습니다.\r이 자료의 나머지 변경은 기록해 두었다가 다음 번호변경 "
             "때(또는 창을 다시 열 때) 마저 합니다.\r\r%1")
      .arg(reason);
}

QString TLibProcChange::JournalFolder() const {
  if (!DataFolder.isEmpty()) return DataFolder;
  return Table ? QFileInfo(Table->filePath()).absolutePath() : QString();
}

bool TLibProcChange::EnsureReady() {
  return Table && Table->isOpen() && EventTable && EventTable->isOpen() && !KeyField.isEmpty() &&
         (OnChange || OnChangeEx);
}

DbResult TLibProcChange::CallHandler(const QString& oldNumber, const QString& oldSecond, const QString& newNumber,
                                     const QString& newSecond) {
  if (OnChangeEx) return OnChangeEx(oldNumber, oldSecond, newNumber, newSecond, !SecondField.isEmpty());
  return OnChange ? OnChange(oldNumber, newNumber) : DbResult::Ok();
}

DbResult TLibProcChange::Prepare(const QString& oldNumber, const QString& newNumber, bool completing) {
  if (OnPrepare) return OnPrepare(oldNumber, newNumber, completing);
  return DbResult::Ok();
}

void TLibProcChange::ReleaseAll(quint32 masterRecNo) {
  if (OnRelease) OnRelease();
  if (Table && Table->isOpen() && masterRecNo > 0 && Table->go(masterRecNo).ok) Table->unlockRecord();
}

DbResult TLibProcChange::WriteMaster(quint32 recNo, const QString& oldNumber, const QString& newNumber,
                                     const QString& newSecond) {
  DbResult r = Table->go(recNo);
  if (r) r = Table->lockRecord();
  if (!r) return r;
  if (Table->raw(KeyField) == newNumber) return DbResult::Ok();  // written already
  if (Table->raw(KeyField) != oldNumber)
    return DbResult::Fail(QStringLiteral("다른 사용자가 이 자료의 번호를 먼저 바꾸어 변경하지 않았습니다."),
                          Table->raw(KeyField));
  r = Table->setText(KeyField, newNumber);
  if (r && !SecondField.isEmpty()) r = Table->setText(SecondField, newSecond);
  if (!r) {
    Table->cancel();
    return r;
  }
  r = Table->unlockRecord();
  if (r) r = Table->commit();
  return r;
}

DbResult TLibProcChange::Move(quint32 recNo, const QString& oldNumber, const QString& newNumber,
                              const QString& newSecond, bool logFirst, bool* started, bool* taken,
                              bool inBatch) {
  *started = false;
  if (taken) *taken = false;
  DbResult r = Prepare(oldNumber, newNumber, false);
  if (r) r = Table->go(recNo);
  if (r) r = Table->lockRecord();
  if (r && Table->raw(KeyField) != oldNumber)
    r = DbResult::Fail(QStringLiteral("다른 사용자가 이 자료의 번호를 먼저 바꾸어 변경하지 않았습니다."));
  // The new number was free when it was chosen; another user may have
  // taken it since. Tested again here, under what OnPrepare holds.
  if (r) {
    bool holder = false;
    r = xKeyTaken(*Table, KeyField, newNumber, &holder);
    if (r && holder) {
      if (taken) *taken = true;
      r = DbResult::Fail(NumberTakenText());
    }
  }
  // A move of a batch is in the batch's entry already.
  std::optional<RenumberJournal> journal;
  if (!inBatch) journal.emplace(JournalFolder());
  RenumberMove move;
  move.table = QFileInfo(Table->filePath()).fileName().toUpper();
  move.keyField = KeyField;
  move.oldNumber = oldNumber;
  move.newNumber = newNumber;
  move.secondField = SecondField;
  move.newSecond = newSecond;
  move.recNo = recNo;
  if (r && journal) r = journal->Begin(move);
  if (!r) {
    ReleaseAll(recNo);
    return r;
  }
  *started = true;
  if (logFirst) r = xEventLog(EventLog::kNumberChange, kChangeWork, oldNumber, *EventTable, newNumber, user_);
  if (r) r = WriteMaster(recNo, oldNumber, newNumber, newSecond);
  if (r) r = CallHandler(oldNumber, oldSecond_, newNumber, newSecond);
  if (r && !logFirst) r = xEventLog(EventLog::kNumberChange, kChangeWork, oldNumber, *EventTable, newNumber, user_);
  ReleaseAll(recNo);
  if (!r) {
    // Completed by ResumePending (a move of a batch: the entry of the
    // batch stays with it).
    if (journal) journal->Release();
    return DbResult::Fail(InterruptedText(r.message), r.detail, r.code);
  }
  if (journal) journal->Finish();  // a leftover entry only repeats steps already done
  return DbResult::Ok();
}

DbResult TLibProcChange::Complete(const RenumberMove& move) {
  // Where the master record is now.
  quint32 master = 0;
  if (move.recNo > 0 && move.recNo <= Table->recordCount() && Table->go(move.recNo).ok && !Table->deleted()) {
    const QString key = Table->raw(KeyField);
    if (key == move.oldNumber || key == move.newNumber) master = move.recNo;
  }
  if (master == 0) {
    bool taken = false;
    quint32 at = 0;
    DbResult r = xKeyTaken(*Table, KeyField, move.oldNumber, &taken, &at);
    if (!r) return r;
    if (taken) master = at;
  }
  // A move listed ahead with its batch whose master still holds the old
  // number never began (the master is written first): it is made as a
  // new move would be, and dropped when it cannot begin (its number taken
  // meanwhile, records left under it), unless only for now (a lock).
  const bool notBegun = move.planned && master != 0 && Table->go(master).ok && Table->raw(KeyField) == move.oldNumber;
  const QString saveSecond = SecondField;
  SecondField = move.secondField;
  // The new number is tested under what OnPrepare holds, so that no other
  // user takes it between the test and the write.
  DbResult r = Prepare(move.oldNumber, move.newNumber, !notBegun);
  if (r) {
    bool taken = false;
    quint32 holder = 0;
    r = xKeyTaken(*Table, KeyField, move.newNumber, &taken, &holder);
    if (r && taken && master != 0 && holder != master)
      r = DbResult::Fail(
          QStringLiteral("번호 %1을(를) %2(으)로 바꾸던 작업을 마치지 못했습니다. 그 사이 다른 자료가 %2 번호를 쓰고 있습니다.")
              .arg(move.oldNumber.trimmed(), move.newNumber.trimmed()));
  }
  if (!r && notBegun && r.code != dbf::Status::Code::kLocked && r.code != dbf::Status::Code::kIOError) {
    SecondField = saveSecond;
    ReleaseAll(master);
    return DbResult::Ok();
  }
  if (r && master) r = WriteMaster(master, move.oldNumber, move.newNumber, move.newSecond);
  if (r) r = CallHandler(move.oldNumber, QString(), move.newNumber, move.newSecond);
  if (r && !AlreadyLogged(*EventTable, move))
    r = xEventLog(EventLog::kNumberChange, kChangeWork, move.oldNumber, *EventTable, move.newNumber);
  SecondField = saveSecond;
  ReleaseAll(master);
  return r;
}

DbResult TLibProcChange::ResumePending(int* resumed) {
  if (resumed) *resumed = 0;
  if (!EnsureReady()) return DbResult::Ok();
  RenumberJournal journal(JournalFolder());
  const QString table = QFileInfo(Table->filePath()).fileName();
  QStringList unreadable;
  const QList<RenumberMove> moves = journal.Pending(table, &unreadable);
  if (moves.isEmpty() && unreadable.isEmpty()) return DbResult::Ok();
  const quint32 at = Table->recNo();
  DbResult result;
  // The moves of one entry one after the other; the entry goes when all
  // of them are complete.
  for (qsizetype i = 0; i < moves.size();) {
    qsizetype end = i;
    while (end < moves.size() && moves[end].file == moves[i].file) ++end;
    if (!journal.Claim(moves[i])) {  // another PC is completing it
      i = end;
      continue;
    }
    DbResult entry;
    int done = 0;
    for (qsizetype k = i; k < end && entry; ++k) {
      if (moves[k].keyField.compare(KeyField, Qt::CaseInsensitive) != 0) {
        entry = DbResult::Fail(QString());
        break;
      }
      entry = Complete(moves[k]);
      if (entry) ++done;
    }
    if (entry) {
      journal.Finish();
      if (resumed) *resumed += done;
    } else {
      journal.Release();
      if (result && !entry.message.isEmpty()) result = entry;
    }
    i = end;
  }
  if (result && !unreadable.isEmpty())
    result = DbResult::Fail(QStringLiteral("읽을 수 없는 번호변경 기록 파일이 있습니다. 관리자에게 확인을 요청하십시오."),
                            unreadable.join(QLatin1Char(',')));
  if (at > 0) Table->go(at);
  return result;
}

// ---- The two operations ------------------------------------------------------------------

void TLibProcChange::ChangeOne() {
  if (!EnsureReady()) return;
  const DbResult pending = ResumePending();
  if (!pending) {
    xMessage(pending.message);
    return;
  }
  oldSecond_ = SecondField.isEmpty() ? QString() : Table->text(SecondField);
  NumberChangeAnswer answer;
  const bool confirmed = AskOne ? AskOne(&answer) : [&] {
    TFormChangeNo dialog(Parent);
    dialog.Table = Table;
    dialog.KeyField = KeyField;
    dialog.BeforeNo = Table->raw(KeyField);
    dialog.BeforeName = oldSecond_;
    dialog.UseName = !SecondField.isEmpty();
    if (dialog.exec() != 1) return false;
    answer.newNumber = dialog.AfterNo;
    answer.newSecond = dialog.AfterName;
    answer.recNo = dialog.CurrentRecNo;
    answer.nextRecNo = dialog.NextRecNo;
    answer.goNext = dialog.GoNext;
    return true;
  }();
  if (!confirmed) return;
  const DbResult r = ApplyOne(answer);
  if (!r) xMessage(r.message);
}

DbResult TLibProcChange::ApplyOne(const NumberChangeAnswer& answer) {
  if (!EnsureReady()) return DbResult::Ok();
  WaitCursor wait;
  const quint32 recNo = answer.recNo ? answer.recNo : Table->recNo();
  DbResult r = Table->go(recNo);
  if (!r) return r;
  const QString oldNumber = Table->raw(KeyField);
  if (SecondField.isEmpty()) oldSecond_.clear();
  bool started = false;
  r = Move(recNo, oldNumber, answer.newNumber, answer.newSecond, true, &started);
  if (!r) {
    Table->go(recNo);
    return r;
  }
  if (answer.goNext && answer.nextRecNo > 0) {
    Table->go(answer.nextRecNo);
  } else {
    Table->go(recNo);
  }
  return DbResult::Ok();
}

void TLibProcChange::ChangeAll() {
  if (!EnsureReady()) return;
  const DbResult pending = ResumePending();
  if (!pending) {
    xMessage(pending.message);
    return;
  }
  if (Table->eof()) return;
  QString firstNew;
  const QString oldNumber = Table->raw(KeyField);
  const bool confirmed = AskAll ? AskAll(oldNumber, &firstNew) : [&] {
    TFormChangeNoAuto dialog(Parent);
    dialog.BeforeNo = oldNumber;
    if (dialog.exec() != 1) return false;
    firstNew = dialog.AfterNo;
    return true;
  }();
  if (!confirmed) return;
  RunAll(firstNew);
}

void TLibProcChange::RunAll(const QString& firstNew) {
  if (!EnsureReady() || Table->eof()) return;
  user_ = xUserID();  // one user for the whole run's entries
  const QString oldNumber = Table->raw(KeyField);
  QString newNumber = xNumberText(firstNew);
  const quint32 start = Table->recNo();
  std::unique_ptr<RenumberProgress> progress = MakeProgress ? MakeProgress() : nullptr;
  if (progress)
    progress->Start(QStringLiteral("관리번호 자동변경"), int(Table->position()), int(Table->recordCount()));
  QString stop;
  const DbResult r = xEventLog(EventLog::kAll, kAutoWork, oldNumber, *EventTable, newNumber);
  if (!r) {
    stop = r.message;
  } else {
    quint32 current = start;
    while (RunBatch(start, &current, &newNumber, progress.get(), &stop)) {
    }
  }
  if (progress) progress->Hide();
  if (!stop.isEmpty()) xMessage(stop);
}

QList<Dataset*> TLibProcChange::BatchTables() const {
  QList<Dataset*> tables{Table, EventTable};
  if (SideTables) tables += SideTables();
  tables.removeIf([](Dataset* t) { return !t || !t->isOpen(); });
  return tables;
}

DbResult TLibProcChange::HoldTables() {
  if (OnBatch) {
    const DbResult r = OnBatch(true);
    if (!r) return r;
  }
  std::vector<dbf::Table*> tables;
  for (Dataset* t : BatchTables()) tables.push_back(t->table());
  const dbf::Status s = dbf::Table::BeginBatch(std::move(tables));
  if (s.ok()) return DbResult::Ok();
  if (OnBatch) OnBatch(false);
  return DbResult::Fail(QStringLiteral("번호변경할 자료 파일을 준비하지 못했습니다."), QString::fromStdString(s.ToString()),
                        s.code());
}

DbResult TLibProcChange::JournalTables(const QList<RenumberMove>& moves) {
  std::vector<dbf::Table::BatchTable> batch;
  const QList<Dataset*> tables = BatchTables();
  for (Dataset* t : tables) batch.push_back({t->table(), {}});
  auto recordsOf = [&](Dataset* t) -> std::vector<uint32_t>& {
    return batch[static_cast<size_t>(tables.indexOf(t))].records;
  };
  for (const RenumberMove& m : moves) {
    recordsOf(Table).push_back(m.recNo);
    if (!SideRecords) continue;
    for (const auto& [side, recNo] : SideRecords(m.oldNumber))
      if (tables.contains(side)) recordsOf(side).push_back(recNo);
  }
  const dbf::Status s = dbf::Table::JournalBatch(batch);
  if (s.ok()) return DbResult::Ok();
  return DbResult::Fail(QStringLiteral("번호변경할 자료 파일을 준비하지 못했습니다."), QString::fromStdString(s.ToString()),
                        s.code());
}

DbResult TLibProcChange::ReleaseTables() {
  std::vector<dbf::Table*> tables;
  for (Dataset* t : BatchTables()) tables.push_back(t->table());
  const dbf::Status s = dbf::Table::EndBatch(tables);
  DbResult r;
  if (!s.ok())
    r = DbResult::Fail(QStringLiteral("번호변경한 자료를 디스크에 기록하지 못했습니다."), QString::fromStdString(s.ToString()),
                       s.code());
  else if (MoveFiles)
    r = MoveFiles();
  if (OnBatch) OnBatch(false);
  return r;
}

// The automatic run goes in batches: the walk from the current record is
// planned ahead (the next record in the current order, the new number
// tested free) for up to kBatchMoves moves, which one journal entry names
// on the disk before the first of them writes anything. The tables the
// moves write are then held as one batch of writes (dbf::Table::BeginBatch:
// their indexes held for this run, every record the moves will write kept
// as it is in the indexes' journals), the moves write without syncs of
// their own, and the files they move wait until the end: there, every
// table is put on the disk at once, then the files move, and the entry
// goes. A batch stopped at any moment leaves every table as it was before
// the batch or as it is after it (a power cut included: the next open
// takes an unfinished batch back), and ResumePending completes the moves
// the entry names. Each move takes the record after it as the run always
// did (before the key changes); should that differ from the plan (a
// renumbered record moved into the walk), the batch ends there and the next
// one plans from where the walk really goes.
bool TLibProcChange::RunBatch(quint32 start, quint32* current, QString* newNumber, RenumberProgress* progress,
                              QString* stop) {
  QList<RenumberMove> moves;
  QString planEnd;  // why the plan stopped before kBatchMoves moves
  QString number = *newNumber;
  for (quint32 at = *current;;) {
    DbResult r = Table->go(at);
    quint32 following = 0;
    if (r && Table->next().ok && !Table->eof()) following = Table->recNo();
    if (r) r = Table->go(at);
    bool taken = false;
    if (r) r = xKeyTaken(*Table, KeyField, number, &taken);
    if (progress) {
      progress->Step();
      if (progress->Cancelled()) {
        planEnd = CancelledText();
        break;
      }
    }
    if (!r || taken) {
      planEnd = r ? DuplicateText() : r.message;
      break;
    }
    RenumberMove m;
    m.table = QFileInfo(Table->filePath()).fileName().toUpper();
    m.keyField = KeyField;
    m.oldNumber = Table->raw(KeyField);
    m.newNumber = number;
    m.recNo = at;
    moves.append(m);
    if (following == 0 || following == start || moves.size() >= kBatchMoves) break;
    at = following;
    number = xNumberText(xNextNumber(number));
  }
  if (moves.isEmpty()) {
    *stop = planEnd;
    return false;
  }
  // From here on no event is processed: nothing of this process may look
  // at the held tables through another handle.
  DbResult r = HoldTables();
  if (!r) {
    *stop = r.message;
    return false;
  }
  RenumberJournal journal(JournalFolder());
  r = journal.BeginBatch(moves);
  if (r) {
    r = JournalTables(moves);
    if (!r) journal.Finish();  // nothing written
  }
  if (!r) {
    ReleaseTables();
    *stop = r.message;
    return false;
  }
  bool more = false;
  QString failed;  // a move that stopped part-way
  qsizetype i = 0;
  for (; i < moves.size(); ++i) {
    const RenumberMove& m = moves[i];
    quint32 following = 0;
    if (Table->go(m.recNo).ok && Table->next().ok && !Table->eof()) following = Table->recNo();
    Table->go(m.recNo);
    bool started = false, takenMeanwhile = false;
    r = Move(m.recNo, m.oldNumber, m.newNumber, QString(), false, &started, &takenMeanwhile, true);
    if (!r) {
      Table->go(m.recNo);
      *stop = takenMeanwhile ? DuplicateText() : r.message;
      if (started) failed = m.file;
      break;
    }
    if (following == 0) {
      Table->go(m.recNo);
      *stop = EndReachedText();
      break;
    }
    Table->go(following);
    if (following == start) {
      *stop = CompletedText();
      break;
    }
    const bool last = i + 1 == moves.size();
    if (last && !planEnd.isEmpty()) {
      *stop = planEnd;
      break;
    }
    if (last || following != moves[i + 1].recNo) {
      *current = following;
      *newNumber = xNumberText(xNextNumber(m.newNumber));
      more = true;
      break;
    }
  }
  const DbResult synced = ReleaseTables();
  if (!synced) {
    journal.Release();  // the batch is completed by ResumePending
    *stop = InterruptedText(synced.message);
    return false;
  }
  if (!failed.isEmpty()) {
    // Only the move that stopped part-way stays pending.
    RenumberMove rest = moves[i];
    rest.planned = false;
    RenumberJournal single(JournalFolder());
    if (!single.Begin(rest)) {
      journal.Release();
      return false;
    }
    single.Release();
  }
  journal.Finish();
  return more;
}
