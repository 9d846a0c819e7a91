/*
 * Arms the replaced disk calls for a folder on construction and disarms them on destruction.
 */
#include "tests/support/FullDisk.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
void orvane_full_disk_arm(const char* folder, long long freeBytes, int syncsFail);
void orvane_full_disk_disarm(void);
int orvane_full_disk_refused(void);
}

FullDisk::FullDisk(const QString& folder, qint64 freeBytes, bool syncsFail) {
  // The calls compare resolved paths; a folder that does not exist has no canonical one and goes
  // as given.
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  orvane_full_disk_arm(QFile::encodeName(canonical.isEmpty() ? folder : canonical).constData(), freeBytes,
                       syncsFail ? 1 : 0);
}

FullDisk::~FullDisk() { orvane_full_disk_disarm(); }

int FullDisk::refused() const { return orvane_full_disk_refused(); }
