// The data-folder kit: a complete empty data folder, template files, and a
// first start that never touches a shop's existing data.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../support/EarlierKit.h"
#include "../support/TempDataFolder.h"
#include "../support/TempProgramFolder.h"
#include "dbf/Table.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"

namespace {

// Creates the parent folders and replaces an existing file. The bytes go out as given, so the
// caller chooses the encoding: UTF-8 for kit sources, CP949 for files in a data folder. A failed
// open ends this helper but not the calling test.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty bytes also
// proves that the file exists.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The kit is given a path that does not exist yet and has to create the folder itself. Tables,
// subfolders and the customer memo file must be there afterwards, while indexes are left to the
// openers.
TEST(DataKit, LaysOutEveryTableAndFolderOfAFreshDataFolder) {
  QTemporaryDir dir;
  QStringList made;
  DbResult r = xMakeDataFolder(dir.filePath(QStringLiteral("DATA")), QString(), &made);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  const QDir data(dir.filePath(QStringLiteral("DATA")));
  for (const char* table : {"ANM.DBF", "ANS.DBF", "PTG.DBF", "SLEVENT.DBF", "SLWITH.DBF", "SLPASS21.DBF", "SLBACK.DBF",
                            "SLFAM.DBF", "SLMS.DBF", "SLREL.DBF", "SLDOC.DBF", "SLCID.DBF", "SLCIDT.DBF", "SLC.DBF",
                            "ASDOC.DBF", "POSTCODE.DBF"})
    EXPECT_TRUE(data.exists(QString::fromLatin1(table))) << table;
  for (const char* folder : {"COIN", "TIME", "MEMO", "IMAGE", "sys", "LOG", "BackUp"})
    EXPECT_TRUE(QFileInfo(data.filePath(QString::fromLatin1(folder))).isDir()) << folder;
  EXPECT_TRUE(data.exists(QStringLiteral("ANM.SMT")));  // the customer table keeps a memo file
  EXPECT_TRUE(data.entryList({QStringLiteral("*.NSX")}).isEmpty());  // the openers make the indexes
  EXPECT_FALSE(data.exists(QStringLiteral("ZIPCODE.DBF")));
  EXPECT_TRUE(made.contains(QStringLiteral("ANM.DBF")));
  // The users table is protected by its password.
  std::unique_ptr<dbf::Table> t;
  // These options carry no password, so the open has to fail, and with the encryption status
  // rather than some other error.
  dbf::OpenOptions plain;
  EXPECT_EQ(dbf::Table::Open(QFile::encodeName(data.filePath(QStringLiteral("SLPASS21.DBF"))).toStdString(), plain, &t)
                .code(),
            dbf::Status::Code::kEncrypted);
}

// Damages a complete folder in two ways, a deleted table and a folder name in another case, and
// expects just the table to be reported as made. The saved customer shows that the tables already
// there were not laid out again.
TEST(DataKit, RunningAgainOnlyAddsWhatIsMissing) {
  TempDataFolder folder;
  {
    // The block ends this dataset's life before the kit runs over the same folder.
    Dataset ds;
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(QStringLiteral("SLM01"), QStringLiteral("단골 손님")).ok);
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
  }
  folder.removeDataFile(QStringLiteral("SLMS.DBF"));
  ASSERT_TRUE(QFile::rename(folder.dataFile(QStringLiteral("sys")), folder.dataFile(QStringLiteral("SYS"))));
  QStringList made;
  ASSERT_TRUE(xMakeDataFolder(folder.data(), QString(), &made).ok);
  // The whole list is compared, not just searched for one name, so reporting a table that was
  // already there would fail here too.
  EXPECT_EQ(made, QStringList{QStringLiteral("SLMS.DBF")});
  Dataset ds;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds, false, false).ok);
  ASSERT_TRUE(ds.first().ok);
  EXPECT_EQ(ds.text(QStringLiteral("SLM01")), QStringLiteral("단골 손님"));
}

// A folder of an earlier kit is not left half-fitted: running the kit on it
// brings every earlier table to its whole layout by the system check's rule.
TEST(DataKit, RunningOnAFolderOfAnEarlierKitFitsItsTablesKeepingTheirRecords) {
  TempDataFolder folder;
  // Puts the older, narrower set of tables in place, so the kit meets files that exist but lack
  // part of their present layout.
  earlier_kit::LayOutEarlierTables(folder.data());
  QStringList made;
  const DbResult r = xMakeDataFolder(folder.data(), QString(), &made);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  // Three things must hold for each earlier table: it is reported in the made list although it
  // already existed, none of its values is missing after the fitting, and a file of the same name
  // lies in BackUp.
  for (const TableLayout& old : earlier_kit::EarlierLayouts()) {
    SCOPED_TRACE(old.fileName.toStdString());
    EXPECT_TRUE(made.contains(old.fileName));
    EXPECT_EQ(earlier_kit::MissingValues(folder.data(), old), std::vector<std::string>());
    EXPECT_TRUE(QFileInfo::exists(folder.dataFile(QStringLiteral("BackUp/") + old.fileName)));
  }
  Dataset ds;
  EXPECT_TRUE(OpenSLLSTTable(xDataPath(), ds, true, false).ok);
}

// Text templates are UTF-8 in the kit and CP949 in the data folder; binary files are copied byte
// for byte. A file the shop already has wins over the template even when its name differs in case,
// as anprt#r0.txt does from ANPRT#R0.TXT. README.md at the top of the kit is not copied.
TEST(DataKit, CopiesTemplateFilesConvertingTextToCp949AndKeepsExistingOnes) {
  QTemporaryDir kit, dir;
  const QString text = QStringLiteral("고객명 : .SLM01\r\n");
  Write(kit.filePath(QStringLiteral("sys/ANPRT#R0.TXT")), text.toUtf8());
  Write(kit.filePath(QStringLiteral("LOG/SLCOM.INI")), QStringLiteral("[SET]\r\nName=상호\r\n").toUtf8());
  // The first three bytes are valid UTF-8 for "가", so a conversion applied to this file by mistake
  // would change them. The length is passed because the data contains a zero byte, where a plain
  // string would end.
  Write(kit.filePath(QStringLiteral("IMAGE/logo.bin")), QByteArray("\xEA\xB0\x80\x00\xFF", 5));
  Write(kit.filePath(QStringLiteral("README.md")), "notes");
  const QString data = dir.filePath(QStringLiteral("DATA"));
  Write(data + QStringLiteral("/SYS/KEEP.TXT"), "mine");
  Write(data + QStringLiteral("/sys/anprt#r0.txt"), "shop's own");
  ASSERT_TRUE(xMakeDataFolder(data, kit.path()).ok);
  EXPECT_EQ(Read(data + QStringLiteral("/sys/anprt#r0.txt")), QByteArray("shop's own"));
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/README.md")));
  EXPECT_EQ(Read(data + QStringLiteral("/LOG/SLCOM.INI")), Cp949::Encode(QStringLiteral("[SET]\r\nName=상호\r\n")));
  EXPECT_EQ(Read(data + QStringLiteral("/IMAGE/logo.bin")), QByteArray("\xEA\xB0\x80\x00\xFF", 5));
  EXPECT_EQ(Read(data + QStringLiteral("/SYS/KEEP.TXT")), QByteArray("mine"));
  // A fresh folder gets the template converted.
  QTemporaryDir fresh;
  // The folder above kept the shop's own ANPRT#R0, so the conversion of that template can be seen
  // only in a folder without one.
  ASSERT_TRUE(xMakeDataFolder(fresh.filePath(QStringLiteral("D")), kit.path()).ok);
  EXPECT_EQ(Read(fresh.filePath(QStringLiteral("D/sys/ANPRT#R0.TXT"))), Cp949::Encode(text));
}

// The first start must create DATA and also record it in the settings, so that xDataPath() leads
// there and the openers work at once.
TEST(DataKit, FirstStartMakesTheDataFolderAndNamesIt) {
  TempProgramFolder program;
  QString note;
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), QString(), &note).ok);
  EXPECT_TRUE(QFileInfo::exists(program.file(QStringLiteral("DATA/ANM.DBF"))));
  // Canonical paths are compared because the same folder can be spelled in different ways. The
  // check before has shown that DATA exists; for a missing folder canonicalPath() would be empty.
  EXPECT_EQ(QDir(xDataPath()).canonicalPath(), QDir(program.file(QStringLiteral("DATA"))).canonicalPath());
  Dataset ds;
  EXPECT_TRUE(OpenCustomerTable(xDataPath(), ds, true, false).ok);
  ds.close();
  // A second start changes nothing.
  const QByteArray ini = program.read(QStringLiteral("LOG/SLUSER.INI"));
  // Running xMakeDataFolder would put this table back, as the test of running again shows. That it
  // stays away after the second start proves that a start does not lay out tables in a folder that
  // is already set up.
  QFile::remove(program.file(QStringLiteral("DATA/SLMS.DBF")));
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), QString(), &note).ok);
  EXPECT_FALSE(note.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("DATA/SLMS.DBF"))));
  EXPECT_EQ(program.read(QStringLiteral("LOG/SLUSER.INI")), ini);
}

// Goes through the registered layouts instead of a fixed list, so a table added there is covered
// without a change here. Each layout's home decides where its file is expected: ZIPCODE or DATA.
TEST(DataKit, FirstStartLaysOutTheAddressDataInTheProgramFolder) {
  TempProgramFolder program;
  QStringList made;
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), QString()).ok);
  for (const TableLayout& t : TableLayouts()) {
    if (t.home == TableHome::kProgramZipcode)
      EXPECT_TRUE(program.exists(QStringLiteral("ZIPCODE/") + t.fileName)) << t.fileName.toStdString();
    else if (t.home == TableHome::kData && t.inKit)
      EXPECT_TRUE(program.exists(QStringLiteral("DATA/") + t.fileName)) << t.fileName.toStdString();
  }
  // With the road-name data in place the lot-number table is taken from
  // beside it; every address table opens through its opener.
  EXPECT_TRUE(program.exists(QStringLiteral("ZIPCODE/POSTCODE.DBF")));
  Dataset ds;
  for (TableOpener opener : {&OpenZIPCODETable, &OpenPOSTCODETable}) {
    // The opener is given the data folder, yet the file it opens must lie in ZIPCODE beside it.
    // The path check is needed because xMakeDataFolder puts a POSTCODE.DBF in a data folder as
    // well, and opening that one would succeed too.
    const DbResult r = opener(xDataPath(), ds, false, false);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(ds.filePath().contains(QStringLiteral("/ZIPCODE/"))) << ds.filePath().toStdString();
    ds.close();
  }
  // Unlike the two openers above, this one serves many tables: it reads the wanted name from the
  // dataset and takes the program folder, not the data folder.
  ds.setTableName(QStringLiteral("ZIPJJ.DBF"));
  EXPECT_TRUE(OpenZipProvinceTable(program.path(), ds, false, false).ok);
  ds.close();
  // Running again makes nothing new.
  ASSERT_TRUE(xMakeAddressFolder(program.path(), &made).ok);
  EXPECT_TRUE(made.isEmpty()) << made.join(' ').toStdString();
}

// A second PC names the shared data folder before its first start: its
// program folder still gets the address tables, and the shared tables are
// not touched.
TEST(DataKit, ASecondPcGetsItsOwnAddressFolder) {
  TempProgramFolder first;
  ASSERT_TRUE(xPrepareProgramFolder(first.path(), QString()).ok);
  const QString shared = first.file(QStringLiteral("DATA"));
  TempProgramFolder second;
  // The settings have to name the shared folder before the first start; otherwise the start would
  // create a DATA folder of its own, as it does for a fresh program folder.
  second.write(QStringLiteral("LOG/SLUSER.INI"), QStringLiteral("[SERVER]\nServerName=%1\n").arg(shared));
  // Taken after the first PC's start has finished writing and before the second PC's start, so a
  // later time can come only from the second.
  const QDateTime before = QFileInfo(shared + QStringLiteral("/ANM.DBF")).lastModified();
  QString note;
  ASSERT_TRUE(xPrepareProgramFolder(second.path(), QString(), &note).ok) << note.toStdString();
  for (const TableLayout& t : TableLayouts())
    if (t.home == TableHome::kProgramZipcode)
      EXPECT_TRUE(second.exists(QStringLiteral("ZIPCODE/") + t.fileName)) << t.fileName.toStdString();
  // Each thing done is a sentence of its own line.
  EXPECT_EQ(note, QStringLiteral("자료 폴더가 이미 설정되어 있습니다: %1\n주소 자료 폴더(ZIPCODE)를 만들었습니다.").arg(shared));
  EXPECT_FALSE(second.exists(QStringLiteral("DATA")));
  EXPECT_EQ(QFileInfo(shared + QStringLiteral("/ANM.DBF")).lastModified(), before);
  // The next start finds everything in place.
  ASSERT_TRUE(xPrepareProgramFolder(second.path(), QString(), &note).ok);
  // The note reports what a start did; with the address folder complete, its sentence must not
  // appear again.
  EXPECT_FALSE(note.contains(QStringLiteral("ZIPCODE"))) << note.toStdString();
}

// Three separate signs of an existing installation, each tried alone in its own program folder.
// Any one of them is enough to keep the start from laying out data.
TEST(DataKit, FirstStartLeavesAnInstallationWithDataAlone) {
  {
    TempProgramFolder program;  // tables in the program folder itself
    // The content is not a valid table and the name is in lower case: the presence of the file
    // decides, whatever its case, not whether it can be opened.
    program.write(QStringLiteral("anm.dbf"), QStringLiteral("x"));
    ASSERT_TRUE(xPrepareProgramFolder(program.path(), QString()).ok);
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("DATA"))));
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("LOG/SLUSER.INI"))));
  }
  {
    TempProgramFolder program;  // a data folder named in the settings
    // The named folder is not created by the test. The entry in the settings is enough, so a
    // shared drive that is not reachable at the moment does not lead to a new, empty DATA folder.
    program.write(QStringLiteral("LOG/SLUSER.INI"), QStringLiteral("[SERVER]\nServerName=D:\\VORNIK\\DATA\n"));
    ASSERT_TRUE(xPrepareProgramFolder(program.path(), QString()).ok);
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("DATA"))));
  }
  {
    TempProgramFolder program;  // a DATA folder already there
    // Lower case again, and empty: a start must neither overlook this folder nor fill it with
    // tables.
    QDir().mkpath(program.file(QStringLiteral("data")));
    ASSERT_TRUE(xPrepareProgramFolder(program.path(), QString()).ok);
    EXPECT_TRUE(QDir(program.file(QStringLiteral("data"))).isEmpty());
  }
}

// Templates are treated differently from tables: a start adds missing ones to an existing data
// folder but leaves the shop's copies as they are. Here SLPRT#T5 is new, while SLPRT#51 is already
// there under another spelling.
TEST(DataKit, AnEarlierDataFolderGetsTheTemplatesShippedSinceAndKeepsTheShopsOwn) {
  QTemporaryDir kit;
  Write(kit.filePath(QStringLiteral("sys/SLPRT#T5.TXT")), QStringLiteral("거래명세서\r\n").toUtf8());
  Write(kit.filePath(QStringLiteral("sys/SLPRT#51.txt")), "kit's own");
  TempProgramFolder program;
  QDir().mkpath(program.file(QStringLiteral("DATA/sys")));
  program.write(QStringLiteral("DATA/sys/slprt#51.TXT"), QStringLiteral("shop's own"));
  // Read back from disk, so the later comparison does not depend on the encoding in which the
  // helper wrote the text.
  const QByteArray before = program.read(QStringLiteral("DATA/sys/slprt#51.TXT"));
  QString note;
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), kit.path(), &note).ok) << note.toStdString();
  EXPECT_EQ(program.read(QStringLiteral("DATA/sys/SLPRT#T5.TXT")), Cp949::Encode(QStringLiteral("거래명세서\r\n")));
  EXPECT_EQ(program.read(QStringLiteral("DATA/sys/slprt#51.TXT")), before);
  // On a file system that tells upper from lower case, a second file beside the shop's own would
  // show here.
  EXPECT_FALSE(program.exists(QStringLiteral("DATA/sys/SLPRT#51.txt")));
  EXPECT_FALSE(program.exists(QStringLiteral("DATA/ANM.DBF")));  // the tables stay the shop's business
  // The count covers the one file added; the template that was kept is not counted.
  EXPECT_TRUE(note.contains(QStringLiteral("1개"))) << note.toStdString();
}

// A shipped file can be replaced when its digest shows that the shop never edited it.
// SUPERSEDED.txt in the kit lists a template's path and the SHA-256 of an earlier version; a copy
// that matches gets the present text, and any other content is taken as the shop's own.
TEST(DataKit, AnUnchangedCopyOfASupersededTemplateIsMendedAndAChangedOneStays) {
  QTemporaryDir kit;
  const QString old = QStringLiteral("옛 양식\r\n");
  // The digest is of the CP949 bytes, as the file lies in a data folder, not of the UTF-8 source
  // in the kit. A digest of the UTF-8 text would not match the copies in the shops.
  const QByteArray oldDigest = QCryptographicHash::hash(Cp949::Encode(old), QCryptographicHash::Sha256).toHex();
  Write(kit.filePath(QStringLiteral("sys/SLPRT#56.TXT")), QStringLiteral("새 양식\r\n").toUtf8());
  Write(kit.filePath(QStringLiteral("sys/SLPRT#L1.TXT")), QStringLiteral("새 접수증\r\n").toUtf8());
  Write(kit.filePath(QStringLiteral("SUPERSEDED.txt")),
        "# earlier versions\nsys/SLPRT#56.TXT " + oldDigest + "\nsys/SLPRT#L1.TXT " + oldDigest + "\n");
  TempProgramFolder program;
  QDir().mkpath(program.file(QStringLiteral("DATA/sys")));
  Write(program.file(QStringLiteral("DATA/sys/slprt#56.txt")), Cp949::Encode(old));  // as shipped
  // One extra character changes the digest, so this file stays although its template is listed
  // too.
  Write(program.file(QStringLiteral("DATA/sys/SLPRT#L1.TXT")), Cp949::Encode(old + QStringLiteral("x")));  // changed
  QString note;
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), kit.path(), &note).ok) << note.toStdString();
  // The new text goes into the file under the shop's spelling of the name, again in CP949,
  // although kit and list write the name in upper case.
  EXPECT_EQ(program.read(QStringLiteral("DATA/sys/slprt#56.txt")), Cp949::Encode(QStringLiteral("새 양식\r\n")));
  EXPECT_FALSE(program.exists(QStringLiteral("DATA/sys/SLPRT#56.TXT")));  // mended in its place
  EXPECT_EQ(program.read(QStringLiteral("DATA/sys/SLPRT#L1.TXT")), Cp949::Encode(old + QStringLiteral("x")));
  EXPECT_FALSE(program.exists(QStringLiteral("DATA/SUPERSEDED.txt")));
}

// The company directory forms as the kit wrote them first (the title at
// column 41): a data folder holding them untouched gets today's forms from
// the shipped kit, one the shop edited keeps its own.
TEST(DataKit, TheDirectoryFormsAnEarlierKitWroteAreMendedInAnEarlierFolder) {
  // Runs on the shipped kit itself, so its real list of superseded digests is tested along with
  // the code.
  const QString kit = QStringLiteral(ORVANE_SOURCE_DIR "/data/kit");
  for (const char* name : {"SLprt#C0.txt", "SLprt#C1.txt", "SLprt#C2.txt"}) {
    SCOPED_TRACE(name);
    const QString current = QString::fromUtf8(Read(kit + QStringLiteral("/sys/") + QLatin1String(name)));
    // ".TITLE" and 78 blanks make a first line of 84 characters, the length that the replacements
    // below rely on.
    ASSERT_TRUE(current.startsWith(QStringLiteral(".TITLE") + QString(78, ' ') + QStringLiteral("\r\n")));
    QString earlier = current;
    // Again 84 characters, 40 blanks, the 6 of ".TITLE" and 38 blanks, so nothing after the first
    // line moves. The rest comes from today's form, which means the rebuilt text matches the
    // listed digest only while the two versions differ in this line alone.
    earlier.replace(0, 84, QString(40, ' ') + QStringLiteral(".TITLE") + QString(38, ' '));
    TempProgramFolder program;
    Write(program.file(QStringLiteral("DATA/sys/") + QLatin1String(name)), Cp949::Encode(earlier));
    QString note;
    ASSERT_TRUE(xPrepareProgramFolder(program.path(), kit, &note).ok) << note.toStdString();
    EXPECT_EQ(program.read(QStringLiteral("DATA/sys/") + QLatin1String(name)), Cp949::Encode(current));
  }
  // A copy the shop changed stays.
  TempProgramFolder program;
  QString changed = QString::fromUtf8(Read(kit + QStringLiteral("/sys/SLprt#C0.txt")));
  changed.replace(0, 84, QString(40, ' ') + QStringLiteral(".TITLE") + QString(38, ' '));
  // A single empty line at the end is enough to make it the shop's own version.
  changed += QStringLiteral("\r\n");
  Write(program.file(QStringLiteral("DATA/sys/SLprt#C0.txt")), Cp949::Encode(changed));
  QString note;
  ASSERT_TRUE(xPrepareProgramFolder(program.path(), kit, &note).ok) << note.toStdString();
  EXPECT_EQ(program.read(QStringLiteral("DATA/sys/SLprt#C0.txt")), Cp949::Encode(changed));
}

// The reports that print a template from its line 1 leave line 0 unprinted:
// the shipped templates of those reports give that line the form's name,
// never a placeholder or a line meant for the paper.
TEST(DataKit, TemplatesPrintedFromLineOneNameTheirFormOnLineZero) {
  const char* const named[] = {"SLPRT#56.TXT", "SLPRT#L1.TXT", "SLPRT#F1.txt", "SLPRT#F2.txt",
                               "SLPRT#32.txt", "SLPRT#T4.TXT", "SLPRT#T5.TXT"};
  for (const char* name : named) {
    QFile f(QStringLiteral(ORVANE_SOURCE_DIR "/data/kit/sys/") + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QString first = QString::fromUtf8(f.readLine()).trimmed();
    // Compares with the name up to the dot, ignoring case: for SLPRT#56.TXT the line must begin
    // with "SLPRT#56".
    EXPECT_TRUE(first.startsWith(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0), Qt::CaseInsensitive))
        << name << ": " << first.toStdString();
    // A placeholder is a dot, a letter, then a letter or digit, as in ".SLM01"; a number such as
    // "1.25" does not match. A file name with its extension would, since ".TX" fits the pattern,
    // so the line has to name the form without ".TXT".
    EXPECT_FALSE(first.contains(QRegularExpression(QStringLiteral("\\.[A-Za-z][A-Za-z0-9]"))))
        << name << ": " << first.toStdString();
  }
}

}  // namespace
