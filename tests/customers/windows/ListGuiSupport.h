// The rows a customer list window shows, for the list windows' tests.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsProvider.h"

inline QStringList ListedNumbers(const ListGridModel* model) {
  QStringList numbers;
  for (int row = 0; row < model->rowCount(); ++row) numbers << model->CellText(row, "SLM05").trimmed();
  return numbers;
}

// The list's text button hands its customers to this PC's send window (the
// fixture's customers have no mobile number, so the group is empty), and
// the window logs in to its service without a word.
inline void ExpectTextGoesToTheSendWindow(QWidget& list, MessageCapture& messages) {
  IniFile user(xLocalSettingsFile(QStringLiteral("SLUSER.INI")));
  ASSERT_TRUE(user.writeString(QStringLiteral("SMS"), QStringLiteral("User5ID"), QStringLiteral("shop")));
  ASSERT_TRUE(user.writeString(QStringLiteral("SMS"), QStringLiteral("User5Pass"), QStringLiteral("pw")));
  SmsProviderCapture service;
  TFormSLSmsMunjane window;
  messages.clear();
  list.findChild<QPushButton*>("BitBtnSMS")->click();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditTo")->text(), "단체발송(0)");
  EXPECT_EQ(service.whats(), QStringList({"Login", "ReadBalance"}));
  EXPECT_EQ(messages.count(), 0);
  window.close();
}
