#include "customers/logic/CustomerRenumber.h"

#include <QFile>
#include <QFileInfo>

#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"
#include "platform/Paths.h"

namespace {

// The memo pad and the picture of a number, found whatever their case.
QStringList FilesOf(const QString& dataFolder, const QString& number) {
  return {Paths::Resolve(Customers::MemoPath(dataFolder, number)),
          Paths::Resolve(Customers::PicturePath(dataFolder, number))};
}

// True when a stored key field holds `key`: a key narrower than its field
// (the related persons' key has room for a kind mark) is followed by blanks.
bool HoldsKey(const QString& stored, const QString& key) {
  return stored.startsWith(key) && stored.mid(key.size()).trimmed().isEmpty();
}

}  // namespace

CustomerNumberFollowers::CustomerNumberFollowers(const QString& dataFolder) : dataFolder_(dataFolder) {}

CustomerNumberFollowers::~CustomerNumberFollowers() { Close(); }

std::vector<CustomerNumberFollowers::Side> CustomerNumberFollowers::Sides() {
  return {{&visits_, QStringLiteral("ANS01"), QStringLiteral("ANS01"), false},
          {&anniversaries_, QStringLiteral("SLMS01"), QStringLiteral("SLMS01"), true},
          {&family_, QStringLiteral("SLFAM01"), QStringLiteral("SLFAM01"), true},
          {&related_, QStringLiteral("SLREL01"), QStringLiteral("SLREL01"), false},
          {&documents_, QStringLiteral("SLDOC01"), QStringLiteral("SLDOC01"), true}};
}

DbResult CustomerNumberFollowers::Open() {
  Close();
  struct Opening {
    TableOpener opener;
    Dataset* table;
    const char* tag;
  };
  const Opening openings[] = {{&OpenSLMSTable, &anniversaries_, "SLMS01"},
                              {&OpenSLFAMTable, &family_, "SLFAM01"},
                              {&OpenVisitTable, &visits_, "ANS01"},
                              {&OpenSLRELTable, &related_, "SLREL01"},
                              {&OpenSLDOCTable, &documents_, "SLDOC01"}};
  for (const Opening& o : openings) {
    DbResult r = o.opener(dataFolder_, *o.table, true, false);
    if (r) r = o.table->setOrder(QLatin1String(o.tag));
    if (!r) {
      Close();
      return r;
    }
  }
  return DbResult::Ok();
}

void CustomerNumberFollowers::Close() {
  Release();
  for (const Side& s : Sides()) s.table->close();
}

DbResult CustomerNumberFollowers::Prepare(const QString& oldNumber, const QString& newNumber, bool completing) {
  Release();
  // Held until Release: the change tests the new number and writes it under
  // the lock every new customer takes.
  const DbResult locked = numberLock_.Acquire(dataFolder_);
  if (!locked) return locked;
  for (const Side& side : Sides()) {
    if (!side.table->isOpen()) {
      Release();
      return DbResult::Fail(QStringLiteral("관련 자료 파일이 열려 있지 않습니다."));
    }
    if (!completing) {
      const QString taken = side.ownerMark ? Customers::OwnerKey(newNumber) : newNumber;
      bool found = false;
      const DbResult r = side.table->seek(taken, &found);
      if (!r || (found && !side.table->eof() && HoldsKey(side.table->raw(side.field), taken))) {
        Release();
        return r ? DbResult::Fail(QStringLiteral("변경후 번호 %1(으)로 남아 있는 자료(%2)가 있어 번호를 바꾸지 않았습니다. "
                                                 "그 자료를 정리한 뒤 다시 하십시오.")
                                      .arg(newNumber.trimmed(), side.table->displayName()))
                 : r;
      }
    }
    const QString key = side.ownerMark ? Customers::OwnerKey(oldNumber) : oldNumber;
    bool found = false;
    DbResult r = side.table->seek(key, &found);
    for (; r && found && !side.table->eof() && HoldsKey(side.table->raw(side.field), key); r = side.table->next()) {
      r = side.table->lockRecord();
      if (!r) break;
      held_.push_back({side.table, side.table->recNo()});
    }
    if (!r) {
      Release();
      return DbResult::Fail(
          QStringLiteral("다른 사용자가 이 고객의 자료(%1)를 사용하고 있어 번호를 바꾸지 않았습니다. 잠시 후 다시 하십시오.")
              .arg(side.table->displayName()),
          r.detail, r.code);
    }
  }
  const QStringList from = FilesOf(dataFolder_, oldNumber);
  const QStringList to = FilesOf(dataFolder_, newNumber);
  for (int i = 0; i < from.size(); ++i) {
    if (QFileInfo::exists(from[i]) && QFileInfo::exists(to[i])) {
      Release();
      return DbResult::Fail(
          QStringLiteral("변경후 번호의 파일 %1이(가) 이미 있어 번호를 바꾸지 않았습니다. 그 파일을 옮긴 뒤 다시 하십시오.")
              .arg(QFileInfo(to[i]).fileName()),
          to[i]);
    }
  }
  return DbResult::Ok();
}

void CustomerNumberFollowers::Release() {
  for (const Held& h : held_) {
    if (h.table->isOpen() && h.table->go(h.recNo).ok) h.table->unlockRecord();
  }
  held_.clear();
  numberLock_.Release();
}

DbResult CustomerNumberFollowers::Step(const QString& what) {
  ++writes_;
  return BeforeWrite ? BeforeWrite(what, writes_) : DbResult::Ok();
}

DbResult CustomerNumberFollowers::MoveSide(const Side& side, const QString& oldKey, const QString& newKey,
                                           const QString& oldNumber, const QString& newNumber) {
  const bool documents = side.table == &documents_;
  for (;;) {
    bool found = false;
    DbResult r = side.table->seek(oldKey, &found);
    if (!r) return r;
    if (!found || side.table->eof() || !HoldsKey(side.table->raw(side.field), oldKey)) return DbResult::Ok();
    r = Step(side.table->displayName());
    if (r) r = side.table->lockRecord();
    if (r) r = side.table->setText(side.field, newKey);
    // The anniversary list shows the owner by SLMS00: it follows too.
    if (r && side.table == &anniversaries_ &&
        side.table->text(QStringLiteral("SLMS00")).trimmed() == oldNumber.trimmed())
      r = side.table->setText(QStringLiteral("SLMS00"), newNumber);
    if (!r) {
      side.table->cancel();
      return r;
    }
    r = side.table->unlockRecord();
    if (r) r = side.table->commit();
    if (!r) return r;
    if (documents) return DbResult::Ok();  // one record per owner
  }
}

DbResult CustomerNumberFollowers::Move(const QString& oldNumber, const QString& newNumber) {
  for (const Side& side : Sides()) {
    if (!side.table->isOpen()) return DbResult::Fail(QStringLiteral("관련 자료 파일이 열려 있지 않습니다."));
    const QString oldKey = side.ownerMark ? Customers::OwnerKey(oldNumber) : oldNumber;
    const QString newKey = side.ownerMark ? Customers::OwnerKey(newNumber) : newNumber;
    const DbResult r = MoveSide(side, oldKey, newKey, oldNumber, newNumber);
    if (!r) return r;
  }
  const QStringList from = FilesOf(dataFolder_, oldNumber);
  const QStringList to = FilesOf(dataFolder_, newNumber);
  for (int i = 0; i < from.size(); ++i) {
    if (!QFileInfo::exists(from[i])) continue;  // none, or moved already
    DbResult r = Step(QStringLiteral("FILE"));
    if (!r) return r;
    if (QFileInfo::exists(to[i]))
      return DbResult::Fail(QStringLiteral("변경후 번호의 파일 %1이(가) 이미 있어 옮기지 못했습니다.")
                                .arg(QFileInfo(to[i]).fileName()),
                            to[i]);
    if (!QFile::rename(from[i], to[i]))
      return DbResult::Fail(QStringLiteral("파일 %1의 이름을 바꾸지 못했습니다.").arg(QFileInfo(from[i]).fileName()),
                            from[i]);
  }
  return DbResult::Ok();
}

void CustomerNumberFollowers::InstallOn(TLibProcChange& change) {
  change.OnPrepare = [this](const QString& o, const QString& n, bool completing) { return Prepare(o, n, completing); };
  change.OnChange = [this](const QString& o, const QString& n) { return Move(o, n); };
  change.OnRelease = [this] { Release(); };
}

void SetUpCustomerRenumber(TLibProcChange& change, CustomerNumberFollowers& followers, Dataset& anm,
                           Dataset& events, const QString& dataFolder) {
  change.Table = &anm;
  change.EventTable = &events;
  change.KeyField = QStringLiteral("SLM05");
  change.DataFolder = dataFolder;
  followers.InstallOn(change);
}

DbResult xResumeCustomerRenumbering(const QString& dataFolder, Dataset& anm, Dataset& events, int* resumed) {
  if (resumed) *resumed = 0;
  CustomerNumberFollowers followers(dataFolder);
  TLibProcChange change;
  SetUpCustomerRenumber(change, followers, anm, events, dataFolder);
  // Only open the side tables when something is pending.
  bool opened = false;
  change.OnPrepare = [&](const QString& o, const QString& n, bool completing) {
    if (!opened) {
      const DbResult r = followers.Open();
      if (!r) return r;
      opened = true;
    }
    return followers.Prepare(o, n, completing);
  };
  return change.ResumePending(resumed);
}
