// What follows a customer to a new number: the customer's visits (ANS01),
// anniversaries (SLMS01, with SLMS00 where it held the old number), family
// members (SLFAM01), related persons (SLREL01), document list (SLDOC01),
// the memo pad MEMO/ANM-<no>.TXT and the picture IMAGE/MP<no>.OLE. The
// consultation log and the call logs keep the old number.
//
// CustomerNumberFollowers is the handler the customer register gives the
// number change (TLibProcChange): Prepare() takes the numbering lock of new
// customers (Customers::NewNumberLock, so that no new customer, recall or
// import of another PC takes the new number while the change tests and
// writes it), locks every side record of
// the old number and checks that the new number is free: a side record
// or a picture or memo pad still lying under it (left by a deleted
// customer, which a recall would need) refuses the change with the table
// or file named, so nothing of another customer is ever merged in or
// overwritten; Move()
// rewrites what still refers to the old number, so running it again after
// an interruption completes the move; Release() lets go of the locks, the
// numbering lock included.
//
// The side tables are opened by Open() for one renumbering and closed by
// Close(). User-interface thread only.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "customers/data/CustomerTables.h"
#include "library/data/Dataset.h"

class TLibProcChange;

class CustomerNumberFollowers {
 public:
  explicit CustomerNumberFollowers(const QString& dataFolder);
  ~CustomerNumberFollowers();  // Close()

  // ANS.DBF (tag ANS01), SLMS.DBF (SLMS01), SLFAM.DBF (SLFAM01), SLREL.DBF
  // (SLREL01) and SLDOC.DBF (SLDOC01). On failure nothing stays open.
  DbResult Open();
  void Close();

  // `completing`: an interrupted move is being completed, so records under
  // the new number are expected.
  DbResult Prepare(const QString& oldNumber, const QString& newNumber, bool completing = false);
  DbResult Move(const QString& oldNumber, const QString& newNumber);
  void Release();

  // Tests: called before each record write and file rename of Move() with
  // the table ("ANS.DBF", ..., "FILE") and the running count of writes; a
  // failed result stops Move() there.
  std::function<DbResult(const QString& what, int write)> BeforeWrite;

  // Fills the change's handler fields with this object.
  void InstallOn(TLibProcChange& change);

 private:
  struct Side {
    Dataset* table;
    QString tag;
    QString field;
    bool ownerMark;  // "M" + number
  };
  std::vector<Side> Sides();
  DbResult MoveSide(const Side& side, const QString& oldKey, const QString& newKey, const QString& oldNumber,
                    const QString& newNumber);
  DbResult Step(const QString& what);

  QString dataFolder_;
  Dataset visits_, anniversaries_, family_, related_, documents_;
  struct Held {
    Dataset* table;
    quint32 recNo;
  };
  std::vector<Held> held_;
  Customers::NewNumberLock numberLock_;
  int writes_ = 0;
};

// The register's renumbering set-up: `change` gets the customer table, the
// event log, the key field SLM05, the data folder and the followers.
void SetUpCustomerRenumber(TLibProcChange& change, CustomerNumberFollowers& followers, Dataset& anm,
                           Dataset& events, const QString& dataFolder);

// Completes customer renumberings that an earlier run left unfinished (see
// TLibProcChange::ResumePending). Ok when there were none.
DbResult xResumeCustomerRenumbering(const QString& dataFolder, Dataset& anm, Dataset& events,
                                    int* resumed = nullptr);
