// Table openers: tags and default orders, the rebuild rule, the commit
// level rule, missing, damaged and busy index files, and the folders of the
// address tables.
#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <functional>
#include <thread>

#include "../support/TempDataFolder.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"
#include "platform/Paths.h"

namespace {

// "NAME" for a tag on its own field, "NAME:KEY" otherwise, ":D" descending.
QStringList TagsOf(Dataset& ds) {
  // Tags are numbered from 1, so the loop includes tagCount() itself. The result keeps the index's
  // own tag order, which lets a test check creation order by comparing whole lists.
  QStringList out;
  for (int t = 1; t <= ds.tagCount(); ++t) {
    const dbf::TagInfo info = ds.indexSet()->Tag(t);
    QString s = QString::fromStdString(info.name);
    // The key is added only where it differs from the name: tag SLC41 keyed on SLM64 gives
    // "SLC41:SLM64", while SLM05 keyed on itself stays "SLM05".
    if (info.keyExpr != info.name) s += QLatin1Char(':') + QString::fromStdString(info.keyExpr);
    // The mark goes last, after any key: ANM15 gives "ANM15:D", and SLBACK01 gives
    // "SLBACK01:SLBACK01+SLBACK02:D".
    if (info.descending) s += QStringLiteral(":D");
    out << s;
  }
  return out;
}

// One row for each table opened with an index. Both OpenerRules tests run on every row, so a new
// indexed table needs just a new row.
struct OpenerCase {
  const char* file;
  TableOpener open;
  QStringList tags;    // in creation order
  // Compared with orderName(), so it holds the bare tag name without key or ":D": "ANS01" here,
  // although the same tag stands as "ANS01:ANS01+ANS02" in tags.
  const char* order;   // default order's tag
  // False means that an index already there stays as it is even when the caller asks for a
  // rebuild.
  bool rebuild;        // honours the rebuild flag
};

// GoogleTest prints a parameter through this operator. Without it a failing row would be shown as
// raw bytes instead of its file name.
std::ostream& operator<<(std::ostream& os, const OpenerCase& c) { return os << c.file; }

// Creation order, not sorted: SLM00 comes last. Sorting this list would break the comparison with
// TagsOf.
const QStringList kSlm = {"SLM01", "SLM02", "SLM04", "SLM05", "SLM06", "SLM07", "SLM08", "SLM09", "SLM17",
                          "SLM19", "SLM20", "SLM21", "SLM24", "SLM31", "SLM65", "SLM66", "SLM67", "SLM00"};
// Shared by the SLCIDT.DBF and SLCID.DBF rows, which must carry the same tags.
const QStringList kCallLog = {"CIDDATE:CIDDATE+CIDTIME", "CIDSERI:CIDSERI+CIDDATE+CIDTIME", "CIDSNUM"};

// The rows copy kSlm and kCallLog while static objects are being initialized. Within one source
// file that happens in order of definition, so both lists must stay above this array.
const OpenerCase kOpeners[] = {
    {"SLEVENT.DBF", OpenSLEVENTTable, {"SLEVENT01", "SLEVENT05"}, "SLEVENT01", false},
    {"ANM.DBF", OpenCustomerTable,
     {"SLM05", "SLM07", "SLM04", "SLM01", "ANM15:D", "ANM14:D", "SLM65", "SLM66"}, "SLM05", false},
    {"ANS.DBF", OpenVisitTable,
     {"ANS01:ANS01+ANS02", "ANS02", "ANS04", "ANS17:ANS17+ANS02", "ANS60:ANS60+ANS01"}, "ANS01", false},
    {"PTG.DBF", OpenPTGTable, {"PTG01"}, "PTG01", false},
    {"SLC.DBF", OpenSLCTable,
     {"SLM01", "SLM04", "SLM05", "SLC06", "SLM07", "SLM17", "SLM21", "SLM31", "SLC41:SLM64", "SLM65", "SLM66"},
     "SLM05", true},
    {"SLM.DBF", OpenSLMTable, kSlm, "SLM01", true},
    {"SLCMEM.DBF", OpenSLCMEMTable, {"SLCMEM05:SLCMEM05+SLCMEM01", "SLCMEM06"}, "SLCMEM05", false},
    {"SLLST.DBF", OpenSLLSTTable,
     {"SLLST01:SLLST01+SLLST02+SLLST08", "SLLST02:SLLST02+SLLST08", "SLLST03:SLLST03+SLLST09+SLLST01+SLLST02+SLLST08"},
     "SLLST01", true},
    {"SLCOM.DBF", OpenSLCOMTable, {"SLCOM01"}, "SLCOM01", true},
    {"ASDOC.DBF", OpenASDOCTable, {"ASDOC01:ASDOC01+ASDOC35", "ASDOC03"}, "ASDOC01", true},
    {"ASDOCLST.DBF", OpenASDOCLSTTable, {"LST01:LST01+LST02", "LST02:LST02+LST10+LST11+LST12"}, "LST01", false},
    {"SLMS.DBF", OpenSLMSTable,
     {"SLMS00", "SLMS02", "SLMS06", "SLMS04", "SLMS08", "SLDM12", "SLDM05", "SLMS02M", "SLMS01:SLMS01+SLMS04+SLMS07"},
     "SLMS00", false},
    {"SLFAM.DBF", OpenSLFAMTable, {"SLFAM01:SLFAM01+SLFAM02"}, "SLFAM01", true},
    {"SLSMS.DBF", OpenSLSMSTable, {"SMSGRP:SMSGRP+SMSMSG"}, "SMSGRP", false},
    {"SLMAIL.DBF", OpenSLMAILTable, {"MAILGRP:MAILGRP+MAILMSG"}, "MAILGRP", false},
    {"SLTAX.DBF", OpenSLTAXTable,
     {"SLTAX01", "SLTAX02", "SLTAX03", "SLTAX04:SLTAX04+SLTAX02+SLTAX03", "SLTAX05", "SLTAX29"}, "SLTAX01", false},
    {"SLTAXB.DBF", OpenSLTAXBTable, {"SLTAXB01:SLTAXB01+SLTAXB02"}, "SLTAXB01", false},
    {"SLECASH.DBF", OpenSLECASHTable, {"SLEC18", "SLEC01", "SLEC04", "SLEC65"}, "SLEC18", false},
    {"SLFRONT.DBF", OpenSLFRONTTable,
     {"SLFRONT01:SLFRONT01+SLFRONT02+SLFRONT03", "SLFRONT03:SLFRONT03+SLFRONT01+SLFRONT02", "SLFRONT10", "SLFRONT04",
      "SLFRONT09:SLFRONT09+SLFRONT07+SLFRONT08", "SLFRONT77"},
     "SLFRONT01", false},
    {"SLMODEL.DBF", OpenSLMODELTable,
     {"SLMODEL01", "SLMODEL03", "SLMODEL04:SLMODEL04+SLMODEL01", "SLMODEL05:SLMODEL05+SLMODEL01",
      "SLMODEL06:SLMODEL06+SLMODEL01", "SLMODEL09", "SLMODEL07:SLMODEL07+SLMODEL03", "SLMODEL66"},
     "SLMODEL01", false},
    {"SLREL.DBF", OpenSLRELTable, {"SLREL01"}, "SLREL01", false},
    {"SLDOC.DBF", OpenSLDOCTable, {"SLDOC01"}, "SLDOC01", false},
    {"SLCIDT.DBF", OpenSLCIDTTable, kCallLog, "CIDDATE", false},
    {"SLCID.DBF", OpenSLCIDTable, kCallLog, "CIDDATE", false},
    {"SLBACK.DBF", OpenSLBACKTable, {"SLBACK01:SLBACK01+SLBACK02:D"}, "SLBACK01", false},
};

// GoogleTest builds a new fixture for each test and row, so every case gets its own data folder
// and never meets an index made by another case.
class OpenerRules : public ::testing::TestWithParam<OpenerCase> {
 protected:
  TempDataFolder folder_;
};

TEST_P(OpenerRules, MakesTheMissingIndexWithEveryTagInOrderAndSelectsTheDefaultOrder) {
  const OpenerCase& c = GetParam();
  // Cuts the four characters of ".DBF": "SLEVENT.DBF" becomes "SLEVENT", and the index looked for
  // is "SLEVENT.NSX".
  const QString base = QString::fromLatin1(c.file).chopped(4);
  // The folder must start without the index, otherwise the checks below would prove nothing about
  // how the opener makes one.
  ASSERT_FALSE(folder_.dataExists(base + QStringLiteral(".NSX")));
  Dataset ds;
  // The last two arguments are the commit and the rebuild flag. Rebuild is off, so the index can
  // only be made because it is missing.
  DbResult r = c.open(xDataPath(), ds, false, false);
  ASSERT_TRUE(r.ok) << r.message.toStdString() << " / " << r.detail.toStdString();
  EXPECT_TRUE(folder_.dataExists(base + QStringLiteral(".NSX")));
  // Comparing the whole list catches a missing, extra or moved tag as well as a changed key or
  // direction.
  EXPECT_EQ(TagsOf(ds), c.tags);
  EXPECT_EQ(ds.orderName(), QString::fromLatin1(c.order));
  // Even when the opener has just made the index, the caller must get the table shared, so that
  // other users can open it too.
  EXPECT_FALSE(ds.exclusive());
}

TEST_P(OpenerRules, RebuildFlagRecreatesTheIndexOnlyWhereHonoured) {
  const OpenerCase& c = GetParam();
  // This is the path of the table, not of the index: xCreateIndexFile is given the .DBF name.
  const QString path = folder_.dataFile(QString::fromLatin1(c.file));
  // An index holding only the first tag: a rebuild brings all tags back.
  ASSERT_TRUE(xCreateIndexFile(path, {FindTableLayout(QString::fromLatin1(c.file))->tags.front()}).ok);
  Dataset ds;
  ASSERT_TRUE(c.open(xDataPath(), ds, false, true).ok);
  // SLC.DBF honours the flag and goes from 1 tag to 11. ANM.DBF ignores it and keeps the single
  // tag written above.
  EXPECT_EQ(ds.tagCount(), c.rebuild ? static_cast<int>(c.tags.size()) : 1);
}

// The file name without its extension becomes the end of the test name. GoogleTest allows only
// letters, digits and underscores there and wants each name once, so the dot has to go and no file
// may be listed twice.
INSTANTIATE_TEST_SUITE_P(EveryIndexedTable, OpenerRules, ::testing::ValuesIn(kOpeners),
                         [](const auto& info) { return QString::fromLatin1(info.param.file).chopped(4).toStdString(); });

TEST(Openers, TablesWithoutIndexOpenInRecordOrder) {
  TempDataFolder folder;
  for (TableOpener open : {OpenSLWITHTable, OpenSLCOMTTable, OpenSLPASS21Table}) {
    Dataset ds;
    DbResult r = open(xDataPath(), ds, true, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Order 0 is record order, with no tag selected.
    EXPECT_EQ(ds.order(), 0);
    EXPECT_EQ(ds.tagCount(), 0);
  }
}

TEST(Openers, UsersTableIsReadAndWrittenWithItsPassword) {
  TempDataFolder folder;
  {
    Dataset ds;
    ASSERT_TRUE(OpenSLPASS21Table(xDataPath(), ds, true, false).ok);
    // Nothing set a password on this dataset beforehand, so the opener itself has to supply what
    // the encrypted table needs.
    EXPECT_TRUE(ds.table()->encrypted());
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(QStringLiteral("UserName"), QStringLiteral("전산관리자")).ok);
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
  }
  // The dataset that wrote the record was destroyed at the closing brace above, so the name read
  // below has to come from the file.
  Dataset ds;
  // This time the dataset arrives with a table name and password already set. The opener must
  // still open the table, and the text must still be readable.
  ds.setTableName(QStringLiteral("SLPASS21.DBF"));
  ds.setPassword("90210473");
  ASSERT_TRUE(OpenSLPASS21Table(xDataPath(), ds, false, false).ok);
  ASSERT_TRUE(ds.first().ok);
  // The field was written as "UserName" and is read as "USERNAME": both spellings must reach the
  // same field.
  EXPECT_EQ(ds.text(QStringLiteral("USERNAME")), QStringLiteral("전산관리자"));
}

struct CommitCase {
  const char* autoSave;  // nullptr: key absent
  // Passed to the opener as its commit flag.
  bool commit;
  // What fullCommit() must report once the table is open.
  bool full;
};

class CommitLevel : public ::testing::TestWithParam<CommitCase> {};

// The level is full when the caller asks for it and the setting is anything but the text "0". A
// missing key counts as on, and no setting can make it full when the caller did not ask.
TEST_P(CommitLevel, FullOnlyWhenAskedAndAutoSaveIsNotZero) {
  TempDataFolder folder;
  // A null pointer leaves the key out of the settings altogether, which is a case of its own and
  // differs from storing some value.
  if (GetParam().autoSave) folder.setSetting(QStringLiteral("AutoSaveMode"), QString::fromLatin1(GetParam().autoSave));
  // One table with an index and one without, so the rule is checked for both kinds of opener.
  for (TableOpener open : {OpenCustomerTable, OpenSLWITHTable}) {
    Dataset ds;
    ASSERT_TRUE(open(xDataPath(), ds, GetParam().commit, false).ok);
    EXPECT_EQ(ds.fullCommit(), GetParam().full);
  }
}

// "00" shows that the setting is compared as text: read as a number it would be 0 and switch full
// commits off, yet full is expected. "N" does not switch them off either.
INSTANTIATE_TEST_SUITE_P(AutoSaveMode, CommitLevel,
                         ::testing::Values(CommitCase{nullptr, true, true}, CommitCase{"1", true, true},
                                           CommitCase{"0", true, false}, CommitCase{"0", false, false},
                                           CommitCase{nullptr, false, false}, CommitCase{"00", true, true},
                                           CommitCase{"N", true, true}),
                         [](const ::testing::TestParamInfo<CommitCase>& info) {
                           const CommitCase& c = info.param;
                           // Gives names such as "Key0_Asked" and "NoKey_NotAsked". "Key" is made
                           // a std::string first because two character pointers cannot be added,
                           // and the null pointer never gets as far as the addition.
                           return std::string(c.autoSave ? std::string("Key") + c.autoSave : "NoKey") +
                                  (c.commit ? "_Asked" : "_NotAsked");
                         });

TEST(Openers, ExistingIndexIsUsedAsItIs) {
  TempDataFolder folder;
  const QString path = folder.dataFile(QStringLiteral("ANM.DBF"));
  // Two of the customer table's eight tags, the default order SLM05 among them. If the opener
  // completed or remade the index, TagsOf would list all eight.
  ASSERT_TRUE(xCreateIndexFile(path, {{"SLM05", "SLM05"}, {"SLM01", "SLM01"}}).ok);
  Dataset ds;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds, false, true).ok);  // the customer opener ignores rebuild
  EXPECT_EQ(TagsOf(ds), (QStringList{"SLM05", "SLM01"}));
}

TEST(Openers, DamagedIndexIsReportedByNameAndLeftForTheSystemCheck) {
  TempDataFolder folder;
  QFile f(folder.dataFile(QStringLiteral("ANM.NSX")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A run of one letter is no index, but the file exists, so the opener must treat it as damaged
  // and not as missing.
  f.write(QByteArray(3000, 'x'));
  // Closing writes out the buffered bytes, so the opener and the size check below both see all
  // 3000.
  f.close();
  Dataset ds;
  DbResult r = OpenCustomerTable(xDataPath(), ds, true, false);
  EXPECT_FALSE(r.ok);
  // Damage has its own code, which lets a caller tell it from a missing file (kNotFound).
  EXPECT_EQ(r.code, dbf::Status::Code::kCorruption);
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANM.NSX"))) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("시스템점검")));
  EXPECT_FALSE(ds.isOpen());
  // The size is unchanged, so the opener has neither deleted the damaged file nor put a new index
  // in its place.
  EXPECT_EQ(QFileInfo(folder.dataFile(QStringLiteral("ANM.NSX"))).size(), 3000);
}

TEST(Openers, MissingIndexWhileAnotherHasTheTableOpenFailsAndMakesNothing) {
  TempDataFolder folder;
  Dataset other;
  other.setFolder(xDataPath());
  other.setTableName(QStringLiteral("ANM.DBF"));
  DatasetOpen plain;
  // Opening without the index lets this dataset hold the table while ANM.NSX stays missing.
  plain.index = false;
  ASSERT_TRUE(other.open(plain).ok);
  Dataset ds;
  DbResult r = OpenCustomerTable(xDataPath(), ds, false, false);
  EXPECT_FALSE(r.ok);
  // The message names the table, not the index, because the table being in use is what stands in
  // the way.
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANM.DBF"))) << r.message.toStdString();
  EXPECT_FALSE(folder.dataExists(QStringLiteral("ANM.NSX")));
  other.close();
  // Once the other user has closed the table, the same dataset opens normally: the failed attempt
  // left nothing behind that blocks a second one.
  EXPECT_TRUE(OpenCustomerTable(xDataPath(), ds, false, false).ok);
}

// Two PCs opening a table whose index is missing at the same moment: the
// one that finds the table held while the other makes the index waits for
// the index and for the other to let go of the table.
TEST(Openers, AnotherMakingTheMissingIndexIsWaitedFor) {
  TempDataFolder folder(3000);
  std::unique_ptr<dbf::Table> other;
  dbf::OpenOptions hold;
  // Plays the other PC, which holds the table for itself while it makes the index.
  hold.exclusive = true;
  hold.engine = Dataset::Environment();
  ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(folder.dataFile(QStringLiteral("ANM.DBF"))).toStdString(), hold, &other)
                  .ok());
  // The pause of 100 ms lets the opener below meet a held table with no index. The index then
  // appears, but the table stays held for 200 ms more, so an opener that waited only for the index
  // file would still fail.
  std::thread maker([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(dbf::NsxIndexSet::Create(other.get(), xTagDefs(FindTableLayout(QStringLiteral("ANM.DBF"))->tags)).ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(other->Close().ok());
  });
  Dataset ds;
  const DbResult r = OpenCustomerTable(xDataPath(), ds, false, false);
  // The thread must be joined before the test ends: it uses `other` by reference, and destroying a
  // running std::thread ends the whole program.
  maker.join();
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(ds.orderName(), QStringLiteral("SLM05"));
}

TEST(Openers, RebuildLeavesAnIndexInUseAlone) {
  TempDataFolder folder;
  Dataset first;
  // This first open makes the index and keeps it in use for the rest of the test.
  ASSERT_TRUE(OpenSLLSTTable(xDataPath(), first, false, false).ok);
  Dataset second;
  // SLLST.DBF is one of the tables that honour the rebuild flag, so the opener really tries to
  // replace the index and must give up because the first dataset holds it.
  DbResult r = OpenSLLSTTable(xDataPath(), second, false, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("SLLST.NSX"))) << r.message.toStdString();
  EXPECT_TRUE(folder.dataExists(QStringLiteral("SLLST.NSX")));
  // The first user's index still works.
  bool found = true;
  EXPECT_TRUE(first.seek(QStringLiteral("X"), &found).ok);
}

TEST(Openers, MissingTableIsNamed) {
  TempDataFolder folder;
  folder.removeDataFile(QStringLiteral("ANS.DBF"));
  Dataset ds;
  DbResult r = OpenVisitTable(xDataPath(), ds, false, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.code, dbf::Status::Code::kNotFound);
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANS.DBF"))) << r.message.toStdString();
  // A missing table must not leave a stray index behind.
  EXPECT_FALSE(folder.dataExists(QStringLiteral("ANS.NSX")));
}

TEST(Openers, FindsTablesAndIndexesWhateverTheirCase) {
  TempDataFolder folder;
  ASSERT_TRUE(QFile::rename(folder.dataFile(QStringLiteral("SLREL.DBF")), folder.dataFile(QStringLiteral("slrel.dbf"))));
  Dataset ds;
  ASSERT_TRUE(OpenSLRELTable(xDataPath(), ds, false, false).ok);
  // The new index follows the spelling of the table found on disk, not the upper-case name the
  // opener is known by.
  EXPECT_TRUE(folder.dataExists(QStringLiteral("slrel.nsx")));
}

// A table made with another structure than its layout: `change` edits the
// layout's fields before the table is created in place of the kit's.
void Remake(const TempDataFolder& folder, const QString& file,
            const std::function<void(std::vector<dbf::FieldDesc>*)>& change) {
  const TableLayout* layout = FindTableLayout(file);
  // ASSERT macros return from the function they stand in, which is why this helper has to return
  // void.
  ASSERT_TRUE(layout);
  // The edits go into a copy. The opener later checks the table against the registered layout,
  // which must stay as it was.
  TableLayout other = *layout;
  change(&other.fields);
  QFile::remove(folder.dataFile(file));
  // The memo file belongs to the table just removed and must not be left beside the new one. The
  // result is not checked, because a table without memo fields has no such file.
  QFile::remove(folder.dataFile(other.baseName() + QStringLiteral(".SMT")));
  ASSERT_TRUE(xCreateTable(folder.dataFile(file), other).ok);
}

struct ShortfallCase {
  const char* file;
  TableOpener open;
  std::function<void(std::vector<dbf::FieldDesc>*)> change;
  const char* field;     // named in the message
  const char* says;      // part of the message
};

TEST(Openers, ATableThatFallsShortOfItsLayoutIsNeverOpenedForWriting) {
  // Returns a reference, so a case can change one property, such as the length, or replace the
  // whole field.
  auto field = [](std::vector<dbf::FieldDesc>* f, const char* name) -> dbf::FieldDesc& {
    for (dbf::FieldDesc& d : *f)
      if (d.name == name) return d;
    // ADD_FAILURE marks the test as failed but does not leave the function, so a valid field still
    // has to be returned. The list must not be empty.
    ADD_FAILURE() << name;
    return f->front();
  };
  // Covers a field that is too short, missing, not numeric or not a memo. In the first row SLLST01
  // is cut to 10 and the message must set that against the layout's 11. SLCOMT.DBF has no index,
  // so the check must not depend on one.
  const ShortfallCase cases[] = {
      {"SLLST.DBF", OpenSLLSTTable, [&](auto* f) { field(f, "SLLST01").length = 10; }, "SLLST01", "10자리로 11자리보다"},
      {"SLCIDT.DBF", OpenSLCIDTTable,
       [](auto* f) { std::erase_if(*f, [](const dbf::FieldDesc& d) { return d.name == "CIDNAME"; }); }, "CIDNAME",
       "항목이 없어"},
      {"SLDOC.DBF", OpenSLDOCTable, [&](auto* f) { field(f, "SLDOC02") = CharField("SLDOC02", 2); }, "SLDOC02",
       "숫자 항목이 아니어서"},
      {"SLLST.DBF", OpenSLLSTTable, [&](auto* f) { field(f, "SLLST88") = CharField("SLLST88", 10); }, "SLLST88",
       "메모 항목이 아니어서"},
      {"SLCOMT.DBF", OpenSLCOMTTable, [&](auto* f) { field(f, "SLCOMT13").length = 8; }, "SLCOMT13", "8자리로"},
  };
  for (const ShortfallCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A new folder for every case, because SLLST.DBF appears twice with different faults.
    TempDataFolder folder;
    Remake(folder, QString::fromLatin1(c.file), c.change);
    Dataset ds;
    const DbResult r = c.open(xDataPath(), ds, true, false);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.file)) && r.message.contains(QString::fromLatin1(c.field)) &&
                r.message.contains(QString::fromUtf8(c.says)))
        << r.message.toStdString();
    EXPECT_EQ(r.message.count(QLatin1Char('.')), 2) << "one sentence";  // the file name's dot and the full stop
  }
  // Wider fields and fields the layout does not know are fine.
  TempDataFolder folder;
  // SLLST01 grows from 11 to 20 and OLDNOTE is unknown to the layout. Neither can cut off a value
  // the program writes, so the table opens.
  Remake(folder, QStringLiteral("SLLST.DBF"), [&](auto* f) {
    field(f, "SLLST01").length = 20;
    f->push_back(CharField("OLDNOTE", 30));
  });
  Dataset ds;
  EXPECT_TRUE(OpenSLLSTTable(xDataPath(), ds, true, false).ok);
}

// ---- Address tables ---------------------------------------------------------------------------------

class AddressTables : public ::testing::Test {
 protected:
  // No separator is added, so the program path has to end with one.
  QString zipFolder() { return folder_.program().path() + QStringLiteral("ZIPCODE"); }
  void make(const QString& folder, const QString& file) {
    // mkpath also succeeds when the folder is already there, so a test may call make() more than
    // once.
    QDir().mkpath(folder);
    // The layout pointer is used without a check, so `file` must be a name that FindTableLayout
    // knows.
    ASSERT_TRUE(xCreateTable(folder + QLatin1Char('/') + file, *FindTableLayout(file)).ok);
  }
  TempDataFolder folder_;
};

TEST_F(AddressTables, ZipcodeTableIsAlwaysTheProgramFolders) {
  make(zipFolder(), QStringLiteral("ZIPCODE.DBF"));
  Dataset ds;
  ASSERT_TRUE(OpenZIPCODETable(xDataPath(), ds, false, false).ok);
  // The folder handed in was the data folder, yet the table opened is the one in ZIPCODE under the
  // program folder: this opener does not go by its folder argument.
  EXPECT_EQ(QFileInfo(ds.filePath()).absolutePath(), QFileInfo(zipFolder()).absoluteFilePath());
  EXPECT_EQ(ds.orderName(), QStringLiteral("ZIPCODE"));
}

TEST_F(AddressTables, PostcodeTableFallsBackToTheCallersFolderWithoutZipcodeTable) {
  // POSTCODE.DBF alone in the ZIPCODE folder is not enough. The opener goes by whether ZIPCODE.DBF
  // is there, so the first open takes the table in the caller's folder.
  make(zipFolder(), QStringLiteral("POSTCODE.DBF"));
  Dataset ds;
  ASSERT_TRUE(OpenPOSTCODETable(xDataPath(), ds, false, false).ok);
  EXPECT_EQ(QFileInfo(ds.filePath()).absolutePath(), QFileInfo(folder_.data()).absoluteFilePath());
  // With ZIPCODE.DBF present the same call, on the same dataset, moves to the program's folder.
  make(zipFolder(), QStringLiteral("ZIPCODE.DBF"));
  ASSERT_TRUE(OpenPOSTCODETable(xDataPath(), ds, false, false).ok);
  EXPECT_EQ(QFileInfo(ds.filePath()).absolutePath(), QFileInfo(zipFolder()).absoluteFilePath());
}

TEST_F(AddressTables, ProvinceTableIsIndexedBesideItself) {
  make(zipFolder(), QStringLiteral("ZIPKW.DBF"));
  Dataset ds;
  // The dataset's table name tells this opener which province table is meant, so it has to be set
  // before the call.
  ds.setTableName(QStringLiteral("ZIPKW.DBF"));
  ASSERT_TRUE(OpenZipProvinceTable(Paths::ProgramFolder(), ds, false, false).ok);
  EXPECT_TRUE(QFileInfo::exists(zipFolder() + QStringLiteral("/ZIPKW.NSX")));
  EXPECT_EQ(ds.orderName(), QStringLiteral("ETC"));
  Dataset unknown;
  // ANM.DBF has a layout but is not a province table, so the opener must refuse it.
  unknown.setTableName(QStringLiteral("ANM.DBF"));
  EXPECT_FALSE(OpenZipProvinceTable(Paths::ProgramFolder(), unknown, false, false).ok);
}

}  // namespace
