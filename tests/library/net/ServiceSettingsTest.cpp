// Where the outside services are: LOG\SLSERVICE.INI of the program folder,
// and the kit's values for it.
#include "library/net/ServiceSettings.h"

#include <QDir>

#include <gtest/gtest.h>

#include "../support/TempProgramFolder.h"
#include "library/data/DataKit.h"
#include "library/settings/IniFile.h"

using namespace net;

// Checks how a service and an endpoint name turn into a Peer with host, port, transfer mode and
// read timeout, taken from the INI file in the LOG folder. The tests that call ServicePeer create
// a TempProgramFolder first, because the call takes no folder and has to find the one the test
// made. One test writes the file by hand, one leaves it out, and one lets xPrepareProgramFolder
// merge the kit into a shop's file. The rest read the kit's own file directly and check the Korean
// particle chosen for a word.
TEST(ServiceSettings, PeersComeFromTheirSectionWithUsualPorts) {
  TempProgramFolder program;
  program.write(QStringLiteral("LOG/slservice.ini"),
                QStringLiteral("[MSOFT]\nHOST=sms.example.test\nFTPUSER=u1\nFTPPASS=p1\nFTPMODE=active\nREADTIMEOUT=7\n"
                               "[BACKUP]\nFTPHOST=backup.example.test\nFTPPORT=2121\nWEBHOST=\nWEBPORT=x\n"
                               "[ETAX]\nSOAPHOST=ti.example.test\nSOAPPATH=/TI.asmx\n"));
  // A key that is missing or unusable falls back to the usual value: WEBPORT=x is no number, so
  // the port stays 80, while FTPPORT=2121 is taken. READTIMEOUT=7 holds for both MSOFT endpoints,
  // and sections without it get 50. FTPMODE=active changes the FTP endpoint only. The endpoint
  // name is matched in either case, as "ftp" shows.
  const struct {
    Service service;
    const char* endpoint;
    const char* name;
    const char* host;
    int port;
    bool passive;
    int readSeconds;
  } cases[] = {
      {Service::MSoft, "WEB", "엠소프트 문자서버", "sms.example.test", 80, true, 7},
      {Service::MSoft, "ftp", "엠소프트 사진 전송 서버", "sms.example.test", 21, false, 7},
      {Service::Backup, "FTP", "백업서버", "backup.example.test", 2121, true, 50},
      {Service::Backup, "WEB", "백업 기록 서버", "", 80, true, 50},
      {Service::Etax, "SOAP", "전자세금계산서 서버", "ti.example.test", 80, true, 50},
      {Service::Etax, "FTP", "전자세금계산서 첨부파일 서버", "", 9030, true, 50},
      {Service::KtCash, "", "KT 현금영수증 승인서버", "", 5500, true, 50},
      {Service::Mail, "SMTP", "메일서버", "", 25, true, 50},
      {Service::Munjane, "GROUP", "문자네 단체발송 서버", "", 80, true, 50},
  };
  for (const auto& c : cases) {
    const Peer p = ServicePeer(c.service, QString::fromLatin1(c.endpoint));
    EXPECT_EQ(p.name, QString::fromUtf8(c.name)) << c.endpoint;
    EXPECT_EQ(p.host, QString::fromLatin1(c.host)) << c.name;
    EXPECT_EQ(p.port, c.port) << c.name;
    EXPECT_EQ(p.passive, c.passive) << c.name;
    EXPECT_EQ(p.readSeconds, c.readSeconds) << c.name;
  }
  const Peer ftp = ServicePeer(Service::MSoft, QStringLiteral("FTP"));
  EXPECT_EQ(ftp.user, QStringLiteral("u1"));
  EXPECT_EQ(ftp.password, QStringLiteral("p1"));
  // The setting text gives file, section and key of the host even though WEBHOST is present but
  // empty.
  EXPECT_EQ(ServicePeer(Service::Backup, QStringLiteral("WEB")).setting,
            program.file(QStringLiteral("LOG/slservice.ini")) + QStringLiteral(" [BACKUP] WEBHOST"));
  EXPECT_EQ(ServiceValue(Service::Etax, QStringLiteral("SOAPPATH")), QStringLiteral("/TI.asmx"));
  // CERTKEY is not in the file, so the caller's default comes back.
  EXPECT_EQ(ServiceValue(Service::Etax, QStringLiteral("CERTKEY"), QStringLiteral("-")), QStringLiteral("-"));
}

TEST(ServiceSettings, WithoutTheFileNoServiceHasAnAddress) {
  TempProgramFolder program;
  for (Service s : {Service::Munjane, Service::MSoft, Service::SureM, Service::Namoo, Service::Mail, Service::Etax,
                    Service::KtCash, Service::Backup}) {
    // Pairs that make no sense, such as mail with SOAP, are asked for too: none may invent a host
    // or fail in another way.
    for (const char* endpoint : {"", "WEB", "FTP", "SMTP", "SOAP", "GROUP"}) {
      const Peer p = ServicePeer(s, QString::fromLatin1(endpoint));
      EXPECT_TRUE(p.host.isEmpty()) << ServiceSection(s).toStdString() << endpoint;
      EXPECT_FALSE(CheckAddress(p).ok);
      EXPECT_TRUE(p.user.isEmpty() && p.password.isEmpty());
    }
  }
}

TEST(ServiceSettings, TheKitAddsMissingKeysAndKeepsTheShops) {
  TempProgramFolder program;
  const QString kit = QStringLiteral(ORVANE_SOURCE_DIR "/data/kit");
  // One key is filled and one is left empty on purpose; the merge has to keep both as they are.
  program.write(QStringLiteral("LOG/SLSERVICE.INI"), QStringLiteral("[BACKUP]\nFTPHOST=10.0.0.5\nFTPPASS=\n"));
  QString note;
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), kit, &note).ok) << note.toStdString();
  const IniFile ini(program.file(QStringLiteral("LOG/SLSERVICE.INI")));
  // Every service has its section.
  for (const char* section : {"MUNJANE", "MSOFT", "SUREM", "NAMOO", "MAIL", "ETAX", "KTCASH", "BACKUP"})
    EXPECT_TRUE(ini.sections().contains(QString::fromLatin1(section))) << section;
  EXPECT_EQ(ini.readString(QStringLiteral("BACKUP"), QStringLiteral("FTPHOST")), QStringLiteral("10.0.0.5"));
  // The default "?" tells an empty key from a missing one. An empty string here means that FTPPASS
  // is still present and that the kit did not fill it.
  EXPECT_EQ(ini.readString(QStringLiteral("BACKUP"), QStringLiteral("FTPPASS"), QStringLiteral("?")), QString());
  // The shop's section had no FTPUSER, so this value was added from the kit.
  EXPECT_EQ(ini.readString(QStringLiteral("BACKUP"), QStringLiteral("FTPUSER")), QStringLiteral("user"));
  EXPECT_EQ(ServicePeer(Service::Backup, QStringLiteral("FTP")).port, 3387);
  EXPECT_EQ(ServicePeer(Service::Etax, QStringLiteral("FTP")).port, 9030);
  EXPECT_FALSE(ServicePeer(Service::MSoft, QStringLiteral("FTP")).passive);
  // A second run changes nothing.
  const QByteArray before = program.read(QStringLiteral("LOG/SLSERVICE.INI"));
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), kit, &note).ok);
  // Comparing the raw bytes also catches repeated sections, reordered keys and changed line ends.
  EXPECT_EQ(program.read(QStringLiteral("LOG/SLSERVICE.INI")), before);
}

// The kit names no server and no password of its own: every host and the
// mail account ship empty, for the installer to set.
TEST(ServiceSettings, TheKitShipsEveryHostAndTheMailAccountEmpty) {
  const IniFile kit(QStringLiteral(ORVANE_SOURCE_DIR "/data/kit/SLSERVICE.INI"));
  int hosts = 0;
  for (const QString& section : kit.sections()) {
    for (const QString& key : kit.keys(section)) {
      // The ending covers HOST as well as longer keys such as FTPHOST and WEBHOST; Gateway is the
      // one address key with another name.
      if (!key.endsWith(QStringLiteral("HOST"), Qt::CaseInsensitive) && key.compare("Gateway", Qt::CaseInsensitive) != 0)
        continue;
      ++hosts;
      EXPECT_EQ(kit.readString(section, key, QStringLiteral("?")), QString()) << section.toStdString() << " " << key.toStdString();
    }
  }
  // Without a lower bound the test would pass on a file that could not be read, since the loops
  // would then check nothing.
  EXPECT_GE(hosts, 12);
  // With "?" as the default, each key must be present and empty; leaving it out of the kit fails
  // as well.
  for (const char* key : {"SMTPUSER", "SMTPPASS", "ADDR"})
    EXPECT_EQ(kit.readString(QStringLiteral("MAIL"), QString::fromLatin1(key), QStringLiteral("?")), QString()) << key;
}

TEST(Particle, FollowsTheLastSyllable) {
  // The first particle follows a final consonant, the second a vowel; 로 also follows a final ㄹ, so
  // 바로빌 takes 로 but 서버군 takes 으로. A bracketed part is passed over: 승인서버(KT) is judged by 버. A
  // trailing space is passed over too but stays in the result.
  const struct {
    const char* word;
    const char* a;
    const char* b;
    const char* expected;
  } cases[] = {
      {"백업서버", "이", "가", "백업서버가"},   {"메일 서비스", "이", "가", "메일 서비스가"},
      {"승인서버(KT)", "이", "가", "승인서버(KT)가"}, {"바로빌", "으로", "로", "바로빌로"},
      {"문자네 서버군", "으로", "로", "문자네 서버군으로"}, {"서버망", "과", "와", "서버망과"},
      {"주소 ", "을", "를", "주소 를"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithParticle(QString::fromUtf8(c.word), QString::fromUtf8(c.a), QString::fromUtf8(c.b)), QString::fromUtf8(c.expected));
}
