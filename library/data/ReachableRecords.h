// The record counters of the windows ("<place> / <count>"): the records a
// user can reach in a dataset as it stands (its order, scope and query), and
// the place of the current one among them. A record marked deleted keeps
// its record and its keys until the table is packed, but no window shows
// it, so no counter counts it.
//
// The deleted records are found by reading the deleted flag of every record
// once (a byte of each record, in large reads); then a count and a place cost
// a step down the index, the few deleted records having been placed in the
// order. Where the table is large (a million customers) that reading runs
// on a thread of its own, so that no window waits for it: until it is done
// the counter counts the keys of the order (the records of the table), as
// if none were deleted, and when it is done the window is told
// (SetOnCounted) and shows the counter again. Where a query or a scope
// limits the dataset, or deleted records are many, the reachable records are
// listed instead (one walk, at once).
//
// The count is taken anew by itself when the dataset's order, scope, query or
// record count changed; a window forgets it (Forget) when records were
// deleted or recalled, or when it lists its rows afresh.
//
// User-interface thread only (the reading thread hands its result over
// through the event loop).
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "library/data/Dataset.h"

class QObject;

class ReachableRecords {
 public:
  ReachableRecords();
  ~ReachableRecords();
  ReachableRecords(const ReachableRecords&) = delete;
  ReachableRecords& operator=(const ReachableRecords&) = delete;

  // Runs when deleted records found in the background changed what the
  // counter says (the window shows its counter again).
  void SetOnCounted(std::function<void()> counted) { counted_ = std::move(counted); }
  // The next count or place looks at the table anew.
  void Forget();

  // How many records of the dataset the user can reach.
  qint64 Count(Dataset& dataset);
  // 1-based place of the current record among them; 0 at the end (or on a
  // record that is not reachable).
  qint64 Place(Dataset& dataset);
  // "<place> / <count>"; "0 / 0" while the dataset is closed.
  QString Text(Dataset& dataset);

  // Tests: tables whose records take more bytes than this are read in the
  // background (0 puts back the program's own limit).
  static void SetAtOnceBytesForTesting(qint64 bytes);

 private:
  struct Pending;
  bool Settled(Dataset& dataset);
  void TakeDeleted(Dataset& dataset);
  // Works out the count and the places for the dataset as it stands.
  void Reckon(Dataset& dataset, bool listed);

  std::function<void()> counted_;
  std::unique_ptr<QObject> context_;  // receives the background result
  std::shared_ptr<Pending> pending_;
  quint64 generation_ = 0;

  // The deleted records of the table as it held `censusRecords_` records.
  bool census_ = false;
  quint32 censusRecords_ = 0;
  std::vector<quint32> deleted_;

  // What the counts were worked out for.
  bool placed_ = false;
  int order_ = 0;
  QString query_;
  bool hasQuery_ = false, hasScope_ = false, showDeleted_ = false;
  QString scopeTop_, scopeBottom_;
  quint32 records_ = 0;
  bool provisional_ = false;  // the deleted records not known yet

  // Listed: the place of each record by its number (0: not reachable).
  bool listed_ = false;
  std::vector<quint32> placeOf_;
  // Otherwise: the count, and the places of the deleted records in the
  // order (ascending).
  qint64 total_ = 0;
  std::vector<qint64> deletedPlaces_;
};
