// A fresh program folder for one test: Paths::ProgramFolder() points at a
// temporary folder until the object goes away. Helpers write INI files as a
// Windows installation holds them (CP949, CR LF).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "library/text/Cp949.h"
#include "platform/Paths.h"

class TempProgramFolder {
 public:
  TempProgramFolder() { Paths::SetProgramFolderForTesting(dir_.path()); }
  ~TempProgramFolder() { Paths::SetProgramFolderForTesting(QString()); }
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  // The folder with a trailing "/", as Paths::ProgramFolder() gives it.
  QString path() const { return Paths::ProgramFolder(); }
  QString file(const QString& relative) const { return dir_.filePath(relative); }

  // Writes `text` (lines separated by "\n") as CP949 with CR LF line ends,
  // creating the folders on the way.
  void write(const QString& relative, const QString& text) const {
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    f.write(Cp949::Encode(crlf));
  }

  QByteArray read(const QString& relative) const {
    QFile f(file(relative));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  bool exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }

 private:
  QTemporaryDir dir_;
};
