// Documents of an owner: stored names, the counter that keeps two owners of
// the same name apart, the document folder and its proposal, and the entries
// as saved in SLDOC.DBF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/settings/IniFile.h"
#include "tests/support/FullDisk.h"
#include "tools/documents/OwnerDocuments.h"

namespace {

using namespace OwnerDocuments;

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DocumentNames, PrefixAndStoredName) {
  struct Case {
    const char* owner;
    const char* picked;
    const char* stored;
  } cases[] = {
      {"Shop A/B", "/home/u/report.xls", "ShopAB_report.xls"},
      {"Shop A/B", "/docs/ShopAB_report.xls", "ShopAB_report.xls"},    // attached again: one prefix
      {"Shop A/B", "/docs/shopab_SHOPAB_report.xls", "ShopAB_report.xls"},  // any case, every time
      {"홍 길동", "/tmp/견적서.hwp", "홍길동_견적서.hwp"},
      {"a\\b:c*d?e\"f<g>h|i", "/x/y.txt", "abcdefghi_y.txt"},
      {"김", "/x/메모", "김_메모"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoredName(QString::fromUtf8(c.owner), QString::fromUtf8(c.picked)), QString::fromUtf8(c.stored))
        << c.picked;
  EXPECT_EQ(WithCounter("홍길동_견적서.xls", 2), "홍길동_견적서(2).xls");
  EXPECT_EQ(WithCounter("a.b.c", 3), "a.b(3).c");
  EXPECT_EQ(WithCounter("noext", 2), "noext(2)");
  EXPECT_EQ(ProposedDescription("/x/report.final.xls"), "report");
  EXPECT_EQ(ProposedDescription("/x/noext"), "");
  // Cut to the description's 20 bytes on a character boundary.
  EXPECT_EQ(ProposedDescription(QString::fromUtf8("/x/가나다라마바사아자차카.doc")),
            QString::fromUtf8("가나다라마바사아자차"));
}

class DocumentFiles : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QString folder() const { return dir_.path() + "/DOCRUN"; }
  QString picked(const QString& name) const { return dir_.path() + "/pick/" + name; }
};

TEST_F(DocumentFiles, TwoOwnersOfTheSameNameKeepTheirOwnFiles) {
  Write(picked("견적서.xls"), "first");
  Attached a = Attach(folder(), "홍길동", picked("견적서.xls"), "", {});
  ASSERT_TRUE(a.ok) << a.message.toStdString();
  EXPECT_EQ(a.fileName, "홍길동_견적서.xls");
  EXPECT_EQ(a.description, "견적서");

  Write(picked("견적서.xls"), "second");
  Attached b = Attach(folder(), "홍길동", picked("견적서.xls"), "", {});
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.fileName, "홍길동_견적서(2).xls");
  EXPECT_EQ(Read(folder() + "/홍길동_견적서.xls"), "first");
  EXPECT_EQ(Read(folder() + "/홍길동_견적서(2).xls"), "second");

  // A new version attached to the slot that holds the name replaces it.
  Write(picked("견적서.xls"), "third");
  Attached c = Attach(folder(), "홍길동", picked("견적서.xls"), "홍길동_견적서.xls", {});
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.fileName, "홍길동_견적서.xls");
  EXPECT_EQ(Read(folder() + "/홍길동_견적서.xls"), "third");

  // Another slot of the same owner holding the name is not overwritten.
  Attached d = Attach(folder(), "홍길동", picked("견적서.xls"), "", {"홍길동_견적서.xls", "홍길동_견적서(2).xls"});
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.fileName, "홍길동_견적서(3).xls");
}

TEST_F(DocumentFiles, ReattachingAStoredFileKeepsItsName) {
  Write(folder() + "/ShopAB_report.xls", "kept");
  const Attached a = Attach(folder(), "Shop A/B", folder() + "/ShopAB_report.xls", "", {});
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.fileName, "ShopAB_report.xls");
  EXPECT_EQ(Read(folder() + "/ShopAB_report.xls"), "kept");
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);
}

TEST_F(DocumentFiles, ANewVersionThatDoesNotFitTheDiskSaysSoAndKeepsTheOldOne) {
  // The slot's document is replaced by a larger version on a disk with one
  // page left, then on a full one.
  Write(folder() + "/홍길동_견적서.xls", QByteArray(3000, 'o'));
  Write(picked("견적서.xls"), QByteArray(6000, 'n'));
  for (const qint64 room : {qint64(4096), qint64(0)}) {
    Attached a;
    {
      const FullDisk full(folder(), room);
      a = Attach(folder(), "홍길동", picked("견적서.xls"), "홍길동_견적서.xls", {});
    }
    EXPECT_FALSE(a.ok);
    EXPECT_TRUE(a.message.contains("디스크 공간이 부족합니다")) << a.message.toStdString();
    EXPECT_EQ(Read(folder() + "/홍길동_견적서.xls"), QByteArray(3000, 'o'));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).join(" | ").toStdString(), "홍길동_견적서.xls");
  }
}

TEST_F(DocumentFiles, RefusesWhatCannotBeStored) {
  const Attached missing = Attach(folder(), "김", picked("없음.xls"), "", {});
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.message.isEmpty());

  const QString longName = QString(60, QChar(0xAC00)) + ".xls";  // 124 bytes and a prefix
  Write(picked(longName), "x");
  const Attached tooLong = Attach(folder(), "김", picked(longName), "", {});
  EXPECT_FALSE(tooLong.ok);
  EXPECT_TRUE(tooLong.message.contains("너무 깁니다")) << tooLong.message.toStdString();
  EXPECT_FALSE(QDir(folder()).exists() && !QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST(DocumentFolder, StoredProposedAndDefault) {
  TempDataFolder data;
  // Nothing stored: the window uses the data folder's DOCRUN, the settings
  // dialog proposes DOCRUN beside the data folder.
  EXPECT_EQ(QDir::cleanPath(Folder(data.data())), QDir::cleanPath(data.data() + "/DOCRUN"));
  EXPECT_EQ(QDir::cleanPath(SettingsFolder(data.data())), QDir::cleanPath(data.program().path() + "DOCRUN"));
  EXPECT_EQ(ProposedFolder("//SERVER/VORNIK/DATA"), "//SERVER/VORNIK/DOCRUN");
  EXPECT_EQ(ProposedFolder("//SERVER/DATA/"), "//SERVER/DOCRUN");
  EXPECT_EQ(ProposedFolder("//SERVER"), "//SERVER/DOCRUN");
  EXPECT_TRUE(IsNetworkFolder("//SERVER/DATA"));
  EXPECT_FALSE(IsNetworkFolder(data.data()));

  IniFile ini(SettingsFile());
  ASSERT_TRUE(ini.writeString("SLDOC", "PATH", "_"));
  EXPECT_EQ(QDir::cleanPath(Folder(data.data())), QDir::cleanPath(data.data() + "/DOCRUN"));
  QString error;
  ASSERT_TRUE(WriteFolder("  /srv/docs/  ", &error)) << error.toStdString();
  EXPECT_EQ(Folder(data.data()), "/srv/docs/");
  EXPECT_EQ(SettingsFolder(data.data()), "/srv/docs/");
}

TEST(DocumentTable, SlotsAreSavedCompactedAndCounted) {
  TempDataFolder data;
  Dataset t;
  ASSERT_TRUE(Open(data.data(), t).ok);
  const QString owner = "M      1234";
  const QString other = "C      1234";
  Slots entries(kSlots);
  entries[1] = {"견적", "김_견적.xls"};
  entries[3] = {"설명만", ""};  // no file: dropped
  entries[4] = {"", "김_계약.hwp"};
  int count = -1;
  ASSERT_TRUE(Save(t, owner, entries, &count).ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Count(t, owner), 2);
  EXPECT_EQ(Count(t, other), 0);
  EXPECT_EQ(t.text("SLDOC11"), "견적");
  EXPECT_EQ(t.text("SLDOC12"), "김_견적.xls");
  EXPECT_EQ(t.text("SLDOC21"), "");
  EXPECT_EQ(t.text("SLDOC22"), "김_계약.hwp");
  EXPECT_EQ(t.text("SLDOC32"), "");

  // Saving again rewrites the same record; fewer documents blank the rest.
  Slots one(kSlots);
  one[8] = {"마지막", "김_끝.txt"};
  ASSERT_TRUE(Save(t, owner, one, &count).ok);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(Save(t, other, entries).ok);
  Slots back;
  ASSERT_TRUE(Load(t, owner, &back).ok);
  EXPECT_EQ(back[0].fileName, "김_끝.txt");
  EXPECT_EQ(back[0].description, "마지막");
  EXPECT_EQ(back[1].fileName, "");
  EXPECT_EQ(t.recordCount(), 2u);
  ASSERT_TRUE(Load(t, "M       123", &back).ok);  // a number that is a prefix of no key
  EXPECT_EQ(back.size(), kSlots);
  for (const Slot& s : back) EXPECT_TRUE(s.fileName.isEmpty());
}

// Documents attached on two PCs that together pass the slots are refused,
// and the record keeps what the other PC saved.
TEST(DocumentTable, MoreDocumentsThanSlotsAfterAMergeAreRefused) {
  TempDataFolder data;
  Dataset mine, theirs;
  ASSERT_TRUE(Open(data.data(), mine).ok);
  ASSERT_TRUE(Open(data.data(), theirs).ok);
  const QString owner = "M      1234";
  Slots loaded;
  for (int i = 0; i < kSlots - 1; ++i) loaded.append({QString(), QStringLiteral("김_%1.txt").arg(i)});
  ASSERT_TRUE(Save(mine, owner, loaded).ok);
  Slots other = loaded;
  other.append(Slot{"다른 PC", "김_다른.txt"});
  ASSERT_TRUE(Save(theirs, owner, other, nullptr, &loaded).ok);
  Slots here = loaded;
  here.append(Slot{"이 PC", "김_이.txt"});
  const DbResult r = Save(mine, owner, here, nullptr, &loaded);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains("10개")) << r.message.toStdString();
  Slots back;
  ASSERT_TRUE(Load(mine, owner, &back).ok);
  EXPECT_EQ(back[kSlots - 1].fileName, "김_다른.txt");
  EXPECT_FALSE(mine.isLocked());
}

}  // namespace
