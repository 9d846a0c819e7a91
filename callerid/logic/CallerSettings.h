// Ringwatch's per-PC settings, in the program folder's LOG folder (created
// when missing before any file is opened):
//
//   SLCALLER.INI [SET]          behaviour, device model, ports, line names,
//                               display (CallerSet)
//   SLUSER.INI   [KT], [LGCEN]  the telephony-service accounts
//                               (CallerAccounts); IDs and passwords are kept
//                               scrambled, and the file is readable by its
//                               owner only. Its other sections ([SERVER]
//                               among them) are left as they are.
//
// A switch is on only when its value is exactly "Y". Key names compare
// without regard to case; every key has one default, used by every reader,
// and a missing file or key reads as that default.
//
// Every call reads or writes the files afresh. User-interface thread only.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

// One key of [SET]: its name as the settings window writes it and its
// default.
struct CallerSetKey {
  QString name;
  QString defaultValue;
};

class CallerSet {
 public:
  // Every key of [SET], in the order the settings window writes them.
  static const QList<CallerSetKey>& Keys();
  // The default of a key (any case); "" for a key that is not one of them.
  static QString Default(const QString& key);

  // The defaults only (a PC without SLCALLER.INI).
  CallerSet();
  // SLCALLER.INI of the per-PC settings folder.
  static QString FilePath();
  static CallerSet Read();
  static CallerSet ReadFrom(const QString& path);
  // Writes every key. False with *error (one Korean sentence) when the file
  // cannot be written or a text cannot be stored in it.
  bool Write(QString* error = nullptr) const;
  bool WriteTo(const QString& path, QString* error = nullptr) const;

  QString text(const QString& key) const;
  bool on(const QString& key) const { return text(key) == QLatin1String("Y"); }
  void set(const QString& key, const QString& value);
  void setOn(const QString& key, bool on) { set(key, on ? QStringLiteral("Y") : QStringLiteral("N")); }

  // The name of line `line` (1..5) of port `port` (1..5): CIDN<port><line>.
  QString portLineName(int port, int line) const;
  // The name of line 6..20: CIDx06 .. CIDx20.
  QString extraLineName(int line) const;

 private:
  QHash<QString, QString> values_;  // upper-cased key -> value
};

// The name of the line a call came in on:
//   line index above 20   "회선" + port + "x" + the index as 2 digits (a
//                         longer number keeps its first 2 digits)
//   6 .. 20               CIDx06 .. CIDx20
//   1 .. 5                CIDN<port><line>
//   0 (or below)          `sourceLabel`, the name the source gave
QString CallLineLabel(const CallerSet& set, int port, int lineIndex, const QString& sourceLabel);

// Stored IDs and passwords: each printable ASCII character is moved three
// places on within the printable range (wrapping round), other characters
// stay. Unscramble undoes it.
QString ScrambleAccountText(const QString& text);
QString UnscrambleAccountText(const QString& text);

struct KtAccount {
  bool use = false;                        // UserOK
  QString id = QStringLiteral("_");        // UserID
  QString password = QStringLiteral("_");  // UserPW
};

struct LgLine {
  bool use = false;                          // US<nn>
  QString id = QStringLiteral("_");          // ID<nn> (the line's number)
  QString password = QStringLiteral("_");    // PW<nn>
  QString forwardTo = QStringLiteral("_");   // FT<nn>
  QString forwardFrom = QStringLiteral("_"); // FD<nn>
  int forwardMode = 0;                       // FW<nn>: 해제, 무조건, 무응답, 통화중, 동시링
};

struct LgAccount {
  bool use = false;  // UserOK
  int ownLine = 0;   // LINE: index 0..8
  std::array<LgLine, 9> lines;
};

struct CallerAccounts {
  KtAccount kt;
  LgAccount lg;

  // SLUSER.INI of the per-PC settings folder.
  static QString FilePath();
  static CallerAccounts Read();
  static CallerAccounts ReadFrom(const QString& path);
  // Writes [KT] and [LGCEN] (IDs and passwords scrambled) and makes the file
  // readable and writable by its owner only. False with *error when the
  // file cannot be written.
  bool Write(QString* error = nullptr) const;
  bool WriteTo(const QString& path, QString* error = nullptr) const;
};

// The forwarding modes in the order of FW<nn>.
QStringList LgForwardModes();
