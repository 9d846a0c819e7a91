#include "library/data/EditScope.h"

#include <algorithm>

#include "dbf/Table.h"

EditScope::~EditScope() {
  if (!done_) rollback();
}

DbResult EditScope::keep(Dataset& ds) {
  dbf::Table* t = ds.table();
  if (!t || t->Eof()) return DbResult::Fail(QStringLiteral("되돌릴 수 있도록 기억할 자료가 선택되지 않았습니다."));
  for (const Kept& k : kept_)
    if (k.ds == &ds && k.recno == t->RecNo()) return DbResult::Ok();
  Kept k;
  k.ds = &ds;
  k.recno = t->RecNo();
  k.deleted = ds.deleted();
  for (int i = 0; i < t->FieldCount(); ++i) {
    if (t->field(i).type == 'M') {
      std::string memo;
      dbf::Status s = t->Memo(i, &memo);
      if (!s.ok()) return xDbResult(s, ds.displayName());
      k.fields.push_back(std::move(memo));
    } else {
      k.fields.emplace_back(t->Raw(i));
    }
  }
  kept_.push_back(std::move(k));
  return DbResult::Ok();
}

void EditScope::keepAppended(Dataset& ds) {
  if (!ds.table() || ds.eof()) return;
  Kept k;
  k.ds = &ds;
  k.recno = ds.recNo();
  k.appended = true;
  kept_.push_back(std::move(k));
}

void EditScope::commit() {
  kept_.clear();
  done_ = true;
}

DbResult EditScope::Undo(const Kept& k) {
  Dataset& ds = *k.ds;
  dbf::Table* t = ds.table();
  if (!t) return DbResult::Fail(QStringLiteral("파일이 닫혀 되돌릴 수 없습니다."));
  DbResult r = ds.go(k.recno);
  if (r) r = ds.lockRecord();
  if (!r) return r;
  if (k.appended) {
    r = ds.deleteRecord();
  } else {
    ds.cancel();
    for (int i = 0; i < t->FieldCount() && r; ++i) {
      const std::string& v = k.fields[static_cast<size_t>(i)];
      dbf::Status s = t->field(i).type == 'M' ? t->SetMemo(i, v) : t->SetText(i, v);
      r = xDbResult(s, ds.displayName());
    }
    if (r && ds.deleted() != k.deleted) r = k.deleted ? ds.deleteRecord() : ds.recall();
  }
  DbResult u = ds.unlockRecord();
  if (r) r = u;
  if (r) r = ds.commit();
  return r;
}

DbResult EditScope::rollback() {
  if (done_) return DbResult::Ok();
  done_ = true;
  // Newest first; each dataset goes back to where it stood.
  std::vector<std::pair<Dataset*, std::pair<quint32, bool>>> positions;
  for (const Kept& k : kept_) {
    // Assignments not written yet belong to the failed action too.
    k.ds->cancel();
    const bool seen = std::any_of(positions.begin(), positions.end(), [&](const auto& p) { return p.first == k.ds; });
    if (!seen && k.ds->isOpen()) positions.push_back({k.ds, {k.ds->recNo(), k.ds->eof()}});
  }
  DbResult result;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    DbResult r = Undo(*it);
    if (!r) {
      failures_ << QStringLiteral("%1 %2번 자료: %3").arg(it->ds->displayName()).arg(it->recno).arg(r.message);
      if (result) result = r;
    }
  }
  for (const auto& [ds, pos] : positions) {
    if (!ds->isOpen()) continue;
    if (pos.second) {
      ds->last();
      ds->next();
    } else {
      ds->go(pos.first);
    }
  }
  kept_.clear();
  return result;
}
