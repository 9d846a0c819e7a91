// Renumbering a customer: everything that refers to the number follows it,
// the change is logged, a busy record or a file in the way stops it before
// anything is written, and a run that stops half-way (a failed write or a
// process that dies) is completed by the next one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include "../../support/NumberSidesFixture.h"
#include "../support/CustomerFixture.h"
#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerRenumber.h"
#include "library/data/Openers.h"
#include "library/renumber/RenumberJournal.h"
#include "library/renumber/TLibProcChange.h"
#include "library/ui/Message.h"

namespace {

using CustomerFixture::Number;

// Renumbers customers in a temporary data folder and counts, per number, what each table and file
// then holds. A test opens a Register on one customer, answers the question for the new number
// through a callback and lets the change run; the counts come from freshly opened tables. A
// refused change must leave rows, files, event log and journal as they were. An interrupted one
// must stay pending in the journal until xResumeCustomerRenumbering or the next change finishes
// it. SideRows carries the expected counts, so one comparison covers the five side tables.
struct SideRows {
  int visits = 0, anniversaries = 0, family = 0, related = 0, documents = 0;
  bool operator==(const SideRows&) const = default;
};

// GoogleTest finds this function through the namespace of SideRows and uses it to print both sides
// of a failed comparison, so it has to stay in the same namespace as the struct.
void PrintTo(const SideRows& s, std::ostream* os) {
  *os << "{visits " << s.visits << ", anniversaries " << s.anniversaries << ", family " << s.family << ", related "
      << s.related << ", documents " << s.documents << "}";
}

// Customer 2 owns rows in all five side tables, a memo pad and a picture. Customer 20 has rows of
// its own and begins with the same digit, so a match on part of a number would show in its counts.
// Customers 1 and 3 own nothing beside their record.
class CustomerRenumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // The inner block ends the life of both datasets before the helpers below and the tests open
      // the tables for themselves.
      Dataset anm, ans;
      ASSERT_TRUE(OpenCustomerTable(data(), anm, true, false).ok);
      ASSERT_TRUE(OpenVisitTable(data(), ans, true, false).ok);
      for (int n : {1, 2, 3, 20}) {
        CustomerFixture::Person p;
        p.number = n;
        p.name = QStringLiteral("고객%1").arg(n);
        CustomerFixture::AddCustomer(anm, p);
      }
      for (int i = 1; i <= 3; ++i)
        CustomerFixture::AddVisit(ans, Number(2), QStringLiteral("2024.0%1.01").arg(i), 1000 * i, true,
                                  QStringLiteral("24010%1").arg(i));
      CustomerFixture::AddVisit(ans, Number(20), "2024.01.01", 500, true, "2401XX");
    }
    for (int i = 0; i < 2; ++i) {
      // Only the first of the two rows carries the number in SLMS00 as well; the second leaves it
      // blank. After a move two rows are therefore expected under the new owner key, but just one
      // with the new number in SLMS00.
      Append(&OpenSLMSTable, {{"SLMS00", i == 0 ? Number(2) : QString()},
                              {"SLMS01", Customers::OwnerKey(Number(2))},
                              {"SLMS04", i == 0 ? QStringLiteral("생일기념") : QStringLiteral("결혼기념")}});
      Append(&OpenSLFAMTable, {{"SLFAM01", Customers::OwnerKey(Number(2))}, {"SLFAM02", QString::number(i + 1)}});
      Append(&OpenSLRELTable, {{"SLREL01", Number(2)}});
    }
    Append(&OpenSLDOCTable, {{"SLDOC01", Customers::OwnerKey(Number(2))}});
    Append(&OpenSLMSTable, {{"SLMS00", Number(20)}, {"SLMS01", Customers::OwnerKey(Number(20))}, {"SLMS04", "생일기념"}});
    Append(&OpenSLRELTable, {{"SLREL01", Number(20)}});
    WriteFile(Customers::MemoPath(data(), Number(2)), "메모");
    WriteFile(Customers::PicturePath(data(), Number(2)), "picture");
  }

  QString data() const { return folder_.data(); }

  // Adds one row and releases and commits it, because a record still locked would stop the
  // renumbering under test. A failed ASSERT leaves only this helper; the calling test goes on.
  void Append(TableOpener opener, const QList<QPair<QString, QString>>& fields) {
    Dataset ds;
    ASSERT_TRUE(opener(data(), ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    for (const auto& [field, value] : fields) ASSERT_TRUE(ds.setText(field, value).ok) << field.toStdString();
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
  }
  // The folder is created first, since opening a file for writing does not create it. The file
  // closes when the function returns, so the bytes are written out before the test continues.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Opens the table anew on each call, so it sees what was stored and not what a test's own
  // dataset holds. Outer blanks are trimmed on both sides, yet the rest must be equal: 2 does not
  // count 20. Deleted records are not counted, which the tests with deleted customers rely on.
  static int Count(TableOpener opener, const QString& folder, const QString& field, const QString& key) {
    Dataset ds;
    EXPECT_TRUE(opener(folder, ds, false, false).ok);
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next())
      if (ds.raw(field).trimmed() == key.trimmed()) ++n;
    return n;
  }
  // Visits and related persons are found by the plain number, the other three by the owner key.
  // The values fill SideRows by position, so their order must follow its fields.
  SideRows Rows(int number) const {
    const QString no = Number(number), owner = Customers::OwnerKey(no);
    return {Count(&OpenVisitTable, data(), "ANS01", no), Count(&OpenSLMSTable, data(), "SLMS01", owner),
            Count(&OpenSLFAMTable, data(), "SLFAM01", owner), Count(&OpenSLRELTable, data(), "SLREL01", no),
            Count(&OpenSLDOCTable, data(), "SLDOC01", owner)};
  }
  // Bears the same name as the namespace Customers. In front of "::" C++ looks up only namespaces
  // and types, so Customers::MemoPath still reaches the namespace inside this class.
  int Customers(int number) const { return Count(&OpenCustomerTable, data(), "SLM05", Number(number)); }
  bool MemoOf(int number) const { return QFile::exists(Customers::MemoPath(data(), Number(number))); }
  bool PictureOf(int number) const { return QFile::exists(Customers::PicturePath(data(), Number(number))); }
  QStringList Events() const {
    Dataset ev;
    EXPECT_TRUE(OpenSLEVENTTable(data(), ev, false, false).ok);
    // Order 0 reads the log in record order, so the lines come out in the order in which they were
    // written. A line reads like "ONE 변경 2>50": kind, work, old number, new number.
    ev.setOrder(0);
    QStringList lines;
    for (ev.first(); !ev.eof(); ev.next())
      lines << QStringLiteral("%1 %2 %3>%4").arg(ev.text("SLEVENT03"), ev.text("SLEVENT04"), ev.text("SLEVENT05").trimmed(),
                                               ev.text("SLEVENT06").trimmed());
    return lines;
  }
  // Counts the unfinished moves of the customer table that nobody is working on. An entry still
  // held by a running move is not among them.
  int Pending() const { return RenumberJournal(data()).Pending("ANM.DBF").size(); }

  // Opens the register's tables and positions the customer table on `number`.
  struct Register {
    Dataset anm, events;
    CustomerNumberFollowers followers;
    // Declared last and so destroyed first, while the followers and datasets it was set up with
    // still exist.
    TLibProcChange change;
    explicit Register(const QString& folder, int number) : followers(folder) {
      EXPECT_TRUE(OpenCustomerTable(folder, anm, true, false).ok);
      EXPECT_TRUE(OpenSLEVENTTable(folder, events, true, false).ok);
      EXPECT_TRUE(followers.Open().ok);
      SetUpCustomerRenumber(change, followers, anm, events, folder);
      // The position decides whom ChangeOne renumbers, so the seek comes last and has to succeed.
      bool found = false;
      EXPECT_TRUE(anm.seekExact(Number(number), &found).ok && found);
    }
    // ChangeOne answered with `to`.
    void ChangeTo(int to) {
      // Takes the number by value, because the callback stays in `change` after this function has
      // returned. Returning true confirms the answer.
      change.AskOne = [to](NumberChangeAnswer* a) {
        a->newNumber = Number(to);
        return true;
      };
      change.ChangeOne();
    }
  };

  TempDataFolder folder_{200};
  MessageCapture messages_;
};

TEST_F(CustomerRenumberTest, EverythingReferringToTheNumberFollowsItAndTheChangeIsLogged) {
  {
    // The block closes the register before the counts below open the same tables.
    Register reg(data(), 2);
    reg.ChangeTo(50);
    // The dataset stays on the customer it was opened for, which now bears the new number.
    EXPECT_EQ(reg.anm.raw("SLM05"), Number(50));
  }
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Customers(2), 0);
  EXPECT_EQ(Customers(50), 1);
  EXPECT_EQ(Rows(2), SideRows{});
  // In the order of SideRows: 3 visits, 2 anniversaries, 2 family members, 2 related persons, 1
  // document list, just as SetUp stored them under 2.
  EXPECT_EQ(Rows(50), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_FALSE(MemoOf(2));
  EXPECT_FALSE(PictureOf(2));
  EXPECT_TRUE(MemoOf(50));
  EXPECT_TRUE(PictureOf(50));
  EXPECT_EQ(Count(&OpenSLMSTable, data(), "SLMS00", Number(50)), 1);  // the owner number the list shows
  EXPECT_EQ(Count(&OpenSLMSTable, data(), "SLMS00", Number(2)), 0);
  EXPECT_EQ(Rows(20), (SideRows{1, 1, 0, 1, 0}));  // another customer's rows stay
  EXPECT_EQ(Events(), QStringList({"ONE 변경 2>50"}));
  EXPECT_EQ(Pending(), 0);
}

TEST_F(CustomerRenumberTest, NumbersOfLiveCustomersAreRefusedNumbersOfDeletedOnesAccepted) {
  Register reg(data(), 2);
  QString number;
  // Blanks around the typed number do not hide that customer 3 exists. An empty answer from the
  // check means the number may be used, any other text is the reason for the refusal.
  EXPECT_EQ(xCheckNewNumber(reg.anm, "SLM05", " 3 ", &number), "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");
  EXPECT_EQ(xCheckNewNumber(reg.anm, "SLM05", "  ", &number), "변경후 고유번호가 공백이므로 작업이 불가능합니다.");
  // The 3 that exists does not block 30, and the number comes back in the form the table stores.
  EXPECT_EQ(xCheckNewNumber(reg.anm, "SLM05", "30", &number), "");
  EXPECT_EQ(number, Number(30));
  bool found = false;
  ASSERT_TRUE(reg.anm.seekExact(Number(3), &found).ok && found);
  ASSERT_TRUE(reg.anm.deleteRecord().ok);
  EXPECT_EQ(xCheckNewNumber(reg.anm, "SLM05", "3", &number), "");
}

TEST_F(CustomerRenumberTest, ARecordInUseElsewhereStopsTheChangeBeforeAnythingIsWritten) {
  Dataset other;
  ASSERT_TRUE(OpenSLFAMTable(data(), other, true, false).ok);
  // The first family record belongs to customer 2. Family members are written after visits and
  // anniversaries, so finding those unmoved below shows that the busy record was noticed before
  // the first write and not on reaching it.
  ASSERT_TRUE(other.first().ok);
  ASSERT_TRUE(other.lockRecord().ok);  // another user edits a family member
  {
    Register reg(data(), 2);
    reg.ChangeTo(50);
    EXPECT_EQ(reg.anm.raw("SLM05"), Number(2));
  }
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("SLFAM.DBF")) << messages_.texts()[0].toStdString();
  EXPECT_EQ(Customers(2), 1);
  EXPECT_EQ(Rows(2), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_TRUE(MemoOf(2));
  EXPECT_EQ(Events(), QStringList());
  EXPECT_EQ(Pending(), 0);
}

TEST_F(CustomerRenumberTest, AFileAlreadyUnderTheNewNumberIsNeverOverwritten) {
  // Customer 50 does not exist, only the file does; the number alone would be free.
  WriteFile(Customers::PicturePath(data(), Number(50)), "someone else's picture");
  {
    Register reg(data(), 2);
    reg.ChangeTo(50);
  }
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("MP50.OLE")) << messages_.texts()[0].toStdString();
  EXPECT_EQ(Customers(2), 1);
  EXPECT_EQ(Rows(2), (SideRows{3, 2, 2, 2, 1}));
  QFile kept(Customers::PicturePath(data(), Number(50)));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The content is compared too, since a file of the same name would also be there after an
  // overwrite.
  EXPECT_EQ(kept.readAll(), "someone else's picture");
  EXPECT_EQ(Events(), QStringList());
}

// The memo pad or picture a deleted customer left under a number never
// becomes another customer's by renumbering: the change stops before
// anything is written. A deleted customer that left nothing behind gives its
// number up.
TEST_F(CustomerRenumberTest, FilesADeletedCustomerLeftUnderTheNewNumberStopTheChange) {
  const struct {
    const char* what;
    int from;  // a customer without memo or picture
    int to;    // held by a deleted customer
    QString left;  // the file it left ("" none)
  } cases[] = {
      {"memo pad", 1, 60, Customers::MemoPath(data(), Number(60))},
      {"picture", 3, 61, Customers::PicturePath(data(), Number(61))},
      {"nothing", 20, 62, QString()},
  };
  for (const auto& c : cases) {
    {
      // The dataset still stands on the customer just added, so the delete marks that one. The
      // block closes the table before the register opens it.
      Dataset anm;
      ASSERT_TRUE(OpenCustomerTable(data(), anm, true, false).ok);
      CustomerFixture::Person p;
      p.number = c.to;
      p.name = QStringLiteral("지운고객");
      CustomerFixture::AddCustomer(anm, p);
      ASSERT_TRUE(anm.deleteRecord().ok);
    }
    if (!c.left.isEmpty()) WriteFile(c.left, "지운고객의 것");
    // The cases share one capture; without clearing it, the count of a later case would include
    // the messages of the earlier ones.
    messages_.clear();
    {
      Register reg(data(), c.from);
      reg.ChangeTo(c.to);
    }
    // With no file left behind, the deleted customer does not block its number and the change goes
    // through without a message.
    if (c.left.isEmpty()) {
      EXPECT_EQ(messages_.count(), 0) << c.what << ": " << messages_.texts().join("|").toStdString();
      EXPECT_EQ(Customers(c.to), 1) << c.what;
      continue;
    }
    ASSERT_EQ(messages_.count(), 1) << c.what;
    EXPECT_TRUE(messages_.texts()[0].contains(QFileInfo(c.left).fileName())) << messages_.texts()[0].toStdString();
    EXPECT_EQ(Customers(c.from), 1) << c.what;
    EXPECT_EQ(Customers(c.to), 0) << c.what;
    QFile kept(c.left);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), "지운고객의 것") << c.what;
    // The customer started without files, so one found here would have come from the deleted
    // customer.
    EXPECT_FALSE(MemoOf(c.from) || PictureOf(c.from)) << c.what;
  }
  // Of the three cases only the last, 20 to 62, wrote anything, so the log holds a single line.
  EXPECT_EQ(Events(), QStringList({"ONE 변경 20>62"}));
  EXPECT_EQ(Pending(), 0);
}

// The shop's own records that refer to a customer (calls in the log and its
// archive, a cash receipt, a consultation, an electronic tax document)
// follow it to its new number, so the customer that holds the old number
// next, even one renumbered onto it, is shown none of them; a company's
// call under the same number stays the company's.
TEST_F(CustomerRenumberTest, TheShopsRecordsReferringToACustomerFollowItThroughTwoRenumberings) {
  // The table, the field that holds the customer's number and the field that tells whose number it
  // is. An empty kindField stands for a table where the number is looked up without a kind.
  const struct {
    TableOpener opener;
    const char* field;
    const char* kindField;
  } refs[] = {{&OpenSLCIDTTable, "CIDSERI", "CIDMODE"},
              {&OpenSLCIDTable, "CIDSERI", "CIDMODE"},
              {&OpenSLECASHTable, "SLEC14", "SLEC16"},
              {&OpenSLFRONTTable, "SLFRONT10", ""},
              {&OpenSLTAXTable, "SLTAX03", "SLTAX22"}};
  for (const auto& ref : refs) {
    QList<QPair<QString, QString>> fields = {{QString::fromLatin1(ref.field), Number(2)}};
    if (*ref.kindField) fields.append(qMakePair(QString::fromLatin1(ref.kindField), QStringLiteral("P")));
    Append(ref.opener, fields);
  }
  // The same number with kind C instead of P belongs to a company, so the move has to look at the
  // kind as well as the number.
  Append(&OpenSLCIDTTable, {{"CIDSERI", Number(2)}, {"CIDMODE", "C"}});
  {
    Register reg(data(), 2);
    reg.ChangeTo(50);
  }
  {
    // Number 2 is free after the first change and goes to customer 3. A record left behind under 2
    // would now appear to be that customer's.
    Register reg(data(), 3);
    reg.ChangeTo(2);
  }
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
  for (const auto& ref : refs) {
    EXPECT_EQ(numbersides::Held(ref.opener, data(), ref.field, Number(50), ref.kindField, "P"), 1) << ref.field;
    EXPECT_EQ(numbersides::Held(ref.opener, data(), ref.field, Number(2), ref.kindField, "P"), 0) << ref.field;
  }
  // Counted without regard to kind: one row in all means the customer's call has gone and the
  // company's has stayed.
  EXPECT_EQ(Count(&OpenSLCIDTTable, data(), "CIDSERI", Number(2)), 1);  // the company's
  EXPECT_EQ(Rows(50), (SideRows{3, 2, 2, 2, 1}));
}

// Whether another process finds the numbering lock of new customers held.
bool NumberLockHeldForOthers(const QString& folder) {
  const pid_t child = fork();
  if (child == 0) {
    // A short wait lets a held lock be reported after 100 ms. The setting is made in the child
    // process and does not reach the parent.
    dbf::EngineOptions quick = Dataset::Environment();
    quick.lockTimeout = std::chrono::milliseconds(100);
    Dataset::SetEnvironment(quick);
    Customers::NewNumberLock lock;
    const DbResult r = lock.Acquire(folder);
    // The exit status is the answer: 0 the lock was free, 1 it is held, 2 something else failed.
    // _exit ends the child at once, so it neither runs the rest of the tests nor removes the
    // parent's data folder.
    _exit(r ? 0 : r.code == dbf::Status::Code::kLocked ? 1 : 2);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  // Status 2 fails the test here; otherwise an error in the child would pass for a free lock.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST_F(CustomerRenumberTest, NoNewCustomerElsewhereCanTakeTheNumberWhileItChanges) {
  bool heldDuringMove = false;
  {
    Register reg(data(), 2);
    // BeforeWrite is called ahead of each write to the customer's side records and files, with the
    // name of the target and a number counting from 1. At write 1 the customer record already has
    // its new number, so the lock is tested in the middle of the move.
    reg.followers.BeforeWrite = [&](const QString&, int write) {
      if (write == 1) heldDuringMove = NumberLockHeldForOthers(data());
      return DbResult::Ok();
    };
    reg.ChangeTo(50);
  }
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
  EXPECT_TRUE(heldDuringMove);
  // The lock must be given back afterwards, or no new customer could be numbered.
  EXPECT_FALSE(NumberLockHeldForOthers(data()));
  EXPECT_EQ(Customers(50), 1);
}

// The new number was free when it was typed, but another PC saved a
// customer under it before the change: the change stops, nothing moves.
TEST_F(CustomerRenumberTest, ANumberTakenAfterItWasTypedStopsTheChange) {
  {
    Register reg(data(), 2);
    // The other customer is saved after the check has accepted 50 but before the answer is
    // returned. The change can notice it only by looking again once it has the answer.
    reg.change.AskOne = [this, &reg](NumberChangeAnswer* a) {
      QString number;
      EXPECT_EQ(xCheckNewNumber(reg.anm, "SLM05", "50", &number), "");
      a->newNumber = number;
      Dataset other;
      EXPECT_TRUE(OpenCustomerTable(data(), other, true, false).ok);
      CustomerFixture::Person p;
      p.number = 50;
      p.name = QStringLiteral("다른곳고객");
      CustomerFixture::AddCustomer(other, p);
      return true;
    };
    reg.change.ChangeOne();
    EXPECT_EQ(reg.anm.raw("SLM05"), Number(2));
  }
  EXPECT_EQ(messages_.texts(), QStringList{TLibProcChange::NumberTakenText()});
  EXPECT_EQ(Customers(2), 1);
  // This one is the customer saved by the other PC; customer 2 still has its own number and rows.
  EXPECT_EQ(Customers(50), 1);
  EXPECT_EQ(Rows(2), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_EQ(Rows(50), SideRows{});
  EXPECT_TRUE(MemoOf(2));
  EXPECT_EQ(Events(), QStringList());
  EXPECT_EQ(Pending(), 0);
}

TEST_F(CustomerRenumberTest, AnAutomaticRunMovesEachCustomersRecordsToItsNewNumber) {
  {
    Register reg(data(), 1);  // in number order: 1, 2, 3, 20
    reg.change.AskAll = [](const QString&, QString* first) {
      *first = QStringLiteral("100");
      return true;
    };
    reg.change.ChangeAll();
  }
  // In number order the renumbered customers move behind the others, so
  // the walk comes back to the first one.
  EXPECT_EQ(messages_.texts(), QStringList({TLibProcChange::CompletedText()}));
  // Numbers are given out from 100 in the order 1, 2, 3, 20, so customer 2 becomes 101 and
  // customer 20 becomes 103, each with its own rows.
  EXPECT_EQ(Rows(101), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_EQ(Rows(103), (SideRows{1, 1, 0, 1, 0}));
  EXPECT_TRUE(MemoOf(101));
  // The run logs one line for itself with the first pair of numbers, then one for each customer.
  EXPECT_EQ(Events(), QStringList({"ALL 자동 1>100", "ONE 변경 1>100", "ONE 변경 2>101", "ONE 변경 3>102",
                                   "ONE 변경 20>103"}));
}

TEST_F(CustomerRenumberTest, RecordsLeftUnderTheNewNumberAreNeverMergedIn) {
  // No customer 50 exists, so the number itself is free. Once moved, the rows of customer 2 could
  // not be told apart from this one.
  Append(&OpenSLRELTable, {{"SLREL01", Number(50)}});  // left by a deleted customer 50
  {
    Register reg(data(), 2);
    reg.ChangeTo(50);
  }
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("SLREL.DBF")) << messages_.texts()[0].toStdString();
  EXPECT_EQ(Customers(2), 1);
  EXPECT_EQ(Rows(2), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_EQ(Rows(50).related, 1);
  EXPECT_EQ(Events(), QStringList());
  EXPECT_EQ(Pending(), 0);
}

// A write that fails part-way leaves the move in the journal; the register's
// next showing (or the next renumbering) completes it.
class CustomerRenumberFailureTest : public CustomerRenumberTest, public ::testing::WithParamInterface<int> {};

TEST_P(CustomerRenumberFailureTest, AMoveStoppedByAFailedWriteIsCompletedOnTheNextShowing) {
  const int failing = GetParam();
  {
    Register reg(data(), 2);
    // Refuses one chosen write. With 5, the three visits and the first anniversary have moved and
    // the second anniversary has not, so the records are split between 2 and 50 when the move
    // stops.
    reg.followers.BeforeWrite = [failing](const QString&, int write) {
      return write == failing ? DbResult::Fail(QStringLiteral("쓰기 오류")) : DbResult::Ok();
    };
    reg.ChangeTo(50);
  }
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("쓰기 오류"));
  EXPECT_EQ(Pending(), 1);
  EXPECT_EQ(Customers(50), 1);  // the customer record was written first

  // New datasets stand for the register being shown again; the hook that refused the write went
  // with the old register.
  Dataset anm, events;
  ASSERT_TRUE(OpenCustomerTable(data(), anm, true, false).ok);
  ASSERT_TRUE(OpenSLEVENTTable(data(), events, true, false).ok);
  int resumed = 0;
  const DbResult r = xResumeCustomerRenumbering(data(), anm, events, &resumed);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(Customers(2), 0);
  EXPECT_EQ(Rows(2), SideRows{});
  // The full counts show that rows moved before the failure were kept and the rest added, none
  // lost or doubled.
  EXPECT_EQ(Rows(50), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_TRUE(MemoOf(50));
  EXPECT_TRUE(PictureOf(50));
  EXPECT_FALSE(PictureOf(2));
  EXPECT_EQ(Events(), QStringList({"ONE 변경 2>50"}));  // logged once
  EXPECT_EQ(Pending(), 0);
}

// Writes in order: 3 visits, 2 anniversaries, 2 family members, 2 related
// persons, the document list, the memo pad, the picture.
INSTANTIATE_TEST_SUITE_P(Writes, CustomerRenumberFailureTest, ::testing::Values(1, 2, 5, 8, 10, 11, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "Write" + std::to_string(info.param); });

TEST_F(CustomerRenumberTest, TheNextRenumberingCompletesAnUnfinishedMoveFirst) {
  {
    Register reg(data(), 2);
    // Goes by the table's name instead of a write number: the move stops at the first family
    // member, after visits and anniversaries.
    reg.followers.BeforeWrite = [](const QString& what, int) {
      return what == "SLFAM.DBF" ? DbResult::Fail(QStringLiteral("쓰기 오류")) : DbResult::Ok();
    };
    reg.ChangeTo(50);
  }
  {
    Register reg(data(), 3);
    reg.ChangeTo(60);
  }
  EXPECT_EQ(Rows(50), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_EQ(Customers(60), 1);
  // The order of the lines shows that the move to 50 was completed and logged before the change of
  // customer 3.
  EXPECT_EQ(Events(), QStringList({"ONE 변경 2>50", "ONE 변경 3>60"}));
  EXPECT_EQ(Pending(), 0);
}

// The process dies in the middle of the move (power cut, crash): the move
// is completed by the next program that shows the register.
TEST_F(CustomerRenumberTest, AMoveCutOffByTheProcessDyingIsCompletedByTheNextProgram) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Register reg(data(), 2);
    reg.followers.BeforeWrite = [](const QString&, int write) {
      // Ends the process without running destructors, so the register cannot tidy up after itself.
      // Status 3 marks this planned end; 0 would mean that the move ran through without reaching
      // write 6.
      if (write == 6) ::_exit(3);  // between the anniversaries and the family members
      return DbResult::Ok();
    };
    reg.ChangeTo(50);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(Pending(), 1);
  // The split is checked first, so that the resumed move below has real work left to do.
  EXPECT_EQ(Rows(50).anniversaries, 2);
  EXPECT_EQ(Rows(2).family, 2);  // split for now

  Dataset anm, events;
  ASSERT_TRUE(OpenCustomerTable(data(), anm, true, false).ok);
  ASSERT_TRUE(OpenSLEVENTTable(data(), events, true, false).ok);
  int resumed = 0;
  ASSERT_TRUE(xResumeCustomerRenumbering(data(), anm, events, &resumed).ok);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(Rows(2), SideRows{});
  EXPECT_EQ(Rows(50), (SideRows{3, 2, 2, 2, 1}));
  EXPECT_TRUE(MemoOf(50));
  EXPECT_EQ(Events(), QStringList({"ONE 변경 2>50"}));
  EXPECT_EQ(Pending(), 0);
}

// A move still running elsewhere (its journal entry held) is left alone.
TEST_F(CustomerRenumberTest, AMoveInProgressElsewhereIsNotTakenOver) {
  RenumberJournal running(data());
  RenumberMove move;
  move.table = "ANM.DBF";
  move.keyField = "SLM05";
  move.oldNumber = Number(2);
  move.newNumber = Number(50);
  move.recNo = 2;
  // Begin enters the move and holds the entry as a running program would. Nothing has been written
  // to the tables, so customer 2 is still in place.
  ASSERT_TRUE(running.Begin(move).ok);
  EXPECT_EQ(Pending(), 0);
  Dataset anm, events;
  ASSERT_TRUE(OpenCustomerTable(data(), anm, true, false).ok);
  ASSERT_TRUE(OpenSLEVENTTable(data(), events, true, false).ok);
  // Starts at -1 so that the 0 expected below must have been set by the call.
  int resumed = -1;
  ASSERT_TRUE(xResumeCustomerRenumbering(data(), anm, events, &resumed).ok);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(Customers(2), 1);
  // Release gives up the hold but leaves the entry, which from now on counts as unfinished.
  running.Release();  // that program ends without finishing
  EXPECT_EQ(Pending(), 1);
}

}  // namespace
