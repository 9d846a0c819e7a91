// Who is calling: a number looked up among the customers (ANM.DBF) and then
// the companies (SLC.DBF) through their search field SLM65, and the tests
// the host makes on those tables.
//
// The lookup (LookupCaller):
//   T := the trimmed number; S := T, but with the area-code switch on
//   (SLCALLER.INI [SET] DDDNO) a number beginning "02" loses those two
//   characters, one beginning "01" stays whole and one beginning with
//   another "0" loses its first three.
//   Customers: the first record in record order whose SLM65 contains T,
//   else (when none) S. Companies, only when no customer matched: the first
//   in SLM65 order whose SLM65 contains S.
// An empty text never reaches a query (it would be contained in every
// record); the number goes into the condition only through xQuote.
//
// The datasets belong to the caller (the host keeps them open for the
// whole run); the lookup changes their query and position, never their
// order. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "library/data/DbResult.h"

class Dataset;

namespace dbf {
class TableWarmUp;
}

// What the lookup found. Kind is "P" also when nothing matched (then every
// other field is empty). CustomerNo and Name are SLM05 and SLM01 as stored.
struct TCallerData {
  QString CustomerNo;
  QString Name;
  QString Address1;
  QString Address2;
  QString Info;
  QString Kind = QStringLiteral("P");
};

class CallerLookup {
 public:
  // Either dataset may be null or closed: that table is not searched.
  CallerLookup(Dataset* customers, Dataset* companies);
  ~CallerLookup();
  CallerLookup(const CallerLookup&) = delete;
  CallerLookup& operator=(const CallerLookup&) = delete;

  // Brings the files the lookup reads (the companies', and the customers'
  // where no order has SLM65 as its key, so that the lookup reads records)
  // into memory in the background, or readies the memory of reading that
  // order's keys, so that the first ring after the start is found as fast
  // as later ones; a ring meanwhile does not wait for it.
  // Called once the tables are open; a closed table is left out.
  void StartWarmUp();
  // Stops a warm-up still under way (before the tables close).
  void StopWarmUp();
  // Whether the warm-up started last has covered every file.
  bool WarmedUp() const;

  void setStripAreaCode(bool on) { stripAreaCode_ = on; }
  bool stripAreaCode() const { return stripAreaCode_; }

  // `option` (the ADDNO setting the call window passes) is not read.
  void LookupCaller(const QString& number, const QString& option, TCallerData& caller);

  // Whether a live record of the customers (kind other than "C") or the
  // companies ("C") holds exactly this number in SLM05. The table's order
  // is kept; its position is not.
  bool RecordExists(const QString& number, const QString& kind);

  // Goes to the first customer in record order whose SLM65 holds texts[0]
  // (the record "<text> $ SLM65" and first() in record order would go to),
  // else the first that holds texts[1], and so on, reading SLM65 of each
  // record once for all the texts and never running a condition over the
  // table; any query of the dataset is cleared. False when none holds any
  // (an empty text, or one without a CP949 form, holds nowhere).
  static bool FindCustomer(Dataset& anm, const QStringList& texts);

  // The number the second queries use (S above).
  static QString WithoutAreaCode(const QString& trimmed, bool stripAreaCode);

  // The customer and company texts of the caller pane.
  static QString CustomerInfo(const Dataset& anm);
  static QString CompanyInfo(const Dataset& slc);

 private:
  // Runs "<text> $ SLM65" on the dataset; false when nothing was found.
  static bool Query(Dataset& dataset, const QString& text);

  Dataset* customers_;
  Dataset* companies_;
  bool stripAreaCode_ = true;
  std::vector<std::unique_ptr<dbf::TableWarmUp>> warmUps_;
};

// The database version test of the start: SLCIDT.DBF opens with CIDSNUM a
// character field and every field the recording writes, and SLC.DBF opens
// (SLM65 order) with SLM64 a character field. On success `callLog` and
// `companies` are left open; on failure both are closed and nothing of
// either file is changed.
bool xCallerTablesCurrent(const QString& dataFolder, Dataset& callLog, Dataset& companies);

// The message of a failed version test.
QString xCallerVersionMessage();
