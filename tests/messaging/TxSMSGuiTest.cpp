// The text-message request: which service's window it reaches and what it
// hands over there.
#include "messaging/TxSMS.h"

#include <QDir>

#include <gtest/gtest.h>

#include "../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "messaging/sms/SmsSendTarget.h"
#include "support/SmsPeopleTable.h"

namespace {

// A send window that records what the request did to it.
class RecordingTarget : public SmsSendTarget {
 public:
  explicit RecordingTarget(SmsService service) : service_(service) { xRegisterSmsSendTarget(service, this); }
  ~RecordingTarget() override { xForgetSmsSendTarget(this); }
  SmsService Service() const override { return service_; }
  void BeginFill() override { steps << "begin"; lines.clear(); }
  void SetMessageText(const QString& t) override { message = t; }
  void SetSenderText(const QString& t) override { sender = t; }
  void SetRecipientText(const QString& t) override { recipient = t; }
  void AddListLine(const QString& l) override { lines << l; }
  void OpenRightPanel(const QString& n, const QString& p, const QString& m, const QString& s) override {
    right = QStringList{n, p, m, s};
  }
  void TakeRecipients(SmsRecipients&& b) override {
    block = std::move(b);
    lines.clear();
    for (int i = 0; i < block.Count; ++i) lines << xSmsListLine(block.Items[static_cast<size_t>(i)], i + 1);
  }
  void SetAccount(const QString& a) override { account = a; }
  void MarkSenderFromCaller(int side) override { steps << QStringLiteral("caller sender %1").arg(side); }
  void ShowFilled() override { steps << "show"; }
  void SendAtOnce() override { steps << "send"; }
  void BringToFront() override { steps << "front"; }

  QStringList steps, lines, right;
  QString message, sender, recipient, account;
  SmsRecipients block;

 private:
  SmsService service_;
};

void WriteSms(TempProgramFolder& folder, const QString& key, const QString& value) {
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  IniFile ini(folder.file(QStringLiteral("LOG/SLUSER.INI")));
  ASSERT_TRUE(ini.writeString(QStringLiteral("SMS"), key, value));
}

TEST(TxSMSProvider, NoLogFolderMeansNoServiceAndAMissingKeyMeansMunjane) {
  TempProgramFolder folder;
  RecordingTarget munjane(SmsService::Munjane);
  MessageCapture messages;
  EXPECT_EQ(TxSMS::ReadProvider(), "0");
  TxSMS sms;
  sms.Mode = QStringLiteral("N");
  EXPECT_FALSE(sms.Send());
  EXPECT_TRUE(munjane.steps.isEmpty());
  EXPECT_EQ(messages.count(), 0);

  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  EXPECT_EQ(TxSMS::ReadProvider(), "5");
  EXPECT_TRUE(sms.Send());
  EXPECT_EQ(munjane.steps, QStringList({"begin", "show"}));
}

struct CodeCase {
  const char* code;
  SmsService service;
  const char* account;
};

class TxSMSCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(TxSMSCodes, EachCodeReachesItsWindow) {
  TempProgramFolder folder;
  WriteSms(folder, QStringLiteral("SMS"), QString::fromUtf8(GetParam().code));
  RecordingTarget surem(SmsService::SureM), namoo(SmsService::Namoo), msoft(SmsService::MSoft),
      munjane(SmsService::Munjane);
  TxSMS sms;
  sms.Mode = QStringLiteral("N");
  ASSERT_TRUE(sms.Send());
  for (RecordingTarget* t : {&surem, &namoo, &msoft, &munjane})
    EXPECT_EQ(t->steps.contains("show"), t->Service() == GetParam().service);
  EXPECT_EQ(surem.account, QString::fromUtf8(GetParam().account));
  TxSMS().ShowProviderForm();
  for (RecordingTarget* t : {&surem, &namoo, &msoft, &munjane})
    EXPECT_EQ(t->steps.contains("front"), t->Service() == GetParam().service);
}

INSTANTIATE_TEST_SUITE_P(Codes, TxSMSCodes,
                         ::testing::Values(CodeCase{"1", SmsService::SureM, "1"}, CodeCase{"2", SmsService::SureM, "2"},
                                           CodeCase{"3", SmsService::Namoo, ""}, CodeCase{"4", SmsService::MSoft, ""},
                                           CodeCase{"5", SmsService::Munjane, ""}));

TEST(TxSMSProvider, AnUnknownCodeShowsNothingAndAMissingWindowSaysSo) {
  TempProgramFolder folder;
  WriteSms(folder, QStringLiteral("SMS"), QStringLiteral("7"));
  MessageCapture messages;
  TxSMS sms;
  sms.Mode = QStringLiteral("N");
  EXPECT_FALSE(sms.Send());
  EXPECT_EQ(messages.count(), 0);
  WriteSms(folder, QStringLiteral("SMS"), QStringLiteral("4"));
  EXPECT_FALSE(sms.Send());
  EXPECT_EQ(messages.texts(), QStringList({TxSMS::NotAvailableText()}));
}

TEST(TxSMSFill, TheSenderIsTheCallersElseThePcsOnlyWhenSwitchedOn) {
  TempProgramFolder folder;
  WriteSms(folder, QStringLiteral("UserTele"), QStringLiteral("02-555-6666"));
  RecordingTarget munjane(SmsService::Munjane);
  TxSMS sms;
  sms.Mode = QStringLiteral("N");
  sms.MessageText = QStringLiteral("안녕하세요");
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(munjane.sender, "");  // OKTele missing: "N"
  EXPECT_EQ(munjane.message, "안녕하세요");
  WriteSms(folder, QStringLiteral("OKTele"), QStringLiteral("Y"));
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(munjane.sender, "02-555-6666");
  sms.SenderNumber = QStringLiteral("010-1111-2222");
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(munjane.sender, "010-1111-2222");
  sms.SendNow = true;
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(munjane.steps.mid(munjane.steps.size() - 3), QStringList({"begin", "show", "send"}));
}

TEST(TxSMSFill, OnePersonIsOneLineAndASecondRecipientOpensTheRightPanel) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  RecordingTarget munjane(SmsService::Munjane);
  munjane.block.Count = 5;  // an earlier group stays until the next group
  TxSMS sms;
  sms.Mode = QStringLiteral("P");
  sms.Name = QStringLiteral("홍길동");
  sms.Phone = QStringLiteral(" 010-1234-5678 ");
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(munjane.lines, QStringList({QStringLiteral("     1)   010-1234-5678  홍길동")}));
  EXPECT_EQ(munjane.recipient, "010-1234-5678");
  EXPECT_TRUE(munjane.right.isEmpty());
  EXPECT_EQ(munjane.block.Count, 5);

  sms.RName = QStringLiteral("알림이");
  sms.RPhone = QStringLiteral("010-9999-8888");
  sms.RMessage = QStringLiteral("전화가 왔습니다");
  sms.RSender = QStringLiteral("0212345678");
  ASSERT_TRUE(sms.Send());
  ASSERT_EQ(munjane.lines.size(), 2);
  EXPECT_EQ(munjane.lines[1], QStringLiteral("     2)  010-9999-8888   알림이"));
  EXPECT_EQ(munjane.right, QStringList({"알림이", "010-9999-8888", "전화가 왔습니다", "0212345678"}));
}

TEST(TxSMSFill, SuremTakesThePersonsTelephonesAsASmallGroup) {
  TempProgramFolder folder;
  WriteSms(folder, QStringLiteral("SMS"), QStringLiteral("1"));
  RecordingTarget surem(SmsService::SureM);
  TxSMS sms;
  sms.Mode = QStringLiteral("P");
  sms.Name = QStringLiteral("본인");
  sms.Phone = QStringLiteral("010-1111-2222");
  sms.SecondPhoneField = QStringLiteral("010-333");  // too short
  sms.Name2 = QStringLiteral("둘");
  sms.Phone3 = QStringLiteral("010-5555-6666");
  sms.Name3 = QStringLiteral("셋");
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(surem.recipient, "단체발송(2)");
  ASSERT_EQ(surem.block.Count, 2);
  EXPECT_EQ(surem.block.Items[1].Name, "셋");
  EXPECT_EQ(surem.block.DupeCount, 0);
}

TEST(TxSMSFill, AGroupOfAnEmptySelectionIsEmpty) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  RecordingTarget munjane(SmsService::Munjane);
  SmsPeopleTable people({{QStringLiteral("서울"), QStringLiteral("02-333-4444"), {}, {}, {}}});
  TxSMS sms;
  sms.SourceTable = &people.table();
  sms.Mode = QStringLiteral("A");
  sms.Name = QStringLiteral("NAME");
  sms.Phone = QStringLiteral("TEL");
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(munjane.recipient, "단체발송(0)");
  EXPECT_TRUE(munjane.lines.isEmpty());
  EXPECT_EQ(munjane.block.Count, 0);
}

TEST(TxSMSFill, AGroupReachesTheWindowWithItsMarks) {
  TempProgramFolder folder;
  WriteSms(folder, QStringLiteral("SMS"), QStringLiteral("3"));
  RecordingTarget namoo(SmsService::Namoo);
  SmsPeopleTable people({
      {QStringLiteral("가"), QStringLiteral("010-2222-3333"), {}, QStringLiteral("1"), QStringLiteral("11")},
      {QStringLiteral("나"), QStringLiteral("010-2222-3333"), {}, QStringLiteral("1"), QStringLiteral("12")},
      {QStringLiteral("다"), QStringLiteral("010-2222-3333"), {}, {}, QStringLiteral("13")},
  });
  TxSMS sms;
  sms.SourceTable = &people.table();
  sms.Mode = QStringLiteral("A");
  sms.ConsentField = QStringLiteral("OK");
  sms.KeyField = QStringLiteral("NO");
  sms.Name = QStringLiteral("NAME");
  sms.Phone = QStringLiteral("TEL");
  ASSERT_TRUE(sms.Send());
  EXPECT_EQ(namoo.recipient, "단체발송(3)");
  EXPECT_EQ(namoo.block.DupeCount, 2);
  ASSERT_EQ(namoo.lines.size(), 3);
  EXPECT_TRUE(namoo.lines[0].startsWith(QStringLiteral("     1)  010-2222-3333   가")));
  EXPECT_TRUE(namoo.lines[2].startsWith(QStringLiteral("*    3)  010-2222-3333   다")));
  EXPECT_TRUE(namoo.steps.contains("caller sender 1"));
}

}  // namespace
