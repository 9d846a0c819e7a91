// Messages and picture files for the message-service tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "messaging/sms/SmsProvider.h"

// An immediate message to " 010-1234-5678 " from `sender`.
inline SmsMessage xTestSmsMessage(const QString& sender, const QString& text, bool mms = false,
                                  const QString& picture = {}) {
  SmsMessage m;
  m.sender = sender;
  m.recipient = QStringLiteral(" 010-1234-5678 ");
  m.text = text;
  m.mms = mms;
  m.picture = picture;
  m.date = QStringLiteral("00000000");
  m.time = QStringLiteral("000000");
  return m;
}

// A small file of JPEG-like bytes at `path` (folders made on the way).
inline QString xTestPictureFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write("\xff\xd8\xff\xe0JPEGDATA");
  return path;
}
