// The stored text-message texts: storing from a send window, the picker with
// its six previews, adding and deleting texts, and choosing one back; the
// group box of the stored mail and text-message texts.
#include "messaging/TFormSLSMSMessage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/TFormSLMailMessage.h"
#include "messaging/sms/SmsProvider.h"

namespace {

struct Stored {
  QString group, msg, mem;
};

// The shop's accounts with Munjane and SureM: their windows log in as they
// show.
void WriteAccounts() {
  IniFile user(xLocalSettingsFile(QStringLiteral("SLUSER.INI")));
  for (const char* key : {"User5ID", "User5Pass", "UserSID", "UserSPass"})
    ASSERT_TRUE(user.writeString(QStringLiteral("SMS"), QString::fromLatin1(key), QStringLiteral("shop")));
}

std::vector<Stored> StoredTexts(const QString& data) {
  Dataset t;
  EXPECT_TRUE(OpenSLSMSTable(data, t, true, false).ok);
  std::vector<Stored> out;
  for (t.first(); !t.eof(); t.next()) out.push_back({t.text("SMSGRP"), t.raw("SMSMSG"), t.memo("SMSMEM")});
  return out;
}

TEST(SmsStoredTexts, ASendWindowStoresItsMessageCutOnACharacterBoundary) {
  TempDataFolder folder;
  WriteAccounts();
  SmsProviderCapture service;
  MessageCapture messages;
  TFormSLSmsMunjane window;
  window.show();
  window.MessageEditor()->clear();
  window.SaveText();
  EXPECT_EQ(messages.texts(), QStringList({"메시지창에 내용이 비워있으므로 저장이 안됩니다."}));
  EXPECT_TRUE(StoredTexts(folder.data()).empty());
  // 1 + 43 two-byte characters = 87 bytes: the 84-byte field keeps 83, not
  // half of the 42nd character.
  const QString line = QStringLiteral("a") + QStringLiteral("가").repeated(43);
  window.MessageEditor()->setPlainText(line + QStringLiteral("\n\n둘째 줄"));
  window.SaveText();
  const std::vector<Stored> stored = StoredTexts(folder.data());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].group, "");
  EXPECT_EQ(stored[0].msg.trimmed(), QStringLiteral("a") + QStringLiteral("가").repeated(41));
  EXPECT_EQ(stored[0].mem, line + QStringLiteral("\r\n\r\n둘째 줄"));
  window.close();
}

TEST(SmsStoredTexts, TheAddDialogJoinsTheLinesAndKeepsTheBreaks) {
  TempDataFolder folder;
  MessageCapture messages;
  TFormSLSMSMessage picker;
  picker.RunDialog = [](QDialog& d) {
    auto& get = static_cast<TFormSLSMSMsgGet&>(d);
    get.show();
    get.GroupEdit()->setText(QStringLiteral("가").repeated(10));
    get.Editor()->setPlainText(QStringLiteral("첫 줄\n\n셋째 줄"));
    EXPECT_TRUE(get.Save());
    return get.result();
  };
  picker.show();
  EXPECT_EQ(picker.findChild<QLabel*>("StaticTextRec")->text(), "0 / 0");
  picker.DeleteText();
  EXPECT_EQ(messages.texts(), QStringList({"삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."}));
  picker.AddText();
  const std::vector<Stored> stored = StoredTexts(folder.data());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].group, QStringLiteral("가").repeated(10));
  EXPECT_EQ(stored[0].msg.trimmed(), QStringLiteral("첫 줄,셋째 줄"));
  EXPECT_EQ(stored[0].mem, QStringLiteral("첫 줄\r\n\r\n셋째 줄"));
  // One text fills only the first preview.
  const QStringList previews = picker.Previews();
  EXPECT_EQ(previews[0], QStringLiteral("첫 줄\n\n셋째 줄"));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(previews[i], "");
  EXPECT_EQ(picker.findChild<QLabel*>("StaticTextRec")->text(), "1 / 1");
  picker.Choose();
  EXPECT_EQ(picker.ChosenText, QStringLiteral("첫 줄\r\n\r\n셋째 줄"));
}

// The group field holds 20 CP949 bytes: the group box of the mail and the
// text-message texts takes no more as they are typed (ten Korean
// characters of fifteen, twenty letters of twenty-five), so what the box
// shows is what is stored.
TEST(StoredTextGroups, TheGroupBoxTakesTwentyBytesAsTypedAndStoresWhatItShows) {
  TempDataFolder folder;
  MessageCapture messages;
  const struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"가나다라마바사아자차카타파하거", "가나다라마바사아자차"},
               {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
               {"a가나다라마바사아자차", "a가나다라마바사아자"}};
  for (const bool mail : {true, false}) {
    SCOPED_TRACE(mail ? "mail" : "text message");
    Dataset table;
    ASSERT_TRUE((mail ? OpenSLMAILTable(folder.data(), table, true, false)
                      : OpenSLSMSTable(folder.data(), table, true, false)).ok);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      // The add dialog with the group typed a character at a time, saved.
      const auto add = [&](auto& get, QPlainTextEdit* body) {
        get.Mode = QStringLiteral("ADD");
        get.Table = &table;
        get.show();
        body->setPlainText(QStringLiteral("본문"));
        get.GroupEdit()->setFocus();
        for (const QChar ch : QString::fromUtf8(c.typed))
          QTest::sendKeyEvent(QTest::Click, get.GroupEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_EQ(get.GroupEdit()->text().toStdString(), c.shown);
        return get.Save();
      };
      if (mail) {
        TFormSLMailMsgGet get;
        get.TitleEdit()->setText(QStringLiteral("제목"));
        ASSERT_TRUE(add(get, get.BodyEdit()));
      } else {
        TFormSLSMSMsgGet get;
        ASSERT_TRUE(add(get, get.Editor()));
      }
      EXPECT_EQ(table.text(mail ? "MAILGRP" : "SMSGRP").toStdString(), c.shown);
    }
  }
  EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
}

TEST(SmsStoredTexts, ThePreviewsShowTheCurrentTextAndTheFiveAfterIt) {
  TempDataFolder folder;
  {
    Dataset t;
    ASSERT_TRUE(OpenSLSMSTable(folder.data(), t, true, false).ok);
    for (int i = 1; i <= 8; ++i) {
      ASSERT_TRUE(t.appendBlank().ok);
      t.setText("SMSGRP", QStringLiteral("G%1").arg(i));
      t.setText("SMSMSG", QStringLiteral("M%1").arg(i));
      t.setMemo("SMSMEM", QStringLiteral("본문%1").arg(i));
      ASSERT_TRUE(t.commit().ok);
    }
  }
  MessageCapture messages;
  TFormSLSMSMessage picker;
  picker.show();
  picker.GoToRow(2);
  EXPECT_EQ(picker.Previews(), QStringList({"본문3", "본문4", "본문5", "본문6", "본문7", "본문8"}));
  picker.GoToRow(5);
  EXPECT_EQ(picker.Previews(), QStringList({"본문6", "본문7", "본문8", "", "", ""}));
  EXPECT_EQ(picker.PositionText(), "6 / 8");
  // Delete asks and marks the text deleted.
  messages.answerNext(true);
  picker.DeleteText();
  EXPECT_TRUE(messages.texts().last().startsWith("메시지 그룹 : G6\r\r메시지 내용 : M6"));
  EXPECT_EQ(picker.RowCount(), 7);
  picker.reject();
}

TEST(SmsStoredTexts, SuremLoadsTheChosenTextWithItsFirst90BytesAsTitle) {
  TempDataFolder folder;
  WriteAccounts();
  {
    Dataset t;
    ASSERT_TRUE(OpenSLSMSTable(folder.data(), t, true, false).ok);
    ASSERT_TRUE(t.appendBlank().ok);
    t.setMemo("SMSMEM", QStringLiteral("가").repeated(30) + QStringLiteral("\r\n") + QStringLiteral("나").repeated(30));
    ASSERT_TRUE(t.commit().ok);
  }
  SmsProviderCapture service;
  MessageCapture messages;
  TFormSLSmsSuremCall window;
  window.show();
  window.RunDialog = [](QDialog& d) {
    d.show();
    static_cast<TFormSLSMSMessage&>(d).Choose();
    return d.result();
  };
  window.LoadText();
  EXPECT_EQ(window.MessageEditor()->toPlainText(),
            QStringLiteral("가").repeated(30) + QStringLiteral("\n") + QStringLiteral("나").repeated(30));
  // 90 bytes: the line break does not count, and it is taken out.
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditHead")->text(),
            QStringLiteral("가").repeated(30) + QStringLiteral("나").repeated(15));
  window.close();
}

}  // namespace
