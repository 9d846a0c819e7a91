// A fresh program folder with a fresh data folder for one test: the program
// folder is a temporary folder (Paths::ProgramFolder() points there), its
// DATA folder is laid out by the data-folder kit with the repository's kit
// files, and the per-PC SLUSER.INI names it as the data folder, so
// xDataPath() finds it. Record locks time out after `lockTimeoutMs`.
//
// Tests of other folders include it as "../library/support/TempDataFolder.h".
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#include "../../support/KitDataFolder.h"
#include "TempProgramFolder.h"
#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

class TempDataFolder {
 public:
  explicit TempDataFolder(int lockTimeoutMs = 300) : saved_(Dataset::Environment()) {
    dbf::EngineOptions env = saved_;
    env.lockTimeout = std::chrono::milliseconds(lockTimeoutMs);
    Dataset::SetEnvironment(env);
    data_ = program_.path() + QStringLiteral("DATA");
    QString error;
    EXPECT_TRUE(xCopyKitDataFolder(data_, &error)) << error.toStdString();
    setSetting(QStringLiteral("ServerName"), data_);
  }
  ~TempDataFolder() { Dataset::SetEnvironment(saved_); }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  TempProgramFolder& program() { return program_; }
  // The data folder (no trailing "/"), as the kit made it.
  const QString& data() const { return data_; }
  QString dataFile(const QString& relative) const { return data_ + QLatin1Char('/') + relative; }
  bool dataExists(const QString& relative) const { return QFileInfo::exists(dataFile(relative)); }

  // Writes a key of section SERVER of the per-PC SLUSER.INI.
  void setSetting(const QString& key, const QString& value) {
    QDir().mkpath(program_.file(QStringLiteral("LOG")));
    IniFile ini(program_.file(QStringLiteral("LOG/SLUSER.INI")));
    EXPECT_TRUE(ini.writeString(QStringLiteral("SERVER"), key, value));
  }

  // Removes a file of the data folder (for example an index file).
  void removeDataFile(const QString& relative) { QFile::remove(dataFile(relative)); }

 private:
  TempProgramFolder program_;
  dbf::EngineOptions saved_;
  QString data_;
};
