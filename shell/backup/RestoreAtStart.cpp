/*
 * Settles stopped restores before returning and queues the resulting notices as messages.
 */
#include "shell/backup/RestoreAtStart.h"

#include <QCoreApplication>
#include <QTimer>

#include "library/settings/Folders.h"
#include "library/ui/Message.h"
#include "shell/backup/RestoreEngine.h"

void SettleStoppedRestoreAtStart() {
  const QStringList notices = backup::SettleStoppedRestores(xDataPath()).notices;
  if (notices.isEmpty()) return;
  // The copy of the list is needed because this function has returned when the timer fires.
  QTimer::singleShot(0, QCoreApplication::instance(), [notices] {
    for (const QString& text : notices) xMessage(text);
  });
}
