// A generated shop for the customer benchmarks: a program folder under
// $ORVANE_BENCH_DIR (default /tmp/orvane-bench-data)/<name> whose data
// folder is made once and kept between runs, and whose LOG/SLUSER.INI names
// that data folder.
#pragma once

#include <QDir>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "library/data/DataKit.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace bench_shop {

inline std::filesystem::path Home(const char* name) {
  const char* env = std::getenv("ORVANE_BENCH_DIR");
  return std::filesystem::path(env && *env ? env : "/tmp/orvane-bench-data") / name;
}

// Makes the program folder the current one and returns its data folder,
// filled by `generate` when one of `indexes` (files of the data folder) is
// missing.
inline QString MakeShop(const char* name, std::initializer_list<const char*> indexes,
                        const std::function<void(const std::filesystem::path& data)>& generate) {
  namespace fs = std::filesystem;
  const fs::path home = Home(name);
  const fs::path data = home / "DATA";
  Paths::SetProgramFolderForTesting(QString::fromStdString(home.string()));
  bool complete = true;
  for (const char* index : indexes) complete = complete && fs::exists(data / index);
  if (!complete) {
    fs::remove_all(home);
    fs::create_directories(data);
    if (!xMakeDataFolder(QString::fromStdString(data.string()), QString()).ok) std::abort();
    generate(data);
  }
  QDir().mkpath(QString::fromStdString((home / "LOG").string()));
  IniFile ini(QString::fromStdString((home / "LOG" / "SLUSER.INI").string()));
  ini.writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), QString::fromStdString(data.string()));
  return QString::fromStdString(data.string());
}

}  // namespace bench_shop
