// The INI reader and writer on arbitrary files: every entry reads, a save
// of a new entry reads back and leaves every entry read before as it was.
#include <cstdint>
#include <cstdlib>

#include "library/settings/IniFile.h"
#include "tests/support/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile ini(QString::fromStdString(fuzzfiles::Write("FUZZ.INI", data, size)));
  const QString mine = QStringLiteral("FUZZSAVE");
  QList<QStringList> before;  // section, key, value
  for (const QString& section : ini.sections()) {
    if (section.compare(mine, Qt::CaseInsensitive) == 0) return 0;
    for (const QString& key : ini.keys(section)) before.append({section, key, ini.readString(section, key)});
  }
  QString error;
  if (!ini.writeString(mine, QStringLiteral("KEY"), QStringLiteral("값 1"), &error)) return 0;
  if (ini.readString(mine, QStringLiteral("KEY")) != QStringLiteral("값 1")) abort();
  for (const QStringList& e : before)
    if (ini.readString(e[0], e[1]) != e[2]) abort();
  return 0;
}
