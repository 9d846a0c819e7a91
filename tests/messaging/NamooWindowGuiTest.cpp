// The Namoonet send window and its provider through the scripted component:
// the component file and registration, the login's arguments, the balance
// labels, the reservation text, the 80-byte message, the send sentences,
// a group's own texts and the kept senders.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/NamooProvider.h"
#include "messaging/sms/SmsWindowLogic.h"
#include "platform/Clock.h"
#include "support/ScriptedSmsComponents.h"

namespace {

const QString kMissing = QStringLiteral(
    "프로그램이 설치된 폴더안에 \"NamooSMSCOM.DLL\" 파일이 있어야만 합니다.\r\r"
    "프로그램이 설치된 경로가 한글로 되어있어도 안됩니다. 영문과 숫자로만 경로를 지정하십시오.");

class NamooTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(folder_.file("LOG"));
    IniFile user(folder_.file("LOG/SLUSER.INI"));
    ASSERT_TRUE(user.writeString("SMS", "UserNID", " namu "));
    ASSERT_TRUE(user.writeString("SMS", "UserNPass", "pw3"));
    IniFile service(folder_.file("LOG/SLSERVICE.INI"));
    ASSERT_TRUE(service.writeString("NAMOO", "WEBHOST", "127.0.0.1"));
    QFile dll(folder_.file("NamooSMSCOM.DLL"));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    components_.classValues["NamooSMSCOM.sms"] = "sms Class";
  }

  // The showing puts the kept sender in: the sender is typed afterwards.
  void Open(TFormSLSmsNamooCall& window, const QString& text) {
    window.BeginFill();
    window.SetRecipientText("010-1234-5678");
    window.SetMessageText(text);
    window.ShowFilled();
    window.SetSenderText("02-123-4567");
  }

  TempProgramFolder folder_;
  ScriptedSmsComponents components_;
};

QString Label(QWidget& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }

}  // namespace

TEST(NamooReservation, AtOnceIsEmptyAndAReservationTwelveDigits) {
  EXPECT_EQ(xNamooReservation("00000000", "000000"), "");
  EXPECT_EQ(xNamooReservation("", ""), "");
  EXPECT_EQ(xNamooReservation("20270302", "093000"), "202703020930");
}

TEST(NamooMessage, TheCutAt80BytesNeverHalvesACharacter) {
  EXPECT_EQ(xNamooMessage(QString(79, 'a') + "가나"), QString(79, 'a'));  // "가" would take bytes 80 and 81
  EXPECT_EQ(xNamooMessage(QString(78, 'a') + "가나"), QString(78, 'a') + "가");
  EXPECT_EQ(xNamooMessage("짧은 글"), "짧은 글");
}

TEST_F(NamooTest, WithoutTheComponentFileEveryRequestSaysSoAndNothingIsCalled) {
  QFile::remove(folder_.file("NamooSMSCOM.DLL"));
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  Open(window, "hi");
  EXPECT_EQ(messages.texts(), QStringList({kMissing}));
  window.SendAtOnce();  // even a send-at-once says it
  window.findChild<QPushButton*>("SpeedButtonLogin")->click();
  EXPECT_EQ(messages.texts(), QStringList(3, kMissing));
  EXPECT_TRUE(components_.calls.isEmpty());
  window.close();
}

TEST_F(NamooTest, TheShowingRegistersLogsInWithTheCompanyAndKeyAndLabelsTheBalance) {
  components_.classValues.clear();
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  Open(window, "hi");
  ASSERT_EQ(messages.count(), 2) << messages.texts().join("|").toStdString();
  EXPECT_EQ(messages.texts()[0], "NamooSMSCOM.dll 이 레지스터에 등록되어있지 않습니다.\r확인버튼을 누르면 레지스터 등록작업을 수행합니다.");
  EXPECT_TRUE(messages.texts()[1].contains("를 레지스터에 등록할 수 없습니다."));
  ASSERT_EQ(components_.whats(), QStringList({"Namoo.Login", "Namoo.GetBalance", "Namoo.GetPrice"}));
  EXPECT_EQ(components_.calls[0].args,
            QStringList({"", "", "153", "3F1C7A20-4D8E-4B6A-9C2F-1E5D8A7B3C90", "namu", "pw3"}));
  EXPECT_EQ(Label(window, "LabelCost"), "10,030");
  EXPECT_EQ(Label(window, "LabelCount"), "530");
  EXPECT_EQ(Label(window, "LabelDanga"), "20");
  EXPECT_FALSE(window.findChild<QPushButton*>("SpeedButtonPayMent")->isEnabled());  // no UserCash=Y
  window.close();
}

TEST_F(NamooTest, TheBalanceIsCashPlusBonusAndTheCountWhatTheCashPaysPlusTheBonus) {
  struct Case {
    int cash, bonus, price;
    const char *cost, *count, *danga;
  };
  const Case cases[] = {
      {10000, 30, 20, "10,030", "530", "20"},
      {10000, 30, 0, "10,030", "30", "0"},  // no price: the bonus alone
      {19, 0, 20, "19", "0", "20"},
  };
  NamooProvider provider;
  ASSERT_TRUE(provider.CheckRegistration({}));
  for (const Case& c : cases) {
    components_.namooBalance = {c.cash, c.bonus};
    components_.namooPrice = c.price;
    SmsBalance b;
    ASSERT_TRUE(provider.ReadBalance(&b).ok);
    EXPECT_EQ(b.costText, c.cost);
    EXPECT_EQ(b.countText, c.count);
    EXPECT_EQ(b.priceText, c.danga);
  }
  components_.namooBalanceAnswers = false;
  EXPECT_EQ(provider.ReadBalance(nullptr).message, "현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오.\r\r아이디 오류");
}

TEST_F(NamooTest, ARefusedLoginShowsTheComponentsCodeAndText) {
  components_.namooLogin = false;
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  Open(window, "hi");
  EXPECT_EQ(messages.texts(), QStringList({"7:아이디 오류\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                                           "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요"}));
  EXPECT_EQ(components_.whats(), QStringList({"Namoo.Login"}));
  window.close();
}

TEST_F(NamooTest, ASendPassesTheReservationTheDigitsAndAtMost80Bytes) {
  Clock::SetFixedForTesting(QDateTime(QDate(2027, 3, 1), QTime(9, 0)));
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  Open(window, QString(79, 'a') + "가나다");
  components_.calls.clear();
  window.Send();
  window.findChild<QRadioButton*>("RadioButtonS1")->setChecked(true);
  window.findChild<QLineEdit*>("xEditDate")->setText("2027.03.02");
  window.findChild<QLineEdit*>("xEditTime")->setText("09:30");
  window.Send();
  Clock::SetFixedForTesting(QDateTime());
  const auto sends = components_.callsOf("Namoo.SendSms");
  ASSERT_EQ(sends.size(), 2);
  EXPECT_EQ(sends[0].args, QStringList({"", "01012345678", "021234567", "0", QString(79, 'a'), "0"}));
  EXPECT_EQ(sends[1].args.value(0), "202703020930");
  EXPECT_EQ(messages.texts().value(0),
            "문자메시지 전송을 완료하였습니다.\r\r전송내역은 홈페이지(127.0.0.1)에서 확인이 가능합니다");
  window.close();
}

TEST_F(NamooTest, ARefusalShowsTheResultsCodeAndTextOrNothingWithoutOne) {
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  Open(window, "hi");
  components_.namooAccepted = {false, false};
  components_.namooResult = NamooSendResult{5, "번호오류"};
  messages.clear();
  window.Send();
  components_.namooResult.reset();
  window.Send();
  EXPECT_EQ(messages.texts(), QStringList({"******** 전송실패: 5-번호오류 ****************"}));
  EXPECT_EQ(components_.callsOf("Namoo.SendSms").size(), 2);
  window.close();
}

TEST_F(NamooTest, AGroupTakesTheCallersTextPerMemberThenItsName) {
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  SmsRecipients block;
  const char* phones[] = {"010-1111-2222", "010-3333-4444", "010-1111-2222"};
  const char* names[] = {"김철수", "이영희", "김철수"};
  for (int i = 0; i < 3; ++i) {
    SmsRecipient r;
    r.Phone = phones[i];
    r.Name = names[i];
    r.Key = QString::number(100 + i);
    r.Mark = i == 0 ? QLatin1Char('*') : QLatin1Char(' ');
    block.Items.push_back(r);
    ++block.Count;
  }
  block.DupeCount = 1;
  window.BeginFill();
  window.SetRecipientText(xSmsGroupText(block.Count));
  window.TakeRecipients(std::move(block));
  window.SetMessageText("typed .NAME");
  window.SetRecipientTextMaker([](const QString& key, const QString& typed) {
    return QStringLiteral(".NAME님 %1번 (%2)").arg(key, typed.left(5));
  });
  window.ShowFilled();
  window.SetSenderText("02-123-4567");
  window.findChild<QCheckBox*>("CheckBoxDupe")->setChecked(true);
  messages.clear();
  window.Send();
  const auto sends = components_.callsOf("Namoo.SendSms");
  ASSERT_EQ(sends.size(), 2);  // the marked duplicate is left out
  EXPECT_EQ(sends[0].args.value(4), "이영희님 101번 (typed)");
  EXPECT_EQ(sends[1].args.value(4), "김철수님 102번 (typed)");
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].startsWith("문자메시지 전송을 완료하였습니다 ( 2 )\r1개의 자료가 중복되어 발송에서 제외되었습니다"));
  window.close();
}

TEST_F(NamooTest, ASenderTheCallerGaveIsNeitherRestoredNorStored) {
  ASSERT_TRUE(xWriteString("Namoo", "SENDFROM", "0211112222"));
  MessageCapture messages;
  {
    TFormSLSmsNamooCall plain;
    plain.show();
    EXPECT_EQ(plain.findChild<QLineEdit*>("xEditFrom")->text(), "0211112222");
    plain.close();
  }
  TFormSLSmsNamooCall window;
  window.BeginFill();
  window.SetSenderText("0299998888");
  window.MarkSenderFromCaller(1);  // a group filled by the caller
  window.ShowFilled();
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditFrom")->text(), "0299998888");
  window.close();
  EXPECT_EQ(xReadString("Namoo", "SENDFROM", ""), "0211112222");
  window.SetSenderText("");
  window.show();  // a later showing in the same run
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditFrom")->text(), "");
  window.close();
}

TEST_F(NamooTest, TopUpAndHistoryAreTheComponentsOwnPages) {
  IniFile user(folder_.file("LOG/SLUSER.INI"));
  ASSERT_TRUE(user.writeString("SMS", "UserCash", "Y"));
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  Open(window, "hi");
  auto* pay = window.findChild<QPushButton*>("SpeedButtonPayMent");
  ASSERT_TRUE(pay->isEnabled());
  pay->click();
  window.findChild<QPushButton*>("SpeedButtonResult")->click();
  EXPECT_EQ(components_.callsOf("Namoo.ShowPayment").value(0).args, QStringList({"0000"}));
  EXPECT_EQ(components_.callsOf("Namoo.ShowResults").value(0).args, QStringList({"0000"}));
  window.close();
}
