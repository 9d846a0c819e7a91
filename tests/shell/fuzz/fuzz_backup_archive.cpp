// The backup archive reader on arbitrary files: it opens or refuses with a
// message, and every entry it lists extracts or fails with one.
#include <cstdint>
#include <cstdlib>

#include "shell/backup/BackupArchive.h"
#include "tests/support/fuzz/FuzzFiles.h"

// The system's libzip 1.7 keeps a few bytes when it cannot open a damaged
// entry (zip_fopen_index); leaks whose stack passes through it are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = QString::fromStdString(fuzzfiles::Write("fuzz.zip", data, size));
  backup::ArchiveReader reader;
  const backup::ArchiveResult opened = reader.open(path, QByteArrayLiteral("fuzz"));
  if (!opened.ok) {
    if (opened.message.isEmpty() || reader.isOpen()) abort();
    return 0;
  }
  const QString target = QString::fromStdString(fuzzfiles::ScratchDir() + "/entry");
  int extracted = 0;
  for (const backup::ArchiveEntry& entry : reader.entries()) {
    if (entry.isFolder || entry.size > (1 << 20) || ++extracted > 16) continue;
    const backup::ArchiveResult r = reader.extract(entry, target);
    if (!r.ok && r.message.isEmpty()) abort();
  }
  return 0;
}
