#include "shell/admin/UserAccounts.h"

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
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
