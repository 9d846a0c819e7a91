// The compound-document reader behind the pictures (MP<no>.OLE) on
// arbitrary bytes: it reads or refuses with a message; what it reads lists
// streams it can give.
#include <cstdint>
#include <cstdlib>

#include "library/files/CompoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString error;
  const auto file = CompoundFile::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
  if (!file) {
    if (error.isEmpty()) abort();
    return 0;
  }
  for (const QString& name : file->streamNames())
    if (!file->stream(name)) abort();
  return 0;
}
