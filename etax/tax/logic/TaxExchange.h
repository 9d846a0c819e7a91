// The exchange of tax documents with the e-tax service (BaroService):
// documents of SLTAX.DBF (lines in SLTAXB.DBF) prepared as TTaxBaro,
// turned into the service's TaxInvoice, registered (state "연동예정") or
// updated ("수정예정") under a management key, optionally with the
// transaction statement attached (FTP upload, then AttachFileByFTP); the
// state check of registered documents; and the link cancel.
//
// Every outcome is recorded once:
//   - before a registration goes out, its management key is written to the
//     document (SLTAX28, on the disk) with SLTAX27 "<date> 전송결과미확인",
//     the state staying "연동예정"; a registration the service accepted is
//     then written at once (SLTAX29 "연동완료", SLTAX27 the date), before
//     the attachment, so the document is never registered twice; a refusal
//     writes the service's text and gives SLTAX28 back what it held;
//   - a registration or update that went out without a clean answer (none
//     in time, a connection closed, a server error, an answer that is none,
//     a cancelled wait) stays unknown: the document keeps the key and
//     "전송결과미확인", the send stops, and the next send first asks the
//     service about that key (CheckMgtNumIsExists): held there, the
//     document is recorded "연동완료" under it (its statement attached when
//     FILE says so) without registering it again; not held, it is
//     registered under that key. A program stopped or a PC cut off while
//     it waits leaves the same;
//   - a failed attachment then writes its error to SLTAX27 and counts as a
//     failure (setting the document to "수정예정" sends it again with its
//     attachment under the same key); one without a clean answer writes
//     "<date> 첨부결과미확인";
//   - a link cancel without a clean answer is unknown as well ("<date>
//     취소결과미확인", the state staying "연동완료"); the next link cancel of
//     the document asks the service about its key first and, when the
//     service no longer holds it, records the cancel without sending it
//     again;
//   - service error codes become the document's SLTAX27 through
//     GetErrString, cut to 30 bytes;
//   - a transport failure before the request went out is written to the
//     document in hand, counted as a failure, and stops the send with its
//     message; documents already handled keep their results;
//   - each document is locked, its state read again under the lock and
//     skipped unless still pending, and the lock held until its result is
//     written, so two PCs sending at once register every document once.
//
// Member values (NO, ID, PW, COMP, ..., FILE, ETC1, ETC2) are read from
// SLETAX.INI afresh at every send (EtaxMembers). One thread at a time: the
// window runs a send or a state check under its wait window, off its own
// thread, over tables opened for it.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "etax/tax/logic/BaroService.h"
#include "etax/tax/logic/EtaxMembers.h"
#include "etax/tax/logic/TaxStatement.h"
#include "library/data/Dataset.h"
#include "library/data/SharedRecords.h"
#include "platform/Clock.h"

namespace TaxExchange {

// "vn" + yyMMddhhmmsszzz of `now` (17 characters).
QString ManagementKey(const QDateTime& now);

// SLTAX27 of a registration or update without a clean answer, of an
// attachment and of a link cancel so: "<date> 전송결과미확인",
// "<date> 첨부결과미확인", "<date> 취소결과미확인".
QString UnknownSendText(const QDate& today);
QString UnknownAttachText(const QDate& today);
QString UnknownCancelText(const QDate& today);
// Whether a document stands so: a key, and SLTAX27 the unknown text of a
// send (its state says which).
bool IsUnknownSend(const QString& result);
bool IsUnknownCancel(const QString& result);

// `today` as "YYYY.MM.DD" followed by the stage word of the first digit of
// `state` ("1" 임시저장, "2" 발행진행, "3" 발행완료, "4" 발행거부, "5"
// 발행취소; others nothing).
QString StateText(int state, const QDate& today);

// The send list's expression: pending documents, within the list window's
// marks (when any are marked) or else its query (when one is in force).
QString SendListFilter(const QString& mark, qint64 markedCount, const QString& scopeFilter, qint64 scopeCount);

// The document `sltax` stands on, with its lines from `sltaxb` (ordered by
// SLTAXB01): up to 20 lines in line-character order, VAT-included lines
// taken apart, the unit-price rules of `set` (a quantity of 0 keeps the
// stored unit price), the totals and the summary line 21.
TTaxBaro ReadDocument(const Dataset& sltax, Dataset& sltaxb, const TSGSet& set);

// The invoice for `doc` under `key`: registration (`update` false) or the
// update's filtered item values.
baro::TaxInvoice BuildInvoice(const TTaxBaro& doc, const EtaxMembers::Values& member, const TSGSet& set,
                              const QString& key, bool update);

struct Outcome {
  bool accepted = false;    // the service registered / updated / deleted
  bool attachFailed = false;
  bool transport = false;   // nothing usable came back: the send stops
  bool unknown = false;     // it went out without a clean answer
  bool untouched = false;   // the document's unknown state stays as it is
  QString result;           // for SLTAX27 (cut to its 30 bytes when written)
  QString key;              // the management key (when accepted)
};

struct SendSummary {
  int sent = 0;
  int failed = 0;
  int skipped = 0;           // no longer pending when locked
  int unknown = 0;           // sent without a clean answer: to be asked about
  QString stopMessage;       // set when a transport failure stopped the send
};

// "전송결과: 완료(n), 실패(n)", with ", 미확인(n)" and ", 건너뜀(n)" when
// there were such.
QString SendResultText(const SendSummary& summary);

class Exchange {
 public:
  Exchange(QString dataFolder, TSGSet set);

  // Tests: the clock of the management keys and dates.
  std::function<QDateTime()> Now = [] { return Clock::Now(); };

  // A step of a registration with its key: false (with *error) stops it.
  using KeyStep = std::function<bool(const QString& key, QString* error)>;

  // Registers `doc`: a free key is found, `beforeSend(key)` stores it
  // before the registration goes out (false: nothing is sent), and
  // `onRegistered(key)` runs as soon as the service accepted (before the
  // attachment).
  Outcome Register(const TTaxBaro& doc, const KeyStep& beforeSend = {}, const KeyStep& onRegistered = {});
  // A document whose registration under `key` went out without a clean
  // answer: the service is asked whether it holds `key`; held,
  // `onRegistered(key)` runs and the statement is attached (FILE "Y"),
  // nothing is registered; not held, it is registered under `key`.
  Outcome Settle(const TTaxBaro& doc, const QString& key, const KeyStep& onRegistered);
  // Updates the registered `doc` under its stored key.
  Outcome Update(const TTaxBaro& doc, const QString& storedKey);
  // The link cancel of the invoice under `key`. With `askFirst` (an earlier
  // cancel of it went out without a clean answer) the service is asked
  // whether it still holds `key` and, when not, the cancel counts as done
  // without being sent again.
  Outcome Delete(const QString& key, bool askFirst = false);
  // The statement file of `doc` uploaded under `key`; false with *error.
  bool UploadStatement(const TTaxBaro& doc, const QString& key, QString* error);

  // Sends every document `sltax` shows (its query: the send list), in its
  // order, writing each result under the record's lock.
  SendSummary SendAll(Dataset& sltax, Dataset& sltaxb);
  // The state check of every registered document of `sltax` (queried here
  // to SLTAX29 = "연동완료"); false with *error when the service could not
  // be reached (what was checked stays written).
  bool CheckStates(Dataset& sltax, QString* error);

 private:
  Outcome Send(const TTaxBaro& doc, const QString& key, bool update, const KeyStep& onAccepted);
  // The statement of the accepted `doc` attached under `key` (FILE "Y").
  void Attach(baro::BaroService& service, const TTaxBaro& doc, const QString& key, Outcome* o);
  QString ErrorText(baro::BaroService& service, int code);

  QString dataFolder_;
  TSGSet set_;
  EtaxMembers::Values member_;
};

}  // namespace TaxExchange
