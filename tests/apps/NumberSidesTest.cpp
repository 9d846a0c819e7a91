// What lies under a number when its record leaves for good: the system
// check's general check sets aside, into the data folder's BackUp folder,
// what a pack takes away (the records deleted since with everything kept
// under their numbers, and what lay under a number no record held), the
// delete-all takes the memo pads, pictures and documents along with the
// tables, and a restore of an older backup sets aside the files of records
// the archive does not bring back. Afterwards the next customer or company
// at such a number, proposed or typed, is shown none of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "../library/support/TempDataFolder.h"
#include "../support/NumberSidesFixture.h"
#include "companies/data/CompanySides.h"
#include "companies/data/CompanyTables.h"
#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerDeletion.h"
#include "customers/logic/CustomerRecall.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"
#include "shell/admin/SystemCheck.h"
#include "shell/backup/BackupText.h"
#include "shell/backup/RestoreEngine.h"
#include "tools/documents/OwnerDocuments.h"

namespace {

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

class NumberSidesTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2026, 12, 15), QTime(15, 30))); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  QString data() const { return folder_.data(); }
  const NumberOwner& customers() const { return Customers::Registers(); }
  const NumberOwner& companies() const { return Companies::Registers(); }

  void AddRecord(TableOpener opener, int number, const QString& name) {
    Dataset ds;
    ASSERT_TRUE(opener(data(), ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText("SLM05", Number(number)).ok);
    ASSERT_TRUE(ds.setText("SLM01", name).ok);
    ASSERT_TRUE(ds.unlockRecord().ok && ds.commit().ok);
  }
  // The customer window's deletion (visits and family marked deleted, the
  // deletion note written, everything else left for the recall).
  void DeleteCustomer(int number) {
    Dataset anm, events;
    ASSERT_TRUE(OpenCustomerTable(data(), anm, true, false).ok);
    ASSERT_TRUE(OpenSLEVENTTable(data(), events, true, false).ok);
    bool found = false;
    ASSERT_TRUE(anm.setOrder("SLM05").ok);
    ASSERT_TRUE(anm.seekExact(Number(number), &found).ok && found);
    const DbResult r = CustomerDeletion::Delete(anm, events, data(), 2026);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
  }
  void DeleteCompany(int number) {
    Dataset slc;
    ASSERT_TRUE(OpenSLCTable(data(), slc, true, false).ok);
    bool found = false;
    ASSERT_TRUE(slc.seekExact(Number(number), &found).ok && found);
    ASSERT_TRUE(slc.deleteRecord().ok);
  }
  // A document of the owner's document list, with its file in the
  // document folder.
  QString AddDocument(const FollowerSide& documents, int number, const QString& file) {
    Dataset ds;
    EXPECT_TRUE(documents.opener(data(), ds, true, false).ok);
    bool found = false;
    EXPECT_TRUE(ds.seekExact(documents.Key(Number(number)), &found).ok && found);
    EXPECT_TRUE(ds.lockRecord().ok);
    EXPECT_TRUE(ds.setText("SLDOC12", file).ok);
    EXPECT_TRUE(ds.unlockRecord().ok && ds.commit().ok);
    const QString path = QDir(OwnerDocuments::Folder(data())).filePath(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("처방전");
    return path;
  }
  SystemCheck Check() {
    SystemCheck check;
    check.setDataFolder(data());
    check.RegisterTable("ANM.DBF/SMT", &OpenCustomerTable);
    check.RegisterTable("ANS.DBF", &OpenVisitTable);
    check.RegisterTable("PTG.DBF", &OpenPTGTable);
    check.RegisterOwner(&customers());
    check.RegisterOwner(&companies());
    return check;
  }
  QString NextCustomer() {
    Dataset anm;
    EXPECT_TRUE(OpenCustomerTable(data(), anm, false, false).ok);
    QString n;
    EXPECT_TRUE(Customers::NextNumber(anm, &n).ok);
    return n;
  }
  QString NextCompany() {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(data(), slc, false, false).ok);
    QString n;
    EXPECT_TRUE(Companies::NextNumber(slc, &n).ok);
    return n;
  }
  // Files of a folder tree, relative to it.
  static QStringList Tree(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
  }
  // The live and deleted rows of a copy table, by the key field.
  static QStringList Keys(const QString& path, const char* field) {
    Dataset ds;
    ds.setFolder(QFileInfo(path).absolutePath());
    ds.setTableName(QFileInfo(path).fileName());
    DatasetOpen how;
    how.index = false;
    how.readOnly = true;
    EXPECT_TRUE(ds.open(how).ok) << path.toStdString();
    ds.setShowDeleted(true);
    QStringList keys;
    for (ds.first(); !ds.eof(); ds.next())
      keys << ds.raw(field).trimmed() + (ds.deleted() ? QStringLiteral(" (삭제)") : QString());
    return keys;
  }

  TempDataFolder folder_;
};

// 노홍철 (3, the highest) deleted and the check run: the new customer the
// window proposes gets 3 and is shown nothing of his; what he had, what
// lay under 5 (no customer) and what the deleted company 부산광학 (1) had
// are in the BackUp folder the summary names, the live ones keep theirs.
TEST_F(NumberSidesTest, TheGeneralCheckSetsAsideWhatLeavesWithThePack) {
  for (int n : {1, 2, 3}) AddRecord(&OpenCustomerTable, n, QStringLiteral("고객%1").arg(n));
  AddRecord(&OpenSLCTable, 1, QStringLiteral("부산광학"));
  AddRecord(&OpenSLCTable, 2, QStringLiteral("서울광학"));
  for (int n : {1, 3, 5}) numbersides::Plant(customers(), data(), Number(n), QStringLiteral("고객%1의 것").arg(n));
  for (int n : {1, 2}) numbersides::Plant(companies(), data(), Number(n), QStringLiteral("업체%1의 것").arg(n));
  const QString prescription = AddDocument(customers().sides[4], 3, QStringLiteral("노홍철_처방전.txt"));
  const QStringList everything = numbersides::Lies(customers(), data(), Number(1));
  ASSERT_EQ(everything.size(), numbersides::Things(customers()));
  DeleteCustomer(3);
  DeleteCompany(1);

  SystemCheck check = Check();
  EXPECT_TRUE(check.RebuildIndexes()) << check.Problems().join("|").toStdString();

  const QString aside = xAsideFolder(data(), "20261215-153000");
  EXPECT_EQ(QDir::cleanPath(check.SetAside().folder), QDir::cleanPath(aside));
  EXPECT_TRUE(check.SetAside().Summary().contains("고객번호 2개, 업체번호 1개")) << check.SetAside().Summary().toStdString();
  EXPECT_TRUE(check.SetAside().Summary().contains(QDir::toNativeSeparators(QDir::cleanPath(aside))));
  for (int n : {3, 5}) EXPECT_EQ(numbersides::Lies(customers(), data(), Number(n)), QStringList()) << n;
  EXPECT_EQ(numbersides::Lies(customers(), data(), Number(1)), everything);
  EXPECT_EQ(numbersides::Lies(companies(), data(), Number(1)), QStringList());
  EXPECT_EQ(numbersides::Lies(companies(), data(), Number(2)).size(), numbersides::Things(companies()));
  EXPECT_FALSE(QFile::exists(prescription));

  // Named by number in the list; the rows in tables of their own names (the
  // deleted record and its visit marked deleted as they were), the files
  // beside them.
  QFile list(aside + "/LIST.TXT");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(Cp949::Decode(list.readAll()), "고객번호 3 고객3\r\n고객번호 5\r\n업체번호 1 부산광학\r\n");
  EXPECT_EQ(Keys(aside + "/ANM/ANM.DBF", "SLM05"), QStringList({"3 (삭제)"}));
  EXPECT_EQ(Keys(aside + "/ANM/ANS.DBF", "ANS01"), QStringList({"3 (삭제)", "5"}));
  EXPECT_EQ(Keys(aside + "/ANM/SLCIDT.DBF", "CIDSERI"), QStringList({"3", "5"}));
  EXPECT_EQ(Keys(aside + "/SLC/SLLST.DBF", "SLLST01"), QStringList({"1C"}));
  const QStringList files = Tree(aside);
  for (const char* f : {"ANM/ANM-3.TXT", "ANM/MP3.OLE", "ANM/ANM-5.TXT", "ANM/MP5.OLE", "ANM/DOC-3/노홍철_처방전.txt",
                        "SLC/SLC-1.TXT", "SLC/MC1.OLE", "SLC/ASDOC.DBF"})
    EXPECT_TRUE(files.contains(QString::fromUtf8(f))) << f << " in " << files.join(" ").toStdString();

  // The next customer and company at the numbers that came free.
  EXPECT_EQ(NextCustomer(), Number(3));
  EXPECT_EQ(NextCompany(), Number(3));
  const CustomerRecall::Outcome recall =
      CustomerRecall::Recall(data(), {Number(3), QStringLiteral("ANM"), QString(), QString()}, 2026);
  EXPECT_FALSE(recall.ok);
  EXPECT_EQ(recall.message, CustomerRecall::NotFoundText());

  // A second check finds nothing more to set aside.
  SystemCheck again = Check();
  EXPECT_TRUE(again.RebuildIndexes());
  EXPECT_TRUE(again.SetAside().folder.isEmpty());
}

// Another window has the company table open: the companies' data stay where
// they are (the table could not be packed after a copy), the problem is
// named as a table in use, and the summary speaks of the customers only.
TEST_F(NumberSidesTest, AMasterTableInUseLeavesItsOwnersDataWhereTheyAre) {
  AddRecord(&OpenCustomerTable, 1, QStringLiteral("김철수"));
  AddRecord(&OpenSLCTable, 1, QStringLiteral("부산광학"));
  numbersides::Plant(customers(), data(), Number(1), QStringLiteral("김철수의 것"));
  numbersides::Plant(companies(), data(), Number(1), QStringLiteral("부산광학의 것"));
  DeleteCustomer(1);
  DeleteCompany(1);
  const QStringList company = numbersides::Lies(companies(), data(), Number(1));
  Dataset open;
  ASSERT_TRUE(OpenSLCTable(data(), open, false, false).ok);
  SystemCheck check = Check();
  EXPECT_FALSE(check.RebuildIndexes());
  EXPECT_TRUE(check.Problems().contains("따로보관 : SLC.DBF (사용중)")) << check.Problems().join("|").toStdString();
  EXPECT_EQ(numbersides::Lies(companies(), data(), Number(1)), company);
  EXPECT_EQ(numbersides::Lies(customers(), data(), Number(1)), QStringList());
  EXPECT_TRUE(check.SetAside().Summary().contains("(고객번호 1개)")) << check.SetAside().Summary().toStdString();
}

// "입력된 모든 자료를 삭제하여 초기상태로 만듭니다": the memo pads, pictures
// and documents go with the tables; other files of those folders stay.
TEST_F(NumberSidesTest, TheDeleteAllTakesTheMemoPadsPicturesAndDocumentsAlong) {
  AddRecord(&OpenCustomerTable, 1, QStringLiteral("김철수"));
  AddRecord(&OpenSLCTable, 1, QStringLiteral("부산광학"));
  numbersides::Plant(customers(), data(), Number(1), QStringLiteral("김철수 비밀 메모"));
  numbersides::Plant(customers(), data(), Number(9), QStringLiteral("남은 것"));
  numbersides::Plant(companies(), data(), Number(1), QStringLiteral("부산광학의 것"));
  const QString document = AddDocument(customers().sides[4], 1, QStringLiteral("김철수_처방전.txt"));
  QFile other(data() + "/IMAGE/SLIMAGE.INI");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  SystemCheck check = Check();
  EXPECT_TRUE(check.DeleteAllData()) << check.Problems().join("|").toStdString();
  for (int n : {1, 9}) EXPECT_EQ(numbersides::Lies(customers(), data(), Number(n)), QStringList()) << n;
  EXPECT_EQ(numbersides::Lies(companies(), data(), Number(1)), QStringList());
  EXPECT_FALSE(QFile::exists(document));
  EXPECT_EQ(Tree(data() + "/MEMO"), QStringList());
  EXPECT_EQ(Tree(data() + "/IMAGE"), QStringList({"SLIMAGE.INI"}));
  EXPECT_EQ(NextCustomer(), Number(1));
}

// An older backup restored: the memo pad and picture of a customer added
// after it are set aside, and the next new customer, at that number, is
// shown neither; a deleted customer the backup brings back keeps its own
// for the recall.
TEST_F(NumberSidesTest, ARestoredOlderBackupSetsAsideTheFilesOfRecordsItDoesNotBringBack) {
  for (int n : {1, 2}) AddRecord(&OpenCustomerTable, n, QStringLiteral("고객%1").arg(n));
  numbersides::Plant(customers(), data(), Number(2), QStringLiteral("고객2의 것"));
  DeleteCustomer(2);
  QList<backup::ArchiveSource> sources;
  for (const QString& f : Tree(data()))
    if (!f.endsWith(".NSX", Qt::CaseInsensitive)) sources.append({data() + QLatin1Char('/') + f, f});
  QTemporaryDir archives;
  const QString archive = archives.filePath("BACKUP.ZIP");
  ASSERT_TRUE(backup::WriteArchive(archive, sources, QByteArray(backup::kArchivePassword)).ok);

  AddRecord(&OpenCustomerTable, 3, QStringLiteral("이영희"));
  numbersides::Plant(customers(), data(), Number(3), QStringLiteral("녹내장 진단, 처방 -4.25"));

  backup::ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive).ok);
  const backup::RestoreResult restored = restorer.restoreInto(data());
  ASSERT_EQ(restored.kind, backup::RestoreResult::Kind::kRestored) << restored.message.toStdString();
  restorer.close();
  EXPECT_EQ(numbersides::Lies(customers(), data(), Number(3)), QStringList({"메모", "그림"}));

  const QString told = xSetAsideAfterRestore({&customers(), &companies()}, data());
  EXPECT_TRUE(told.contains("고객번호 1개")) << told.toStdString();
  EXPECT_EQ(numbersides::Lies(customers(), data(), Number(3)), QStringList());
  EXPECT_EQ(NextCustomer(), Number(3));
  const QStringList files = Tree(xAsideFolder(data(), "20261215-153000"));
  EXPECT_TRUE(files.contains("ANM/ANM-3.TXT") && files.contains("ANM/MP3.OLE")) << files.join(" ").toStdString();
  // The deleted customer 2 came back with the archive: its things stay.
  EXPECT_EQ(numbersides::Lies(customers(), data(), Number(2)).size(), numbersides::Things(customers()) - 3);
}

}  // namespace
