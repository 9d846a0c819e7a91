// Starting things outside the program: web pages and documents with the
// desktop's opener (the Windows shell's "open" verb), text files in the
// desktop's text editor (where Windows used NOTEPAD), other programs, the
// maker's help and upgrade pages, and the registration of an SMS provider's
// Windows component.
//
// Everything goes through one OutsideLauncher. Tests put a LauncherCapture
// in place: while it exists nothing is started and every request is
// recorded. User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class OutsideLauncher {
 public:
  virtual ~OutsideLauncher() = default;
  // Opens a web address or a local file with the desktop's opener.
  virtual bool openUrl(const QUrl& url) = 0;
  // Starts a program without waiting for it.
  virtual bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder) = 0;
};

// The launcher in use: the newest LauncherCapture, else the desktop's.
OutsideLauncher* xLauncher();

// Records what would be started. Captures nest; the newest one records.
class LauncherCapture : public OutsideLauncher {
 public:
  struct Request {
    QUrl url;             // openUrl
    QString program;      // startProgram
    QStringList args;
    QString workingFolder;
  };

  LauncherCapture();
  ~LauncherCapture() override;
  LauncherCapture(const LauncherCapture&) = delete;
  LauncherCapture& operator=(const LauncherCapture&) = delete;

  // What the requests report (default true: started).
  void setResult(bool ok) { result_ = ok; }
  const QList<Request>& requests() const { return requests_; }

  bool openUrl(const QUrl& url) override;
  bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder) override;

 private:
  QList<Request> requests_;
  bool result_ = true;
  OutsideLauncher* previous_;
};

// The Windows shell's "open" verb. A web address ("http://...", "mailto:")
// opens in the desktop's opener; a program file starts with `args`; any
// other file opens with the desktop's opener. Windows names are accepted
// ("C:\VNERR.TXT"; "Ringwatch.EXE" finds the program "ringwatch" beside it
// when there is no such .EXE). False when the file does not exist or the
// desktop could not start it.
bool xShellOpen(const QString& target, const QStringList& args = {});

// Opens a text file in the desktop's text editor: the command in $VISUAL,
// else the one in $EDITOR, else the desktop's opener. False when the file
// does not exist or nothing could be started.
bool xEditTextFile(const QString& fileName);

// The address of a help page (kind "h": <site>/manualRoom<page>) or of an
// upgrade page (any other kind: <site>/dataRoom/upgrade/co/<page>.htm) on
// the maker's web site.
QString xHelpAddress(const QString& page, const QString& kind);

// Opens that address in the browser; when the desktop cannot, shows where
// the help can be found. Always true.
bool xOpenHelp(const QString& page, const QString& kind);

// Registers an SMS provider's Windows component (a COM server library lying
// in the program folder). Such components cannot run here: after checking
// that the file exists (message and false when it does not), the user is
// told plainly that the component cannot be registered on this computer,
// and the result is false. Never reports a registration that did not happen.
bool xRegisterDll(const QString& libraryPath);

// The Windows generation the print templates distinguish: "XP" or "98".
// This system is never Windows XP: "98", the answer of every newer Windows.
QString xWindowsVersion();
