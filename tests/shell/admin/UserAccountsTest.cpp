#include "shell/admin/UserAccounts.h"

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "../../support/HeldRecordLock.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"

namespace {

class UserAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(open()); }

  bool open() {
    const DbResult r = OpenSLPASS21Table(data.data(), table, false, false);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.ok;
  }

  // Appends one stored record with the eleven values.
  void store(const QStringList& values) {
    ASSERT_TRUE(table.appendBlank().ok);
    for (int f = 0; f < values.size(); ++f) ASSERT_TRUE(table.setText(UserFieldNames()[f], values[f]).ok);
    ASSERT_TRUE(table.unlockRecord().ok);
    ASSERT_TRUE(table.commit().ok);
  }

  QString field(quint32 recno, const char* name) {
    EXPECT_TRUE(table.go(recno).ok);
    return table.text(QLatin1String(name));
  }

  UserRows load() {
    UserRows rows;
    const DbResult r = LoadUsers(table, &rows);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return rows;
  }

  TempDataFolder data;
  Dataset table;
};

QStringList Flags(const tUserRec& r) {
  QStringList list;
  for (const QString* f : r.flags()) list << *f;
  return list;
}

const QString Y = QStringLiteral("가능");
const QString N = QStringLiteral("불가");

TEST_F(UserAccountsTest, AnEmptyTableShowsTheAdministratorAndClosedRows) {
  const UserRows rows = load();
  EXPECT_EQ(rows[0].UserName, "전산관리자");
  EXPECT_EQ(Flags(rows[0]), QStringList({Y, Y, Y, Y, Y, Y, Y, "사용"}));
  for (int i = 1; i < Users::kRows; ++i) {
    EXPECT_TRUE(rows[i].UserName.isEmpty() && rows[i].UserID.isEmpty() && rows[i].UserPass.isEmpty());
    EXPECT_EQ(Flags(rows[i]), QStringList({N, N, N, N, N, N, N, "중지"})) << i;
  }
}

TEST_F(UserAccountsTest, StoredRowsAreShownWithEmptyRightsFilledIn) {
  store({"아무개", "boss", "pw", "불가", "불가", "불가", "불가", "불가", "불가", "불가", "중지"});
  store({" 김안경 ", " kim ", " 1234 ", "", "불가", "", "", "", "", "", ""});
  store({"이청각", "lee", "x", "가능", "가능", "가능", "가능", "가능", "가능", "가능", "사용"});
  const UserRows rows = load();
  // Row 1 is the administrator whatever is stored; its ID and password stay.
  EXPECT_EQ(rows[0].UserName, "전산관리자");
  EXPECT_EQ(rows[0].UserID, "boss");
  EXPECT_EQ(rows[0].UserPass, "pw");
  EXPECT_EQ(Flags(rows[0]), QStringList({Y, Y, Y, Y, Y, Y, Y, "사용"}));
  EXPECT_EQ(rows[1].UserName, "김안경");
  EXPECT_EQ(rows[1].UserID, "kim");
  EXPECT_EQ(rows[1].UserPass, "1234");
  // Empty rights grant, except the administrator right; UserEna stays as read.
  EXPECT_EQ(Flags(rows[1]), QStringList({Y, N, Y, Y, Y, Y, N, ""}));
  EXPECT_EQ(Flags(rows[2]), QStringList({Y, Y, Y, Y, Y, Y, Y, "사용"}));
  EXPECT_EQ(Flags(rows[3]), QStringList({N, N, N, N, N, N, N, "중지"}));
}

TEST_F(UserAccountsTest, SavingWritesThirtyRecordsWithTheRulesOfTheRows) {
  UserRows rows = load();
  rows[0].UserName = QStringLiteral("바뀐이름");
  rows[0].UserAdd = N;  // cannot be taken from the administrator
  rows[1].UserName = QStringLiteral("김안경");
  rows[1].UserID = QStringLiteral("kim");
  rows[1].UserPass = QStringLiteral("Pass1");
  rows[1].UserEna = QStringLiteral("사용");
  rows[1].UserDel = N;
  rows[2].UserName = QStringLiteral("아이디없음");
  rows[2].UserEna = QStringLiteral("사용");
  ASSERT_TRUE(SaveUsers(table, rows).ok);
  EXPECT_EQ(table.recordCount(), 30u);

  EXPECT_EQ(field(1, "UserName"), "전산관리자");
  EXPECT_EQ(field(1, "UserAdd"), Y);
  EXPECT_EQ(field(1, "UserEna"), "중지") << "row 1 without an ID cannot log in either";
  EXPECT_EQ(field(2, "UserID"), "kim");
  EXPECT_EQ(field(2, "UserPass"), "Pass1");
  EXPECT_EQ(field(2, "UserDel"), N);
  EXPECT_EQ(field(2, "UserEna"), "사용");
  EXPECT_EQ(field(3, "UserName"), "아이디없음");
  EXPECT_EQ(field(3, "UserEna"), "중지");
  EXPECT_EQ(field(30, "UserSup"), N);
  EXPECT_EQ(field(30, "UserEna"), "중지");
}

TEST_F(UserAccountsTest, RecordsPastTheThirtiethAreLeftAlone) {
  for (int i = 0; i < 32; ++i) store({QStringLiteral("사람%1").arg(i + 1), QStringLiteral("id%1").arg(i + 1)});
  UserRows rows = load();
  rows[29].UserID = QStringLiteral("changed");
  ASSERT_TRUE(SaveUsers(table, rows).ok);
  EXPECT_EQ(table.recordCount(), 32u);
  EXPECT_EQ(field(30, "UserID"), "changed");
  EXPECT_EQ(field(31, "UserID"), "id31");
  EXPECT_EQ(field(32, "UserName"), "사람32");
}

TEST_F(UserAccountsTest, ADeletedRecordIsAnEmptyRowAndComesBackWhenSaved) {
  store({"아무개", "boss", "pw"});
  store({"지운사람", "gone", "pw", "가능", "가능", "가능", "가능", "가능", "가능", "가능", "사용"});
  ASSERT_TRUE(table.go(2).ok && table.deleteRecord().ok);
  UserRows rows = load();
  EXPECT_TRUE(rows[1].UserID.isEmpty());
  EXPECT_EQ(rows[1].UserEna, "중지");
  rows[1].UserID = QStringLiteral("new");
  ASSERT_TRUE(SaveUsers(table, rows).ok);
  ASSERT_TRUE(table.go(2).ok);
  EXPECT_FALSE(table.deleted());
  EXPECT_EQ(table.text(QStringLiteral("UserID")), "new");
}

TEST_F(UserAccountsTest, UnstorableTextIsRefusedBeforeAnyWrite) {
  UserRows rows = load();
  rows[4].UserName = QStringLiteral("😀");
  const DbResult r = SaveUsers(table, rows);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("5번째"))) << r.message.toStdString();
  EXPECT_EQ(table.recordCount(), 0u);
}

// Every record as another PC reads it: the deletion mark and the eleven
// fields.
QStringList Records(const QString& folder) {
  Dataset t;
  const DbResult r = OpenSLPASS21Table(folder, t, false, false);
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  QStringList records;
  for (quint32 recno = 1; recno <= t.recordCount(); ++recno) {
    EXPECT_TRUE(t.go(recno).ok);
    QStringList values{t.deleted() ? QStringLiteral("*") : QStringLiteral(" ")};
    for (const QString& name : UserFieldNames()) values << t.text(name);
    records << values.join(QLatin1Char('|'));
  }
  return records;
}

bool HasHangul(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

// A save that stops part-way, because another PC holds the lock of a
// record it has to write, puts back every record it already wrote: changed
// records get their old values, a recalled record is deleted again,
// appended records are marked deleted. The rows read afterwards are the
// rows before, the save's own locks are gone, and the failure is one
// Korean sentence.
TEST_F(UserAccountsTest, ASaveStoppedPartWayPutsBackWhatItWrote) {
  struct Case {
    const char* name;
    int stored;          // records stored before the save
    int deleted;         // one of them marked deleted (0: none)
    quint32 lockedRecord;  // the record another PC holds
  };
  const Case cases[] = {
      {"a changed record further on is locked", 30, 0, 20},
      {"a deleted record was recalled before the lock", 5, 2, 4},
      {"records were appended before the lock", 3, 0, 6},
  };
  const QString file = data.dataFile(QStringLiteral("SLPASS21.DBF"));
  table.close();
  QFile kit(file);
  ASSERT_TRUE(kit.open(QIODevice::ReadOnly));
  const QByteArray empty = kit.readAll();
  kit.close();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.close();
    QFile fresh(file);  // the empty table of the kit again
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(fresh.write(empty), empty.size());
    fresh.close();
    ASSERT_TRUE(open());
    ASSERT_EQ(table.recordCount(), 0u);
    for (int i = 1; i <= c.stored; ++i)
      store({QStringLiteral("사람%1").arg(i), QStringLiteral("id%1").arg(i), QStringLiteral("pw%1").arg(i), Y, N, Y,
             N, Y, N, N, QStringLiteral("사용")});
    if (c.deleted) ASSERT_TRUE(table.go(c.deleted).ok && table.lockRecord().ok && table.deleteRecord().ok &&
                               table.unlockRecord().ok && table.commit().ok);
    const QStringList before = Records(data.data());
    UserRows rows = load();
    const UserRows shown = rows;
    for (int i = 1; i < Users::kRows; ++i) {  // every row changes
      rows[i].UserName = QStringLiteral("새이름%1").arg(i + 1);
      rows[i].UserID = QStringLiteral("new%1").arg(i + 1);
      rows[i].UserPass = QStringLiteral("secret");
      rows[i].UserEna = QStringLiteral("사용");
    }
    rows[0].UserID = QStringLiteral("admin");

    DbResult r;
    {
      HeldRecordLock other(file, c.lockedRecord);
      ASSERT_TRUE(other.held());
      r = SaveUsers(table, rows);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(HasHangul(r.message)) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QLatin1Char('\n')) || r.message.contains(QLatin1Char('\r')))
        << r.message.toStdString();

    const QStringList after = Records(data.data());
    ASSERT_GE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "record " << i + 1;
    for (int i = before.size(); i < after.size(); ++i)
      EXPECT_TRUE(after[i].startsWith(QLatin1Char('*'))) << "appended record " << i + 1 << " left live";
    const UserRows reread = load();
    for (int i = 0; i < Users::kRows; ++i) {
      EXPECT_EQ(reread[i].UserID, shown[i].UserID) << "row " << i + 1;
      EXPECT_EQ(reread[i].UserName, shown[i].UserName) << "row " << i + 1;
      EXPECT_EQ(Flags(reread[i]), Flags(shown[i])) << "row " << i + 1;
    }
    // No lock of the failed save stays behind: another PC can lock every
    // record now.
    Dataset other;
    ASSERT_TRUE(OpenSLPASS21Table(data.data(), other, false, false).ok);
    for (quint32 recno = 1; recno <= other.recordCount(); ++recno) {
      ASSERT_TRUE(other.go(recno).ok);
      EXPECT_TRUE(other.lockRecord().ok) << "record " << recno << " still locked";
      other.unlockRecord();
    }
  }
}

TEST_F(UserAccountsTest, TheTableIsEncryptedWithItsPassword) {
  UserRows rows = load();
  rows[1].UserID = QStringLiteral("kim");
  ASSERT_TRUE(SaveUsers(table, rows).ok);
  table.close();

  const std::string path = QFile::encodeName(data.dataFile(QStringLiteral("SLPASS21.DBF"))).toStdString();
  std::unique_ptr<dbf::Table> plain;
  EXPECT_EQ(dbf::Table::Open(path, {}, &plain).code(), dbf::Status::Code::kEncrypted);
  dbf::OpenOptions o;
  o.password = "90210473";
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::Open(path, o, &t).ok());
  EXPECT_TRUE(t->encrypted());
  ASSERT_TRUE(t->GoTo(2).ok());
  EXPECT_EQ(t->Text(t->FieldIndex("USERID")), "kim");
}

TEST_F(UserAccountsTest, SwitchesDefaultAndRoundTrip) {
  QDir(data.dataFile("LOG")).removeRecursively();
  UserSwitches s = ReadUserSwitches();
  EXPECT_TRUE(s.passNoUse);
  EXPECT_FALSE(s.seekLogOk);
  s.passNoUse = false;
  s.seekLogOk = true;
  QString error;
  ASSERT_TRUE(WriteUserSwitches(s, &error)) << error.toStdString();
  const IniFile ini(data.dataFile(QStringLiteral("LOG/SLUSER.INI")));
  EXPECT_EQ(ini.readString("PASS", "PassNoUse"), "N");
  EXPECT_EQ(ini.readString("PASS", "SeekLogOk"), "Y");
  s = ReadUserSwitches();
  EXPECT_FALSE(s.passNoUse);
  EXPECT_TRUE(s.seekLogOk);
}

TEST(UserFlags, Toggle) {
  EXPECT_EQ(ToggleUserFlag(0, Y), N);
  EXPECT_EQ(ToggleUserFlag(6, N), Y);
  EXPECT_EQ(ToggleUserFlag(3, QString()), Y);
  EXPECT_EQ(ToggleUserFlag(7, QStringLiteral("사용")), "중지");
  EXPECT_EQ(ToggleUserFlag(7, QStringLiteral("중지")), "사용");
}

}  // namespace
