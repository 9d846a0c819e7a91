#include "library/data/ReachableRecords.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// Deleted records beyond this many are not placed one by one: the
// reachable records are listed instead.
constexpr size_t kPlacedOneByOne = 4096;
// Tables up to this size are read at once (a few milliseconds).
constexpr qint64 kAtOnceBytes = 16 << 20;

qint64& AtOnceBytes() {
  static qint64 bytes = kAtOnceBytes;
  return bytes;
}

}  // namespace

// A reading in the background: whether its result is still wanted. The
// reading thread posts its result while holding the mutex, and only while
// wanted, so that it never posts to a counter that is gone.
struct ReachableRecords::Pending {
  std::mutex mutex;
  bool wanted = true;
  quint32 records = 0;
};

ReachableRecords::ReachableRecords() : context_(std::make_unique<QObject>()) {}

ReachableRecords::~ReachableRecords() { Forget(); }

void ReachableRecords::SetAtOnceBytesForTesting(qint64 bytes) { AtOnceBytes() = bytes > 0 ? bytes : kAtOnceBytes; }

void ReachableRecords::Forget() {
  if (pending_) {
    std::lock_guard<std::mutex> lock(pending_->mutex);
    pending_->wanted = false;
  }
  pending_.reset();
  ++generation_;
  census_ = false;
  placed_ = false;
}

void ReachableRecords::TakeDeleted(Dataset& dataset) {
  const quint32 records = dataset.recordCount();
  if (census_ && censusRecords_ == records) return;
  if (pending_ && pending_->records == records) return;  // under way
  Forget();
  Dataset::DeletedRecNosJob job;
  // A table whose flags cannot be read counts as one without deleted
  // records (the counter is only shown).
  if (!dataset.deletedRecNos(&job)) {
    census_ = true;
    censusRecords_ = records;
    return;
  }
  if (QFileInfo(dataset.filePath()).size() <= AtOnceBytes()) {
    if (!job(&deleted_)) deleted_.clear();
    census_ = true;
    censusRecords_ = records;
    return;
  }
  pending_ = std::make_shared<Pending>();
  pending_->records = records;
  std::thread([this, job, pending = pending_, context = context_.get(), generation = generation_, records] {
    std::vector<quint32> found;
    if (!job(&found)) found.clear();
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (!pending->wanted) return;
    QMetaObject::invokeMethod(
        context,
        [this, generation, records, found = std::move(found)]() mutable {
          if (generation != generation_) return;
          pending_.reset();
          census_ = true;
          censusRecords_ = records;
          deleted_ = std::move(found);
          placed_ = false;
          if (counted_) counted_();
        },
        Qt::QueuedConnection);
  }).detach();
}

bool ReachableRecords::Settled(Dataset& dataset) {
  return placed_ && order_ == dataset.order() && hasQuery_ == dataset.hasQuery() &&
         query_ == dataset.queryExpression() && hasScope_ == dataset.hasScope() &&
         scopeTop_ == dataset.scopeTop() && scopeBottom_ == dataset.scopeBottom() &&
         showDeleted_ == dataset.showDeleted() && records_ == dataset.recordCount();
}

void ReachableRecords::Reckon(Dataset& dataset, bool listed) {
  placed_ = true;
  order_ = dataset.order();
  hasQuery_ = dataset.hasQuery();
  query_ = dataset.queryExpression();
  hasScope_ = dataset.hasScope();
  scopeTop_ = dataset.scopeTop();
  scopeBottom_ = dataset.scopeBottom();
  showDeleted_ = dataset.showDeleted();
  records_ = dataset.recordCount();
  listed_ = false;
  placeOf_.clear();
  deletedPlaces_.clear();
  provisional_ = !listed && !showDeleted_ && !(census_ && censusRecords_ == records_);
  const bool known = !provisional_ && !showDeleted_;
  if (listed || (known && deleted_.size() > kPlacedOneByOne)) {
    std::vector<quint32> reachable;
    if (!dataset.visibleRecNos(&reachable)) reachable.clear();
    listed_ = true;
    placeOf_.assign(size_t(records_) + 1, 0);
    for (size_t i = 0; i < reachable.size(); ++i)
      if (reachable[i] <= records_) placeOf_[reachable[i]] = quint32(i + 1);
    total_ = qint64(reachable.size());
    return;
  }
  if (order_ <= 0) {
    total_ = qint64(records_) - (known ? qint64(deleted_.size()) : 0);
    return;
  }
  total_ = dataset.keyCount();
  if (!known || deleted_.empty()) return;
  // Where each deleted record stands in the order, on a second open so
  // that the dataset stays where it is.
  Dataset look;
  if (!look.openSameTable(dataset) || !look.setOrder(order_)) return;
  for (quint32 recno : deleted_) {
    if (!look.go(recno).ok) continue;
    const qint64 place = look.position();
    if (place > 0) deletedPlaces_.push_back(place);
  }
  std::sort(deletedPlaces_.begin(), deletedPlaces_.end());
  total_ -= qint64(deletedPlaces_.size());
}

qint64 ReachableRecords::Count(Dataset& dataset) {
  if (!dataset.isOpen()) return 0;
  if (!Settled(dataset)) {
    const bool listed = dataset.hasQuery() || dataset.hasScope();
    if (!listed && !dataset.showDeleted()) TakeDeleted(dataset);
    Reckon(dataset, listed);
  }
  return total_;
}

qint64 ReachableRecords::Place(Dataset& dataset) {
  if (!dataset.isOpen() || dataset.eof()) return 0;
  Count(dataset);
  const quint32 recno = dataset.recNo();
  if (listed_) return recno < placeOf_.size() ? placeOf_[recno] : 0;
  if (order_ > 0) {
    const qint64 place = dataset.position();
    if (place <= 0) return 0;
    const auto before = std::lower_bound(deletedPlaces_.begin(), deletedPlaces_.end(), place);
    if (before != deletedPlaces_.end() && *before == place) return 0;  // the record itself is deleted
    return place - qint64(before - deletedPlaces_.begin());
  }
  if (provisional_ || showDeleted_) return recno;
  const auto before = std::lower_bound(deleted_.begin(), deleted_.end(), recno);
  if (before != deleted_.end() && *before == recno) return 0;
  return qint64(recno) - qint64(before - deleted_.begin());
}

QString ReachableRecords::Text(Dataset& dataset) {
  const qint64 count = Count(dataset);
  return QStringLiteral("%1 / %2").arg(Place(dataset)).arg(count);
}
