/*
 * Pins down the texts a backup writes and reads: archive names, sizes, folders and locations, the
 * form sent to the web server and the code taken from its reply. The functions are called directly
 * with fixed values, so no files or servers are involved. CP949 decides both the bytes that are
 * percent-encoded and the width of a location.
 */
#include "shell/backup/BackupText.h"

#include <gtest/gtest.h>

#include "library/text/Cp949.h"

using namespace backup;

TEST(BackupText, ArchiveNamesFollowTheBackupMoment) {
  // Second 59 shows that the minute is not rounded up: both names say 0907. The web name shortens
  // the year to 24 and pads its last number to at least six digits, so 2048 becomes 002048 while
  // 1234567 keeps all seven.
  const QDateTime moment(QDate(2024, 1, 5), QTime(9, 7, 59));
  EXPECT_EQ(FolderArchiveName(moment), QStringLiteral("vornik-2024-01-05-0907.zip"));
  EXPECT_EQ(WebArchiveName(QStringLiteral("VK123"), moment, 2048), QStringLiteral("VK123-24-01-05-0907-002048.zip"));
  EXPECT_EQ(WebArchiveName(QStringLiteral("VK123"), moment, 1234567), QStringLiteral("VK123-24-01-05-0907-1234567.zip"));
}

// The unit is 1048576 bytes. One byte less than three units is 2.999999 and gives 2.9; 104858 lies
// just above a tenth of a unit (104857.6) and gives 0.1.
TEST(BackupText, SizeIsCutAfterOneDecimal) {
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {5767168, "5.5"},          // 5.5 MB exactly
      {3 * 1048576, "3"},        // no ".0"
      {3 * 1048576 - 1, "2.9"},  // cut, not rounded
      {0, "0"},
      {100, "0"},                // tiny archives never read as exponent notation
      {104858, "0.1"},
      {1048576LL * 1500 + 943719, "1500.9"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
}

// A trailing separator is itself the last one: /srv/usb/ becomes /srv/usb, while /srv/data/BackUp
// loses its final name.
TEST(BackupText, FolderPartEndsBeforeTheLastSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"D:\\DATA\\BackUp", "D:\\DATA"},
      {"E:\\BACKUP\\", "E:\\BACKUP"},
      {"/srv/data/BackUp", "/srv/data"},
      {"/srv/usb/", "/srv/usb"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPart(QLatin1String(c.path)), QLatin1String(c.folder)) << c.path;
}

TEST(BackupText, LocationUsesSlashesAndFitsItsColumn) {
  EXPECT_EQ(HistoryLocation(QStringLiteral("E:\\백업\\vornik.zip")), QStringLiteral("E:/백업/vornik.zip"));
  // 49 bytes of ASCII and a Korean syllable: the syllable does not fit and is
  // not split.
  const QString long49 = QString(49, QLatin1Char('a'));
  EXPECT_EQ(HistoryLocation(long49 + QStringLiteral("가")), long49);
  EXPECT_LE(Cp949::ByteLength(HistoryLocation(QString(80, QLatin1Char('x')))), kLocationWidth);

  const QString failed = FailedHistoryLocation(QStringLiteral("웹VK1-24-01-05-0907-000003.zip"));
  EXPECT_TRUE(IsFailedLocation(failed));
  EXPECT_TRUE(failed.endsWith(QStringLiteral("웹VK1-24-01-05-0907-000003.zip")));
  EXPECT_FALSE(IsFailedLocation(QStringLiteral("/srv/vornik-2024-01-05-0907.zip")));
}

TEST(BackupText, PercentEncodingKeepsMarksAndEncodesCp949Bytes) {
  EXPECT_EQ(PercentEncode(QStringLiteral("A-z_0.9!$'()*@")), QByteArray("A-z_0.9!$'()*@"));
  EXPECT_EQ(PercentEncode(QStringLiteral("my pc")), QByteArray("my+pc"));
  // Because a space is written as a plus, a real plus has to become %2b.
  EXPECT_EQ(PercentEncode(QStringLiteral("/:&=+%")), QByteArray("%2f%3a%26%3d%2b%25"));
  // "웹" is C0 A5 in CP949: lowercase hexadecimal.
  EXPECT_EQ(PercentEncode(QStringLiteral("웹")), QByteArray("%c0%a5"));
}

TEST(BackupText, ReportBodyHoldsTheFieldsInOrder) {
  BackupReport r;
  r.installationId = QStringLiteral("VK7");
  r.date = QStringLiteral("2024.01.05");
  r.time = QStringLiteral("09:07");
  r.computer = QStringLiteral("shop pc");
  r.location = QStringLiteral("웹a.zip");
  r.size = QStringLiteral("5.5");
  r.customers = 2048;
  // TIME keeps its colon, which PercentEncode would turn into %3a, while USER and FILE are
  // encoded.
  EXPECT_EQ(ReportBody(r), QByteArray("SERI=VK7&DATE=2024.01.05&TIME=09:07&USER=shop+pc&FILE=%c0%a5a.zip"
                                      "&SIZE=5.5&GCNT=2048&HCNT=0"));
}

// Without a bar the code is -21, even for "0"; with a bar, text that is no number gives 0, and
// blanks around the number are ignored.
TEST(BackupText, ReplyCodeIsTheNumberBeforeTheFirstBar) {
  const struct {
    const char* reply;
    int code;
  } cases[] = {
      {"9|OK|1", 9},
      {"-21|접속오류|0", -21},
      {"0", -21},  // a failed upload's result carries no bar
      {"", -21},
      {"error|x", 0},
      {" 9 |accepted", 9},
      {"3|busy", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplyCode(QString::fromUtf8(c.reply)), c.code) << c.reply;
}
