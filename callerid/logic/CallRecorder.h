// The shared call log SLCIDT.DBF as one PC's Ringwatch works on it: calls
// and text messages recorded with their owner, the calls other PCs recorded
// picked up every 3 seconds, and the tools on the log (re-match, copy,
// delete, serial check). Rows go to a CallListModel.
//
// Recording a call (RecordCall):
//   - a serial the source gave (KT's "q" + sequence number) that is in the
//     log already (same text over the field's whole width) only sets that
//     record's buffered mark (and its row's, when among the last 100 rows);
//   - otherwise the serial is generated: "c" + "YYMMDD-HHMMSSZZZ-" + 5
//     random digits (0 .. 99998), 23 characters;
//   - filters: a withheld number ("" or "?") is dropped with NOBAL on; a
//     number of 2 characters or fewer is dropped with NOLEN on; one of 7 or
//     fewer is never looked up and is marked "스팸" with SPMON on; longer
//     numbers are looked up through the lookup hook;
//   - one record is appended under its lock and committed, and a row added.
// Every write of the log locks the record, writes, unlocks and commits.
//
// The window never waits out another PC's lock of the log: calls and
// messages are written through a second open of the log whose locks are
// tried for a moment only (kCallLockWaitMs). A call or message the log
// does not take so (its lock held elsewhere, a share out of reach, the log
// not open) is not lost:
// it is kept on the list of pending calls (PendingCalls.h; on the disk once
// KeepPendingIn has named the file) and written as soon as the log takes
// writes again, in the order the calls came and once each, found by the
// serial it got when it came: at the next refresh. A call that comes while
// others wait is kept behind them without trying the log. A kept call is
// listed and shown as one
// written is, at once and with the time it rang (its row has no record
// number until it is written). Whatever is kept or written late is told
// through OnNotice (lines for the device page); a call an earlier run kept
// gets its row when it is written, without a pop-up.
//
// The refresh (TimerNetworkTimer) re-reads the selected row and lists the
// records appended since this PC last looked (KnownRecordCount), in date
// and time order, whatever their place in the date order: a call another
// PC logged with a clock a little behind is listed too. This PC's own
// appends move KnownRecordCount only over records it has listed, so calls
// other PCs logged in between are still listed by the next refresh; a
// record another PC has appended but not yet written is listed once it is.
//
// The log dataset belongs to the caller (the host keeps it open). Busy()
// is true while a call is recorded, the refresh or the re-match runs; the
// call window's grid handlers do nothing then. User-interface thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <set>

#include "callerid/logic/CallListModel.h"
#include "callerid/logic/CallerLookup.h"
#include "callerid/logic/CallerSettings.h"
#include "callerid/logic/PendingCalls.h"
#include "library/data/DbResult.h"

class Dataset;

// What the caller pane shows of one call (the call window's ShowCall).
struct CallDisplay {
  QString style;  // "C" a new call, "D" a row shown again
  QString info, dateTime, rawNumber, bufferFlag, stat, customerNo, kind, lineLabel, serial, name, shownNumber,
      address;
};

class CallRecorder {
 public:
  using LookupHook = std::function<void(const QString& number, const QString& option, TCallerData& caller)>;
  using ExistsHook = std::function<bool(const QString& number, const QString& kind)>;
  // sender: the call date or ""; the remaining arguments as ShowRecordCallback.
  using ShowRecordHook = std::function<bool(const QString& sender, const QString& phone, const QString& recordNo,
                                            const QString& kind, const QString& text, const QString& callSerial)>;
  using ShowCallHook = std::function<void(const CallDisplay& call)>;
  // 0 .. 99998.
  using RandomSource = std::function<int()>;

  CallRecorder(Dataset* log, CallListModel* model);
  ~CallRecorder();

  LookupHook OnLookupCaller;
  ExistsHook OnRecordExists;
  ShowRecordHook OnShowRecord;
  ShowCallHook OnShowCall;
  // Lines for the device page: a call kept, a kept call written, a file of
  // kept calls that was not this PC's and data folder's.
  std::function<void(const QStringList& lines)> OnNotice;

  // How long the window tries a lock of the log, in milliseconds: the
  // writes of calls (kCallLockWaitMs, long enough for another PC's own
  // write of a call, never for a PC frozen in one) and the reads and tools
  // of the log it lists (kLogLockWaitMs, see OpenForWindow).
  static constexpr int kCallLockWaitMs = 50;
  static constexpr int kLogLockWaitMs = 200;
  // Opens `log` (opened by its opener) again with the window's lock tries,
  // in the same order. REQUIRES: the log open.
  static DbResult OpenForWindow(Dataset& log);
  // Where this PC keeps the calls the log did not take: LOG/SLCIDT-PENDING.JSON
  // of the program folder.
  static QString PendingFile();
  // Keeps the pending calls in `file` from now on (for the log's data
  // folder, on this PC); the calls a file there holds for them come first.
  // REQUIRES: the log open.
  void KeepPendingIn(const QString& file);
  const PendingCalls& Pending() const { return pending_; }
  // Writes the kept calls, oldest first, until the log refuses one. Ok when
  // none is left.
  DbResult ReplayPending();

  void setSettings(const CallerSet& set) { set_ = set; }
  const CallerSet& settings() const { return set_; }
  void setRandomSource(RandomSource source) { random_ = std::move(source); }

  bool Busy() const { return busy_; }
  quint32 KnownRecordCount() const { return known_; }
  Dataset* CallLog() const { return log_; }
  CallListModel* model() const { return model_; }

  // A new serial for now (the clock of platform/Clock.h).
  QString NewSerial() const;

  // port: 0 telephony services, 1..5 serial ports; lineIndex 0 when the
  // source names the line (lineLabel); dateTime "YYYY.MM.DD HH:MM";
  // bufferFlag "B" or ""; deviceSerial "" when the source gives none.
  // A failure when the call is not in the log: it is kept then, to be
  // written later (and told through OnNotice); a serial kept already only
  // changes that call's mark.
  DbResult RecordCall(int port, int lineIndex, const QString& lineLabel, const QString& dateTime,
                      const QString& number, const QString& bufferFlag, const QString& deviceSerial);
  // A text message: looked up whatever its length, its line ends made CR LF;
  // kept as a call is.
  DbResult RecordSms(const QString& lineLabel, const QString& dateTime, const QString& number,
                     const QString& message, const QString& serial);
  // A missed call or message fetched from the telephony service: with
  // `serial` already in the log (compared over the field's whole width)
  // only its buffered mark becomes "B"; otherwise the entry is looked up
  // (a message with the option "N") and appended, buffered, without being
  // shown. *outcome: appended, in the log already, or kept to be written
  // later (kept already: its mark becomes "B"). Only an entry that is in
  // the log may be acknowledged to the service.
  enum class Missed { kAdded, kKnown, kKept };
  DbResult RecordMissedCall(const QString& lineLabel, const QString& dateTime, const QString& number,
                            const QString& serial, Missed* outcome);
  DbResult RecordMissedSms(const QString& lineLabel, const QString& dateTime, const QString& number,
                           const QString& message, const QString& serial, Missed* outcome);
  // The 3-second refresh.
  DbResult TimerNetworkTimer();
  // The grid from the log: the latest 9,000 records (CallListModel::kMaxRows)
  // in date order, oldest first. Ends a load by pieces under way.
  DbResult LoadGrid();
  // The same a piece at a time, so that calls are taken between the pieces
  // (a start on a long log): BeginGridLoad empties the list and notes the
  // newest call; each LoadGridPiece lists up to `rows` calls older than
  // those listed, above them, *done once the list is full or the log
  // walked back. A call taken meanwhile is listed below them as usual.
  DbResult BeginGridLoad();
  DbResult LoadGridPiece(int rows, bool* done);
  bool GridLoading() const { return loadingGrid_; }
  // Rows the load by pieces has listed (the calls taken meanwhile aside).
  int GridRowsLoaded() const { return loadedRows_; }

  // The tools of the call window; each asks first (xMessageYN) and tells
  // the outcome (xMessage). Return the number of records changed.
  int PopUpScanClick();           // re-match rows without owner, from the selected one
  bool AdvSmoothButton1DupClick();  // copy the selected call
  bool PopUpClsClick();           // delete the selected call
  int PopUpCheckClick();          // renumber repeated serials

  // Writes the owner the lookup found into the call `log` stands on
  // (CIDSERI, CIDNAME, CIDADDR, CIDMODE, CIDMEMO): locked, written,
  // unlocked and committed at once.
  static DbResult WriteCaller(Dataset& log, const TCallerData& caller);

  // What the pane shows of a row.
  static CallDisplay DisplayOf(const CallRow& row, const QString& style);

  // "\r\n" for every line feed not preceded by a carriage return.
  static QString CrLfText(const QString& text);

 private:
  class BusyScope;
  // The record of a call (date and time from "YYYY.MM.DD HH:MM").
  static CallRecord Entry(const QString& dateTime, const QString& shown, const TCallerData& caller,
                          const QString& line, const QString& number, const QString& memo, const QString& buffer,
                          const QString& stat, const QString& serial);
  // Appends `call` to `log` and notes it listed.
  DbResult Append(Dataset& log, const CallRecord& call);
  DbResult MarkBuffered(Dataset& log, quint32 recNo, const QString& bufferFlag);
  // The record holding `serial` over the field's whole width, 0 when none.
  static DbResult FindSerial(Dataset& log, const QString& serial, quint32* recNo);
  DbResult RecordMissed(const QString& lineLabel, const QString& dateTime, const QString& number,
                        const QString* message, const QString& serial, Missed* outcome);
  // Ok when the log is open (its writer too) and no kept call waits.
  DbResult Writable();
  // The log's second open for writing calls (locks tried at once), opened
  // when needed.
  DbResult Writer();
  // Puts `call` on the pending list; the lines that say so (`why`: what the
  // log answered), told once the call is shown.
  QStringList Keep(const CallRecord& call, const QString& why);
  // Lists the call just written (`written`) or kept, selects and shows it.
  void ListAndShow(const CallRecord& call, bool written);
  // The row of a kept call, as the log will hold it (no record number).
  static CallRow RowOf(const CallRecord& call);
  // The row listing the kept call with `serial`, or -1.
  int KeptRow(const QString& serial) const;
  void Tell(const QStringList& lines);
  void Show(const CallRow& row, const QString& style);

  Dataset* log_;
  CallListModel* model_;
  CallerSet set_;
  RandomSource random_;
  void Listed(quint32 recNo);
  // The current record is blank: appended elsewhere, not yet written.
  bool Unwritten() const;

  quint32 known_ = 0;
  std::set<quint32> listedAbove_;  // records above known_ listed already
  int holds_ = 0;                  // refreshes in a row that left a blank record
  bool loadingGrid_ = false;
  quint32 loadAt_ = 0;             // the oldest call listed by the pieces so far (or the newest, before the first)
  int loadedRows_ = 0;
  // Known records as a load finds them (the calls not yet written aside).
  void TakeKnownCount();
  bool busy_ = false;
  PendingCalls pending_;
  // The log opened again for writing calls (locks tried at once).
  std::unique_ptr<Dataset> writer_;
};
