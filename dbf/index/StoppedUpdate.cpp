#include "dbf/index/StoppedUpdate.h"

#include <memory>

#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFile.h"
#include "dbf/index/NsxIndexSet.h"

namespace dbf {

namespace {

// The writing open that settles an update opens the table itself.
thread_local bool g_settling = false;

}  // namespace

Status SettleStoppedUpdate(const std::string& tablePath, const OpenOptions& opts, StoppedUpdate* how,
                           std::vector<std::string>* notices) {
  *how = StoppedUpdate::kNone;
  if (g_settling) return Status::Ok();
  bool exists = false;
  const std::string index = NsxIndexSet::PathFor(tablePath, &exists);
  // An index marked busy with no entry in its journal (lost or set aside)
  // is mended by the writing open too.
  if (!exists || (!nsx::NsxFile::JournalHoldsUpdate(index) && !nsx::NsxFile::MarkedBusy(index))) return Status::Ok();
  OpenOptions writing = opts;
  writing.readOnly = false;
  writing.exclusive = false;
  // Its lines are the opener's: told once, when the opener adds them.
  writing.engine.journalNotice = nullptr;
  writing.repair = false;
  std::unique_ptr<Table> t;
  g_settling = true;
  Status s = Table::Open(tablePath, writing, &t);
  // What it mends is on the disk before the open goes on, whatever the
  // open's commit level: a second power cut must not find it half done.
  IndexAttachOptions synced;
  synced.syncWrites = true;
  if (s.ok()) s = NsxIndexSet::Attach(t.get(), synced);
  g_settling = false;
  if (s.ok()) {
    switch (NsxIndexSet::Of(*t)->index().file().settled()) {
      case nsx::NsxFile::Settled::kTakenBack: *how = StoppedUpdate::kTakenBack; break;
      case nsx::NsxFile::Settled::kKept: *how = StoppedUpdate::kKept; break;
      case nsx::NsxFile::Settled::kSetAside: *how = StoppedUpdate::kSetAside; break;
      case nsx::NsxFile::Settled::kNone: break;  // another program settled it meanwhile
    }
  }
  if (t) notices->insert(notices->end(), t->JournalNotices().begin(), t->JournalNotices().end());
  t.reset();
  // The index held by a writer at work, or by one stopped while it held
  // it (a frozen PC), all through the lock time-out: in use, as any open
  // finds it then, and nothing else waits for it.
  if (s.cause() == Status::Cause::kLockTimeout) return Status::InUse(s.detail()).With(s.cause());
  // What still waits may be a live writer's update begun meanwhile.
  bool waits = false;
  Status held = nsx::NsxFile::StoppedUpdateWaits(index, opts.engine.lockTimeout, &waits);
  if (!held.ok()) return held;
  if (!waits) return Status::Ok();
  const std::string journal = BaseName(nsx::NsxFile::JournalPathFor(index));
  if (!s.ok() && s.cause() != Status::Cause::kReadOnlyFile) return s;
  return Status::IOError(BaseName(index) + ": an update a stopped writer left in " + journal +
                         " cannot be taken back" + (s.ok() ? std::string() : ": " + s.ToString()))
      .With(Status::Cause::kStoppedUpdate);
}

}  // namespace dbf
