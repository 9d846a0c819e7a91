// The main window's undelete of a logged customer deletion.
#include <QApplication>

#include "apps/orvane/mainwindow/FormMainAN.h"
#include "customers/logic/CustomerRecall.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"
#include "shell/events/EventLogView.h"

bool TFormMainAN::RecallCustomer(const QString& number, const QString& kind) {
  const EventEntry entry = xRecallingEntry();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CustomerRecall::Outcome out =
      CustomerRecall::Recall(DataFolder(), {number, kind, entry.date, entry.time, entry.work}, Clock::Today().year());
  QApplication::restoreOverrideCursor();
  if (!out.message.isEmpty()) xMessage(out.message);
  return out.ok;
}
