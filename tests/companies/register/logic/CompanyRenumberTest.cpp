// Renumbering a company: every side record and both files follow it, a
// company without files renumbers cleanly, a number under which side
// records still lie is refused before anything is written, and a move
// stopped part-way is completed by ResumePending, leaving no company split
// between two numbers, also when the program is killed, or the power is
// cut, in the middle of a batch of an automatic run: the next open of each
// table finds it whole, its index agreeing with its records, without any
// check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include "../../../support/NumberSidesFixture.h"
#include "../../support/CompanyFixture.h"
#include "companies/data/CompanyTables.h"
#include "companies/register/logic/CompanyRenumber.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Openers.h"
#include "library/renumber/RenumberJournal.h"
#include "library/renumber/TLibProcChange.h"
#include "library/ui/Message.h"

namespace {

using CompanyFixture::Number;
using Companies::OwnerForm;
using Companies::OwnerKey;

// Ledger, details, employees, serial ranges, related persons, documents.
struct SideRows {
  int ledger = 0, details = 0, employees = 0, serials = 0, related = 0, documents = 0;
  bool operator==(const SideRows&) const = default;
};

void PrintTo(const SideRows& s, std::ostream* os) {
  *os << "{" << s.ledger << ", " << s.details << ", " << s.employees << ", " << s.serials << ", " << s.related << ", "
      << s.documents << "}";
}

class CompanyRenumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CompanyFixture::AddCompanies(data(), {1, 2, 3});
    const QString two = Number(2);
    for (int i = 0; i < 2; ++i) Append(&OpenSLLSTTable, {{"SLLST01", OwnerKey(OwnerForm::kNumberKind, two)}});
    Append(&OpenSLCOMTable, {{"SLCOM01", OwnerKey(OwnerForm::kNumberKind, two)}});
    for (int i = 0; i < 3; ++i) Append(&OpenSLCMEMTable, {{"SLCMEM06", two}});
    for (int i = 0; i < 2; ++i) Append(&OpenSLMODELTable, {{"SLMODEL07", two}, {"SLMODEL03", QString::number(i)}});
    Append(&OpenSLRELTable, {{"SLREL01", OwnerKey(OwnerForm::kNumberKind, two)}});
    Append(&OpenSLDOCTable, {{"SLDOC01", OwnerKey(OwnerForm::kKindNumber, two)}});
    // Company 3's rows stay where they are.
    Append(&OpenSLLSTTable, {{"SLLST01", OwnerKey(OwnerForm::kNumberKind, Number(3))}});
    WriteFile(Companies::MemoPath(data(), two), "메모");
    WriteFile(Companies::PicturePath(data(), two), "picture");
  }

  // The data folder (or the copy a test goes on with).
  QString data() const { return copy_.isEmpty() ? folder_.data() : copy_; }

  void Append(TableOpener opener, const QList<QPair<QString, QString>>& fields) {
    Dataset ds;
    ASSERT_TRUE(opener(data(), ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    for (const auto& [field, value] : fields) ASSERT_TRUE(ds.setText(field, value).ok) << field.toStdString();
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
  }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  int Count(TableOpener opener, const QString& field, const QString& key) const {
    Dataset ds;
    EXPECT_TRUE(opener(data(), ds, false, false).ok);
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next())
      if (ds.raw(field).trimmed() == key.trimmed()) ++n;
    return n;
  }
  SideRows Rows(int number) const {
    const QString no = Number(number);
    const QString kind = OwnerKey(OwnerForm::kNumberKind, no);
    return {Count(&OpenSLLSTTable, "SLLST01", kind),     Count(&OpenSLCOMTable, "SLCOM01", kind),
            Count(&OpenSLCMEMTable, "SLCMEM06", no),     Count(&OpenSLMODELTable, "SLMODEL07", no),
            Count(&OpenSLRELTable, "SLREL01", kind),     Count(&OpenSLDOCTable, "SLDOC01", OwnerKey(OwnerForm::kKindNumber, no))};
  }
  int Companies(int number) const { return Count(&OpenSLCTable, "SLM05", Number(number)); }
  bool Files(int number) const {
    return QFile::exists(Companies::MemoPath(data(), Number(number))) &&
           QFile::exists(Companies::PicturePath(data(), Number(number)));
  }
  int Pending() const { return RenumberJournal(data()).Pending("SLC.DBF").size(); }
  // Companies 4..last with a ledger entry and an employee each: with 1..3,
  // one batch renumbers them all to 1001.. (AskAll).
  void AddCompaniesUpTo(int last) {
    for (int n = 4; n <= last; ++n) {
      CompanyFixture::AddCompanies(data(), {n});
      Append(&OpenSLLSTTable, {{"SLLST01", OwnerKey(OwnerForm::kNumberKind, Number(n))}});
      Append(&OpenSLCMEMTable, {{"SLCMEM06", Number(n)}});
    }
  }
  // Every company 1..last under 1000 + its number, with all its rows.
  void ExpectAllRenumbered(int last) const {
    for (int n = 1; n <= last; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(Companies(n), 0);
      EXPECT_EQ(Companies(1000 + n), 1);
      EXPECT_EQ(Rows(n), SideRows{});
    }
    EXPECT_EQ(Rows(1002), (SideRows{2, 1, 3, 2, 1, 1}));
    EXPECT_EQ(Rows(1003).ledger, 1);
    for (int n = 4; n <= last; ++n) EXPECT_EQ(Rows(1000 + n), (SideRows{1, 0, 1, 0, 0, 0})) << n;
    EXPECT_TRUE(Files(1002));
  }
  // Every tag of the tables renumbering writes holds exactly the keys of
  // the table's records.
  void ExpectIndexesAgreeWithRecords() const {
    for (TableOpener opener : {&OpenSLCTable, &OpenSLEVENTTable, &OpenSLLSTTable, &OpenSLCOMTable, &OpenSLCMEMTable,
                               &OpenSLMODELTable, &OpenSLRELTable, &OpenSLDOCTable}) {
      Dataset ds;
      const DbResult opened = opener(data(), ds, false, false);
      ASSERT_TRUE(opened.ok) << opened.message.toStdString() << " " << opened.detail.toStdString();
      dbf::Table* table = ds.table();
      dbf::NsxIndex& index = dbf::NsxIndexSet::Of(*table)->index();
      for (int tag = 0; tag < index.TagCount(); ++tag) {
        SCOPED_TRACE(table->path() + " " + index.Tag(tag).name);
        dbf::KeyList expected;
        ASSERT_TRUE(
            index.CollectKeys(tag, [table](const dbf::RecordVisitor& v) { return table->ScanRecords(v); }, &expected)
                .ok());
        dbf::CheckReport report;
        ASSERT_TRUE(dbf::CheckTag(index, tag, &expected, &report).ok());
        EXPECT_TRUE(report.ok()) << report.problems.front();
      }
    }
  }
  // What the next showing of the register does: the moves it completed.
  int Resume() const {
    int resumed = 0;
    Dataset slc, events;
    EXPECT_TRUE(OpenSLCTable(data(), slc, false, false).ok);
    EXPECT_TRUE(OpenSLEVENTTable(data(), events, false, false).ok);
    const DbResult r = xResumeCompanyRenumbering(data(), slc, events, &resumed);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return resumed;
  }

  struct Register {
    Dataset slc, events;
    CompanyNumberFollowers followers;
    TLibProcChange change;
    Register(const QString& folder, int number) : followers(folder) {
      EXPECT_TRUE(OpenSLCTable(folder, slc, false, false).ok);
      EXPECT_TRUE(OpenSLEVENTTable(folder, events, false, false).ok);
      EXPECT_TRUE(followers.Open().ok);
      SetUpCompanyRenumber(change, followers, slc, events, folder);
      bool found = false;
      EXPECT_TRUE(slc.seekExact(Number(number), &found).ok && found);
    }
    // F3 from the company on, to 1001 onwards.
    void ChangeAllFrom1001() {
      change.AskAll = [](const QString&, QString* first) {
        *first = QStringLiteral("1001");
        return true;
      };
      change.ChangeAll();
    }
    void ChangeTo(int to) {
      change.AskOne = [to](NumberChangeAnswer* a) {
        a->newNumber = Number(to);
        return true;
      };
      change.ChangeOne();
    }
  };

  TempDataFolder folder_{200};
  QString copy_;
  MessageCapture messages_;
};

TEST_F(CompanyRenumberTest, EverySideRecordAndBothFilesFollowTheNumber) {
  {
    Register reg(data(), 2);
    reg.ChangeTo(50);
    EXPECT_EQ(reg.slc.raw("SLM05"), Number(50));
  }
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Companies(2), 0);
  EXPECT_EQ(Companies(50), 1);
  EXPECT_EQ(Rows(2), SideRows{});
  EXPECT_EQ(Rows(50), (SideRows{2, 1, 3, 2, 1, 1}));
  EXPECT_FALSE(QFile::exists(Companies::MemoPath(data(), Number(2))));
  EXPECT_FALSE(QFile::exists(Companies::PicturePath(data(), Number(2))));
  EXPECT_TRUE(Files(50));
  EXPECT_EQ(Rows(3).ledger, 1);
  EXPECT_EQ(Pending(), 0);
}

TEST_F(CompanyRenumberTest, ACompanyWithoutSideRecordsOrFilesRenumbersCleanly) {
  {
    Register reg(data(), 1);
    reg.ChangeTo(70);
  }
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Companies(70), 1);
  EXPECT_EQ(Companies(1), 0);
  EXPECT_EQ(Rows(2), (SideRows{2, 1, 3, 2, 1, 1}));  // another company's rows stay
}

TEST_F(CompanyRenumberTest, ANumberUnderWhichSideRecordsRemainIsRefused) {
  // A deleted company 60 left its employees behind.
  Append(&OpenSLCMEMTable, {{"SLCMEM06", Number(60)}});
  {
    Register reg(data(), 2);
    reg.ChangeTo(60);
    EXPECT_EQ(reg.slc.raw("SLM05"), Number(2));
  }
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("SLCMEM.DBF")) << messages_.texts()[0].toStdString();
  EXPECT_EQ(Companies(2), 1);
  EXPECT_EQ(Rows(2), (SideRows{2, 1, 3, 2, 1, 1}));
  EXPECT_EQ(Rows(60).employees, 1);
  EXPECT_EQ(Pending(), 0);
}

// A company's registration record and the shop's records that refer to it
// (calls, a cash receipt, an electronic tax document) follow it: the company
// renumbered onto its old number next shows none of them, and a paper
// buyer that happens to carry that number stays where it is.
TEST_F(CompanyRenumberTest, RegistrationAndTheShopsRecordsFollowTheCompanyThroughTwoRenumberings) {
  const struct {
    TableOpener opener;
    const char* field;
    const char* kindField;
  } refs[] = {{&OpenASDOCTable, "ASDOC01", "ASDOC35"},
              {&OpenSLCIDTTable, "CIDSERI", "CIDMODE"},
              {&OpenSLCIDTable, "CIDSERI", "CIDMODE"},
              {&OpenSLECASHTable, "SLEC14", "SLEC16"},
              {&OpenSLTAXTable, "SLTAX03", "SLTAX22"}};
  for (const auto& ref : refs) Append(ref.opener, {{ref.field, Number(2)}, {ref.kindField, "C"}});
  Append(&OpenASDOCTable, {{"ASDOC01", Number(2)}, {"ASDOC03", "정안경재료"}});  // a paper buyer
  {
    Register reg(data(), 2);
    reg.ChangeTo(7);
  }
  {
    Register reg(data(), 3);
    reg.ChangeTo(2);
  }
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
  for (const auto& ref : refs) {
    EXPECT_EQ(numbersides::Held(ref.opener, data(), ref.field, Number(7), ref.kindField, "C"), 1) << ref.field;
    EXPECT_EQ(numbersides::Held(ref.opener, data(), ref.field, Number(2), ref.kindField, "C"), 0) << ref.field;
  }
  EXPECT_EQ(Count(&OpenASDOCTable, "ASDOC01", Number(2)), 1);  // the buyer
  EXPECT_EQ(Rows(7), (SideRows{2, 1, 3, 2, 1, 1}));
}

TEST_F(CompanyRenumberTest, AMoveStoppedPartWayIsCompletedByResumePending) {
  {
    Register reg(data(), 2);
    // The third side-record write fails: the ledger has moved, the rest not.
    reg.followers.BeforeWrite = [](const QString&, int write) {
      return write == 3 ? DbResult::Fail(QStringLiteral("디스크 오류")) : DbResult::Ok();
    };
    reg.ChangeTo(50);
  }
  EXPECT_GE(messages_.count(), 1);
  EXPECT_EQ(Pending(), 1);
  EXPECT_EQ(Rows(50).ledger, 2);
  EXPECT_EQ(Rows(2).details, 1);

  const int resumed = Resume();
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(Companies(2), 0);
  EXPECT_EQ(Companies(50), 1);
  EXPECT_EQ(Rows(2), SideRows{});
  EXPECT_EQ(Rows(50), (SideRows{2, 1, 3, 2, 1, 1}));
  EXPECT_TRUE(Files(50));
}

TEST_F(CompanyRenumberTest, AnAutomaticRunKilledInTheMiddleOfABatchIsFinishedByTheNextShowing) {
  const int last = 30;
  AddCompaniesUpTo(last);
  const pid_t child = ::fork();
  if (child == 0) {
    Register reg(data(), 1);
    reg.followers.BeforeWrite = [](const QString&, int write) {
      if (write == 25) ::kill(::getpid(), SIGKILL);
      return DbResult::Ok();
    };
    reg.ChangeAllFrom1001();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Killed part-way: the next open takes the batch's writes back whole (no
  // company half moved, no file moved), and the batch is pending.
  EXPECT_EQ(Companies(1), 1);
  EXPECT_EQ(Companies(1001), 0);
  EXPECT_EQ(Rows(2), (SideRows{2, 1, 3, 2, 1, 1}));
  EXPECT_TRUE(Files(2));
  EXPECT_EQ(Pending(), last);
  ExpectIndexesAgreeWithRecords();

  const int resumed = Resume();
  EXPECT_EQ(resumed, last);
  EXPECT_EQ(Pending(), 0);
  ExpectAllRenumbered(last);
  ExpectIndexesAgreeWithRecords();
}

TEST_F(CompanyRenumberTest, APowerCutInTheMiddleOfABatchLeavesTablesTheNextOpenMakesWhole) {
  // The disk after a power cut holds what was synced, and of the rest any
  // part. A batch writes its records without syncs and no index page until
  // its end; what its indexes get meanwhile (their journals, their busy
  // marks) is synced before the first record of their table. Here the
  // company table's writes reached the disk and no other table's since the
  // batch's first side record write: the batch is half in one table, in
  // none of the others, and in no index.
  const int last = 30;
  AddCompaniesUpTo(last);
  QTemporaryDir cut;
  ASSERT_TRUE(cut.isValid());
  QHash<QString, QByteArray> atFirst;  // by path under the data folder
  const QDir from(data());
  const auto kept = [](const QString& name) {  // as it stands at the cut
    return name.endsWith(".NSX", Qt::CaseInsensitive) || name.endsWith(".NSJ", Qt::CaseInsensitive) ||
           name.startsWith("SLC.", Qt::CaseInsensitive);
  };
  {
    Register reg(data(), 1);
    reg.followers.BeforeWrite = [&](const QString&, int write) {
      if (write != 1 && write != 25) return DbResult::Ok();
      for (QDirIterator it(data(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = from.relativeFilePath(path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        if (write == 1) {
          if (!kept(name)) atFirst.insert(name, file.readAll());
          continue;
        }
        const QString to = QDir(cut.path()).filePath(name);
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile out(to);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(atFirst.contains(name) ? atFirst.value(name) : file.readAll());
      }
      return DbResult::Ok();
    };
    reg.ChangeAllFrom1001();
  }
  ExpectAllRenumbered(last);  // the run itself went on to its end

  // The next program on the disk the power cut left.
  copy_ = cut.path();
  ExpectIndexesAgreeWithRecords();
  EXPECT_EQ(Companies(1), 1);  // the batch taken back whole
  EXPECT_EQ(Companies(1001), 0);
  EXPECT_EQ(Rows(2), (SideRows{2, 1, 3, 2, 1, 1}));
  EXPECT_EQ(Pending(), last);
  EXPECT_EQ(Resume(), last);
  EXPECT_EQ(Pending(), 0);
  ExpectAllRenumbered(last);
  ExpectIndexesAgreeWithRecords();
}

}  // namespace
