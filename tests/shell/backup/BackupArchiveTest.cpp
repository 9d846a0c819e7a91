#include "shell/backup/BackupArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/BackupTestSupport.h"
#include "library/text/Cp949.h"
#include "shell/backup/BackupText.h"

using namespace backup;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Reads a file by its name bytes as stored on disk (names unzip writes as
// the archive holds them, not necessarily UTF-8).
QByteArray RawRead(const QByteArray& path) {
  QByteArray out;
  const int fd = ::open(path.constData(), O_RDONLY);
  if (fd < 0) return out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  ::close(fd);
  return out;
}

struct CentralEntry {
  quint16 flags = 0;
  QByteArray name;
};

// The central directory records of a zip file (names as stored).
QList<CentralEntry> CentralDirectory(const QByteArray& zip) {
  QList<CentralEntry> out;
  auto u16 = [&](qsizetype at) {
    return quint16(quint8(zip[at]) | (quint8(zip[at + 1]) << 8));
  };
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
    CentralEntry e;
    e.flags = u16(at + 8);
    e.name = zip.mid(at + 46, u16(at + 28));
    out << e;
  }
  return out;
}

class BackupArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    src_ = dir_.filePath(QStringLiteral("src"));
    WriteFile(src_ + QStringLiteral("/ANM.DBF"), QByteArray("table bytes\x00\x1a", 13));
    WriteFile(src_ + QStringLiteral("/sys/고객카드.TXT"), Cp949::Encode(QStringLiteral("고객카드 양식\r\n")));
    QByteArray noise(5000, '\0');
    QRandomGenerator random(7);
    for (char& c : noise) c = char(random.bounded(256));
    WriteFile(src_ + QStringLiteral("/COIN/DB202401.DBF"), noise);
    files_ = {{src_ + QStringLiteral("/ANM.DBF"), QStringLiteral("ANM.DBF")},
              {src_ + QStringLiteral("/sys/고객카드.TXT"), QStringLiteral("sys/고객카드.TXT")},
              {src_ + QStringLiteral("/COIN/DB202401.DBF"), QStringLiteral("COIN/DB202401.DBF")}};
    zip_ = dir_.filePath(QStringLiteral("out/vornik.zip"));
    QDir().mkpath(QFileInfo(zip_).absolutePath());
  }

  QTemporaryDir dir_;
  QString src_;
  QString zip_;
  QList<ArchiveSource> files_;
};

}  // namespace

TEST_F(BackupArchiveTest, StoresEncryptedEntriesWithCp949NamesInOrder) {
  QList<int> percents;
  ASSERT_TRUE(WriteArchive(zip_, files_, kArchivePassword, [&](int p) { percents << p; }).ok);
  const QList<CentralEntry> entries = CentralDirectory(ReadFile(zip_));
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].name, QByteArray("ANM.DBF"));
  EXPECT_EQ(entries[1].name, QByteArray("sys/") + Cp949::Encode(QStringLiteral("고객카드.TXT")));
  EXPECT_EQ(entries[2].name, QByteArray("COIN/DB202401.DBF"));
  for (const CentralEntry& e : entries) {
    EXPECT_TRUE(e.flags & 0x0001) << "entry not encrypted: " << e.name.constData();
    EXPECT_FALSE(e.flags & 0x0800) << "CP949 name marked as UTF-8: " << e.name.constData();
  }
  ASSERT_FALSE(percents.isEmpty());
  EXPECT_EQ(percents.last(), 100);
}

TEST_F(BackupArchiveTest, UnzipReadsItWithThePasswordOnly) {
  const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
  if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
  ASSERT_TRUE(WriteArchive(zip_, files_, kArchivePassword).ok);
  const QByteArray koreanName = Cp949::Encode(QStringLiteral("고객카드.TXT"));

  QByteArray listing;
  ASSERT_EQ(backup_test::Run(unzip, {QStringLiteral("-P"), QLatin1String(kArchivePassword), QStringLiteral("-l"), zip_},
                             &listing),
            0)
      << listing.constData();
  EXPECT_TRUE(listing.contains("ANM.DBF"));
  EXPECT_TRUE(listing.contains("COIN/DB202401.DBF"));
  EXPECT_TRUE(listing.contains("sys/" + koreanName));  // the CP949 bytes as stored

  const QString out = dir_.filePath(QStringLiteral("unzipped"));
  QByteArray log;
  ASSERT_EQ(backup_test::Run(unzip, {QStringLiteral("-P"), QLatin1String(kArchivePassword), zip_, QStringLiteral("-d"), out},
                             &log),
            0)
      << log.constData();
  EXPECT_EQ(ReadFile(out + QStringLiteral("/ANM.DBF")), ReadFile(src_ + QStringLiteral("/ANM.DBF")));
  EXPECT_EQ(ReadFile(out + QStringLiteral("/COIN/DB202401.DBF")), ReadFile(src_ + QStringLiteral("/COIN/DB202401.DBF")));
  const QByteArray rawPath = QFile::encodeName(out) + "/sys/" + koreanName;
  EXPECT_EQ(RawRead(rawPath), ReadFile(src_ + QStringLiteral("/sys/고객카드.TXT")));
  ::unlink(rawPath.constData());  // Qt cannot name it to clean up

  const QString wrong = dir_.filePath(QStringLiteral("wrong"));
  EXPECT_NE(backup_test::Run(unzip, {QStringLiteral("-P"), QStringLiteral("12345678"), zip_, QStringLiteral("-d"), wrong}), 0);
  // The classic zip cipher checks a password against one byte only, so a
  // wrong one passes that check once in 256 tries; unzip then writes what it
  // deciphered, which must not be the table.
  const QString wrongTable = wrong + QStringLiteral("/COIN/DB202401.DBF");
  if (QFile::exists(wrongTable))
    EXPECT_NE(ReadFile(wrongTable), ReadFile(src_ + QStringLiteral("/COIN/DB202401.DBF")));
  ::unlink((QFile::encodeName(wrong) + "/sys/" + koreanName).constData());
}

TEST_F(BackupArchiveTest, ReaderListsAndExtractsWhatWasWritten) {
  ASSERT_TRUE(WriteArchive(zip_, files_, kArchivePassword).ok);
  ArchiveReader reader;
  ASSERT_TRUE(reader.open(zip_, kArchivePassword).ok);
  ASSERT_EQ(reader.entries().size(), 3);
  const ArchiveEntry& korean = reader.entries()[1];
  EXPECT_EQ(korean.name, QStringLiteral("sys/고객카드.TXT"));
  EXPECT_EQ(korean.folder(), QStringLiteral("sys/"));
  EXPECT_EQ(korean.fileName(), QStringLiteral("고객카드.TXT"));
  EXPECT_EQ(reader.entries()[2].size, 5000);
  EXPECT_EQ(reader.entries()[0].modified.toSecsSinceEpoch() / 2,
            QFileInfo(src_ + QStringLiteral("/ANM.DBF")).lastModified().toSecsSinceEpoch() / 2);

  const QString target = dir_.filePath(QStringLiteral("korean.txt"));
  ASSERT_TRUE(reader.extract(korean, target).ok);
  EXPECT_EQ(ReadFile(target), ReadFile(src_ + QStringLiteral("/sys/고객카드.TXT")));
}

TEST_F(BackupArchiveTest, WrongPasswordAndDamageAreReported) {
  ASSERT_TRUE(WriteArchive(zip_, files_, kArchivePassword).ok);
  ArchiveReader wrong;
  ASSERT_TRUE(wrong.open(zip_, "00000000").ok);
  const ArchiveResult r = wrong.extract(wrong.entries()[2], dir_.filePath(QStringLiteral("x")));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());

  // Flip bytes inside the compressed data of the large entry.
  QByteArray bytes = ReadFile(zip_);
  const qsizetype at = bytes.indexOf("COIN/DB202401.DBF") + 17 + 400;
  for (int i = 0; i < 16; ++i) bytes[at + i] = char(bytes[at + i] ^ 0x5A);
  const QString damaged = dir_.filePath(QStringLiteral("damaged.zip"));
  WriteFile(damaged, bytes);
  ArchiveReader reader;
  ASSERT_TRUE(reader.open(damaged, kArchivePassword).ok);
  EXPECT_FALSE(reader.extract(reader.entries()[2], dir_.filePath(QStringLiteral("y"))).ok);

  WriteFile(dir_.filePath(QStringLiteral("text.zip")), "this is no zip file");
  EXPECT_FALSE(ArchiveReader().open(dir_.filePath(QStringLiteral("text.zip")), kArchivePassword).ok);
}

TEST_F(BackupArchiveTest, FailedWriteKeepsTheEarlierArchive) {
  WriteFile(zip_, "earlier archive");
  QList<ArchiveSource> files = files_;
  files << ArchiveSource{src_ + QStringLiteral("/GONE.DBF"), QStringLiteral("GONE.DBF")};
  const ArchiveResult r = WriteArchive(zip_, files, kArchivePassword);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(ReadFile(zip_), QByteArray("earlier archive"));
  EXPECT_EQ(QDir(QFileInfo(zip_).absolutePath()).entryList(QDir::Files).size(), 1);

  EXPECT_FALSE(WriteArchive(dir_.filePath(QStringLiteral("no/such/folder/a.zip")), files_, kArchivePassword).ok);
}

TEST_F(BackupArchiveTest, NamesCp949CannotHoldTravelAsUtf8) {
  WriteFile(src_ + QStringLiteral("/IMAGE/smile😀.JPG"), "jpeg");
  ASSERT_TRUE(WriteArchive(zip_, {{src_ + QStringLiteral("/IMAGE/smile😀.JPG"), QStringLiteral("IMAGE/smile😀.JPG")}},
                           kArchivePassword)
                  .ok);
  const QList<CentralEntry> entries = CentralDirectory(ReadFile(zip_));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_TRUE(entries[0].flags & 0x0800);
  ArchiveReader reader;
  ASSERT_TRUE(reader.open(zip_, kArchivePassword).ok);
  EXPECT_EQ(reader.entries()[0].name, QStringLiteral("IMAGE/smile😀.JPG"));
}

TEST_F(BackupArchiveTest, ReadsUtf8NamesOfOtherTools) {
  const QString python = backup_test::Python();
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString zip = dir_.filePath(QStringLiteral("other.zip"));
  ASSERT_EQ(backup_test::Run(python, {backup_test::DataFile(QStringLiteral("make_unsafe_zip.py")), zip,
                                      QStringLiteral("MEMO/메모.TXT"), QStringLiteral("COIN\\DB.DBF")}),
            0);
  ArchiveReader reader;
  ASSERT_TRUE(reader.open(zip, kArchivePassword).ok);
  ASSERT_EQ(reader.entries().size(), 2);
  EXPECT_EQ(reader.entries()[0].name, QStringLiteral("MEMO/메모.TXT"));
  EXPECT_EQ(reader.entries()[1].name, QStringLiteral("COIN/DB.DBF"));  // Windows separators read as folders
}

// A backup killed while libzip wrote its temporary archive left
// "<archive>.XXXXXX" beside the target: the next backup to that target
// removes it (other files, and a temporary file still being written, stay).
TEST_F(BackupArchiveTest, TheNextBackupRemovesATemporaryArchiveOfAKilledOne) {
  const QString stale = zip_ + QStringLiteral(".aB3xY9");
  const QString fresh = zip_ + QStringLiteral(".Qw2Er7");
  const QString other = zip_ + QStringLiteral(".notes");
  for (const QString& f : {stale, fresh, other}) WriteFile(f, QByteArray(1000, 'z'));
  QFile old(stale);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
  old.close();
  ASSERT_TRUE(WriteArchive(zip_, files_, kArchivePassword).ok);
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo::exists(fresh));
  EXPECT_TRUE(QFileInfo::exists(other));
}
