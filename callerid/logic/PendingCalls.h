// Calls and text messages this PC could not write into the call log (its
// lock not granted within the time-out beside a frozen PC, a slow or lost
// share), kept in arrival order until they can be written.
//
// Where they are kept: in a file of this PC's program folder
// (LOG/SLCIDT-PENDING.JSON), not in the data folder, which is what may be
// out of reach. Each change is on the disk before it returns: the whole
// list is written to a file beside it ("<file>.XXXXXX"), synced, renamed
// over the file and the folder synced (xSaveBytesSynced), so that a power
// cut or a closed Ringwatch leaves the list as it was before the change or
// after it, whole; an emptied list removes the file the same way.
//
// Whether a file found there belongs: it must be whole (its last line is
// the SHA-256 of the rest), of this format and version, and name the PC
// (host name) and the data folder and table its calls are for. A file that
// fails any of these is never replayed: it is moved aside, unchanged,
// to "<file>.aside-YYYYMMDD-HHMMSS", and the caller is told why. A file of
// another data folder (the PC was pointed at another one meanwhile) or
// copied from another PC would otherwise put its calls into a log they
// never rang for; one garbled on the disk would put half a call.
//
// The list names each call by its serial (CIDSNUM), given before it is
// kept: "c" + date-time + a random number, or the service's own ("q" +
// sequence number for KT). Writing it later seeks the serial first, so a
// call written before a power cut took it off the list is not written
// twice. One writer per file (one Ringwatch per program folder).
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

// The values of one record of the call log as recording makes them.
struct CallRecord {
  QString date;     // CIDDATE "YYYY.MM.DD"
  QString time;     // CIDTIME "HH:MM"
  QString shown;    // CIDTELE
  QString owner;    // CIDSERI
  QString name;     // CIDNAME
  QString address;  // CIDADDR
  QString kind;     // CIDMODE
  QString line;     // CIDLINE
  QString number;   // CIDDATA
  QString memo;     // CIDMEMO
  QString buffer;   // CIDBUFF
  QString stat;     // CIDSTAT
  QString serial;   // CIDSNUM
  // A record the log holds under the serial already only gets the buffered
  // mark (a serial the source gave: the same call delivered again).
  bool markIfLogged = false;
  int port = 0;  // the serial port 1..5 it came in on; 0 the telephony services

  bool operator==(const CallRecord&) const = default;
};

class PendingCalls {
 public:
  // What a file must name to be replayed here.
  struct Owner {
    QString host;        // this PC's host name
    QString dataFolder;  // the data folder, as an absolute clean path
    QString table;       // "SLCIDT.DBF"
    bool operator==(const Owner&) const = default;
  };

  // In memory only until Open().
  PendingCalls() = default;

  // Keeps the list in `file` for `owner` from now on. The calls of a file
  // found there that belongs come first, ahead of those kept meanwhile (which
  // are then written to it); one that does not belong is moved aside
  // (*aside its new name, *why the reason in Korean) and the list goes on
  // without it. False, with *why, when the file could not be read, moved
  // or written; the calls stay in memory then.
  bool Open(const QString& file, const Owner& owner, QString* aside, QString* why);
  const QString& file() const { return file_; }

  bool isEmpty() const { return calls_.isEmpty(); }
  int size() const { return int(calls_.size()); }
  const CallRecord& at(int i) const { return calls_.at(i); }
  const QList<CallRecord>& calls() const { return calls_; }
  // The call kept under `serial` (compared without surrounding blanks), or -1.
  int indexOf(const QString& serial) const;

  // Each change is made in memory and, with a file, written; false, with
  // *error, when the file could not be written (the list in memory changed
  // all the same).
  bool Add(const CallRecord& call, QString* error);
  bool SetBuffer(int i, const QString& flag, QString* error);
  bool TakeFirst(QString* error);

  // The file's bytes for these calls, and back (false when they are not
  // whole, not of this format, or name no owner).
  static QByteArray Encode(const Owner& owner, const QList<CallRecord>& calls);
  static bool Decode(const QByteArray& bytes, Owner* owner, QList<CallRecord>* calls);

 private:
  bool Save(QString* error);

  QString file_;
  Owner owner_;
  QList<CallRecord> calls_;
};
