// The small saves of the library (memo pads and text files, INI settings,
// the kit's templates) on a disk that fills up while they write, or that
// refuses the write-back: each save says so, with a full disk named as
// such, and leaves the old file byte for byte, with nothing beside it.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "library/data/DataKit.h"
#include "library/files/TextFiles.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "tests/support/FullDisk.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Names of every file under the folder, the save locks left aside.
QStringList Listing(const QString& folder) {
  QStringList names;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString name = QDir(folder).relativeFilePath(it.next());
    if (!name.endsWith(QStringLiteral(".lock"))) names << name;
  }
  names.sort();
  return names;
}

// A customer's memo pad of 31 lines (prescriptions), as the shop keeps it.
QStringList MemoLines(const QString& mark) {
  QStringList lines;
  for (int i = 1; i <= 31; ++i)
    lines << QStringLiteral("2024.%1.05 %2 처방 R -1.25 / L -1.50 난시 -0.50 축 180 누진 다초점 상담").arg(i).arg(mark);
  return lines;
}

QByteArray MemoBytes(const QString& mark) {
  QByteArray bytes;
  for (const QString& line : MemoLines(mark)) bytes += Cp949::Encode(line) + "\r\n";
  return bytes;
}

// An INI of about 80 KB, as a shop's SLUSER.INI grows with its sections.
QByteArray BigIni() {
  QByteArray bytes = "[SERVER]\r\nServerName=/srv/DATA\r\n[SHOP]\r\nShopName=" + Cp949::Encode(QStringLiteral("밝은안경")) +
                     "\r\n";
  for (int s = 0; s < 50; ++s) {
    bytes += "[FORM" + QByteArray::number(s) + "]\r\n";
    for (int k = 0; k < 50; ++k) bytes += "FLD" + QByteArray::number(k) + "=" + QByteArray(24, char('a' + k % 26)) + "\r\n";
  }
  return bytes;
}

struct Save {
  const char* name;
  const char* file;   // relative to the folder
  QByteArray old;     // the file before the save
  // Runs the save in the folder: ok, or *error set.
  std::function<bool(const QString& folder, QString* error)> run;
};

QList<Save> Saves() {
  const QStringList longMemo = MemoLines(QStringLiteral("새")) + MemoLines(QStringLiteral("덧붙임"));
  return {
      {"MemoPad", "MEMO/ANM-17.TXT", MemoBytes(QStringLiteral("옛")),
       [longMemo](const QString& folder, QString* error) {
         return xSaveLines(longMemo, folder + QStringLiteral("/MEMO/ANM-17.TXT"), error);
       }},
      {"WholeFile", "IMAGE/MP17.OLE", QByteArray(3000, 'o'),
       [](const QString& folder, QString* error) {
         return xSaveBytes(QByteArray(9000, 'n'), folder + QStringLiteral("/IMAGE/MP17.OLE"), error);
       }},
      {"IniEntry", "LOG/SLUSER.INI", BigIni(),
       [](const QString& folder, QString* error) {
         return IniFile(folder + QStringLiteral("/LOG/SLUSER.INI"))
             .writeString(QStringLiteral("SHOP"), QStringLiteral("ShopName"), QStringLiteral("새이름안경"), error);
       }},
      {"IniEntries", "LOG/SLUSER.INI", BigIni(),
       [](const QString& folder, QString* error) {
         return IniFile(folder + QStringLiteral("/LOG/SLUSER.INI"))
             .writeEntries({{QStringLiteral("Mail"), QStringLiteral("Site"), QStringLiteral("smtp.example.com")},
                            {QStringLiteral("Mail"), QStringLiteral("Addr"), QStringLiteral("shop@example.com")}},
                           error);
       }},
      {"IniKeyRemoved", "LOG/SLUSER.INI", BigIni(),
       [](const QString& folder, QString* error) {
         return IniFile(folder + QStringLiteral("/LOG/SLUSER.INI"))
             .removeKey(QStringLiteral("FORM0"), QStringLiteral("FLD0"), error);
       }},
      {"KitTemplate", "DATA/sys/ANPRT#R0.TXT", QByteArray("old template\r\n"),
       [](const QString& folder, QString* error) {
         // The data folder holds an unchanged copy of a version the kit
         // replaces with a mended one.
         const QString kit = folder + QStringLiteral("/../kit");
         WriteAll(kit + QStringLiteral("/sys/ANPRT#R0.TXT"), QByteArray(6000, 't'));
         WriteAll(kit + QStringLiteral("/SUPERSEDED.txt"),
                  "sys/ANPRT#R0.TXT " +
                      QCryptographicHash::hash("old template\r\n", QCryptographicHash::Sha256).toHex() + "\n");
         const DbResult r = xCopyKitFiles(folder + QStringLiteral("/DATA"), kit);
         if (error) *error = r.message;
         return r.ok;
       }},
  };
}

struct Disk {
  const char* name;
  qint64 freeBytes;
  bool syncsFail;
  const char* said;  // what the message says of the disk
};

const Disk kDisks[] = {
    {"Full", 0, false, "디스크 공간이 부족합니다"},
    {"OnePageFree", 4096, false, "디스크 공간이 부족합니다"},
    {"WriteBackRefused", 1 << 20, true, "디스크에 기록하지 못했습니다"},
};

class FullDiskSave : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(FullDiskSave, SaysSoAndLeavesTheOldFileWhole) {
  const Save save = Saves()[std::get<0>(GetParam())];
  const Disk& disk = kDisks[std::get<1>(GetParam())];
  QTemporaryDir top;
  const QString folder = top.filePath(QStringLiteral("disk"));
  const QString file = folder + QLatin1Char('/') + QLatin1String(save.file);
  WriteAll(file, save.old);
  const QStringList before = Listing(folder);

  bool ok = true;
  QString error;
  int refused = 0;
  {
    const FullDisk full(folder, disk.freeBytes, disk.syncsFail);
    ok = save.run(folder, &error);
    refused = full.refused();
  }
  ASSERT_GT(refused, 0) << "the save never met the full disk";
  EXPECT_FALSE(ok) << "reported saved";
  EXPECT_TRUE(error.contains(QString::fromUtf8(disk.said))) << error.toStdString();
  const QByteArray after = ReadAll(file);
  EXPECT_TRUE(after == save.old) << "the old file was not kept whole: " << after.size() << " bytes of "
                                 << save.old.size();
  EXPECT_EQ(Listing(folder), before) << "something was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Saves, FullDiskSave,
                         ::testing::Combine(::testing::Range(0, int(Saves().size())),
                                            ::testing::Range(0, int(std::size(kDisks)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(Saves()[std::get<0>(info.param)].name) +
                                  kDisks[std::get<1>(info.param)].name;
                         });

TEST(FullDiskSaveWithRoom, IsWholeOnTheDisk) {
  // The same saves with room enough: every byte is there.
  QTemporaryDir top;
  const QString folder = top.filePath(QStringLiteral("disk"));
  const QStringList lines = MemoLines(QStringLiteral("새"));
  QString error;
  {
    const FullDisk full(folder, 1 << 20);
    ASSERT_TRUE(xSaveLines(lines, folder + QStringLiteral("/MEMO/ANM-17.TXT"), &error)) << error.toStdString();
    ASSERT_TRUE(IniFile(folder + QStringLiteral("/LOG/SLUSER.INI"))
                    .writeString(QStringLiteral("SHOP"), QStringLiteral("ShopName"), QStringLiteral("밝은안경"), &error))
        << error.toStdString();
    EXPECT_EQ(full.refused(), 0);
  }
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/MEMO/ANM-17.TXT")), MemoBytes(QStringLiteral("새")));
  EXPECT_EQ(IniFile(folder + QStringLiteral("/LOG/SLUSER.INI")).readString(QStringLiteral("SHOP"), QStringLiteral("ShopName")),
            QStringLiteral("밝은안경"));
  EXPECT_EQ(Listing(folder), QStringList({QStringLiteral("LOG/SLUSER.INI"), QStringLiteral("MEMO/ANM-17.TXT")}));
}
