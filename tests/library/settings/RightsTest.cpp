#include "library/settings/Rights.h"

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "platform/ProcessMark.h"
#include "support/TempProgramFolder.h"
#include "support/TestLogin.h"
#include "../../support/Utf8.h"

namespace {


struct RightSet {
  bool add, change, del, print, admin, money;
};

RightSet current() { return {xCanAdd(), xCanChange(), xCanDelete(), xCanPrint(), xIsAdmin(), xCanManageMoney()}; }

void expectRights(const RightSet& expected, const char* label) {
  const RightSet got = current();
  EXPECT_EQ(got.add, expected.add) << label;
  EXPECT_EQ(got.change, expected.change) << label;
  EXPECT_EQ(got.del, expected.del) << label;
  EXPECT_EQ(got.print, expected.print) << label;
  EXPECT_EQ(got.admin, expected.admin) << label;
  EXPECT_EQ(got.money, expected.money) << label;
}

const char* kAllRefused = "[PASS]\nADD=N\nREP=N\nDEL=N\nPRT=N\nSUP=N\nCOS=N\n";
const RightSet kNone{false, false, false, false, false, false};
const RightSet kAll{true, true, true, true, true, true};

// The keys as a login of a program still running on this PC leaves them
// (this test process stands for that program).
QString ByARunningLogin(const QString& keys) { return keys + "LOGIN=" + ProcessMark::Own() + "\n"; }

void UseDataFolder(TempProgramFolder& home, const char* passNoUse) {
  home.write("LOG/SLUSER.INI", QString("[SERVER]\nServerName=") + home.file("DATA"));
  home.write("DATA/LOG/SLUSER.INI", QString("[PASS]\nPassNoUse=") + passNoUse + "\n");
}

QStringList LoginKeysInStore() {
  QStringList keys = IniFile(xLocalSettingsFile("SLSTRING.INI")).keys("PASS");
  keys.sort();
  return keys;
}

}  // namespace

TEST(Rights, WithoutAnyLoginDataEveryRightAndTheDefaultUser) {
  TempProgramFolder home;
  expectRights({true, true, true, true, true, true}, "nothing");
  EXPECT_TRUE(xPassNoUse());
  EXPECT_EQ(xUserName(), u("사용자"));
  EXPECT_EQ(xUserID(), "VORNIK");
}

TEST(Rights, EachKeyGuardsItsTestWhenRightsAreInUse) {
  struct Case { const char* pass; const char* login; RightSet expected; };
  const Case cases[] = {
      {"N", kAllRefused, kNone},
      {"N", "[PASS]\nDEL=n\n", {true, true, false, true, true, true}},
      {"N", "[PASS]\nADD=N\nCOS=n\n", {false, true, true, true, true, false}},
      {"N", "[PASS]\nREP=NO\nPRT=\nSUP=x\n", kAll},
      {"y", kAllRefused, kNone},  // only "Y" switches rights off
      {"Y", kAllRefused, kAll},
  };
  for (const Case& c : cases) {
    TempProgramFolder home;
    UseDataFolder(home, c.pass);
    home.write("LOG/SLSTRING.INI", ByARunningLogin(c.login));
    expectRights(c.expected, (std::string(c.pass) + " " + c.login).c_str());
  }
}

// Keys that no running login of this PC wrote: left by a login whose
// program has ended (closed without clearing them, killed, or the PC went
// down), made on another PC, or written by hand. While rights are in use
// they give nothing until someone logs in; while rights are off names
// without a mark are read as before.
TEST(Rights, KeysNoRunningLoginWroteGiveTheLeastRights) {
  const QString own = ProcessMark::Own();
  const QStringList parts = own.split('/');
  ASSERT_EQ(parts.size(), 3);
  const QString admin = "[PASS]\nNAME=admin\nID=ADMIN\nADD=Y\nREP=Y\nDEL=Y\nPRT=Y\nSUP=Y\nCOS=Y\n";
  struct Case {
    const char* what;
    QString mark;
    const char* offName;  // the name shown while rights are off
  } const cases[] = {
      {"no mark", QString(), "ADMIN"},
      {"its program ended", parts[0] + "/" + parts[1] + "/" + QString::number(parts[2].toLongLong() + 7), "사용자"},
      {"another PC or an earlier start of this one", "ffffffff-0000-4000-8000-000000000000/" + parts[1] + "/" + parts[2],
       "사용자"},
      {"damaged", "7", "사용자"},
  };
  for (const Case& c : cases) {
    TempProgramFolder home;
    UseDataFolder(home, "N");
    home.write("LOG/SLSTRING.INI", admin + (c.mark.isEmpty() ? QString() : "LOGIN=" + c.mark + "\n"));
    expectRights(kNone, c.what);
    EXPECT_EQ(xUserName(), u("사용자")) << c.what;
    EXPECT_EQ(xUserID(), "VORNIK") << c.what;
    EXPECT_EQ(xLoginName(), "") << c.what;

    UseDataFolder(home, "Y");
    expectRights(kAll, c.what);
    EXPECT_EQ(xUserName(), u(c.offName)) << c.what;
  }
}

// A login lasts as long as the program that made it runs: Ringwatch (no
// login of its own) takes it while that program runs, and the least rights
// as soon as it has ended, whether it cleared its keys on the way out or
// was killed; the keys a killed one left go with the next login given up.
TEST(Rights, ALoginEndsWithItsProgram) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "killed");
    TempProgramFolder home;
    UseDataFolder(home, "N");
    {
      OtherProgram orvane(AdminKeys());
      expectRights(kAll, "while it runs");
      EXPECT_EQ(xUserID(), "ADMIN");
      EXPECT_EQ(xUserName(), u("전산관리자"));
      orvane.End(closed);
    }
    expectRights(kNone, "after it ended");
    EXPECT_EQ(xUserID(), "VORNIK");
    EXPECT_EQ(LoginKeysInStore().isEmpty(), closed);
    xClearLeftLogin();
    EXPECT_TRUE(LoginKeysInStore().isEmpty());
  }
}

// Two Orvanes on one PC: each keeps the user it logged in, whatever the
// other one writes; the one that ends clears only keys of its own.
TEST(Rights, EachProgramKeepsItsOwnLogin) {
  TempProgramFolder home;
  UseDataFolder(home, "N");
  {
    TestLogin clerk(ClerkKeys());
    {
      OtherProgram second(AdminKeys());
      expectRights({true, false, false, false, false, false}, "the clerk's program, the second one running");
      EXPECT_EQ(xUserID(), "CLERK");
      second.End(true);
    }
    expectRights({true, false, false, false, false, false}, "the clerk's program, the second one closed");
    EXPECT_EQ(xUserName(), u("박점원"));
    EXPECT_TRUE(LoginKeysInStore().isEmpty());  // the second one took its own keys away

    // The clerk's program ends while a later login holds the keys: they stay.
    OtherProgram third(AdminKeys());
    xLogOut();
    EXPECT_FALSE(xLoggedInHere());
    expectRights(kAll, "Ringwatch beside the third program");
    EXPECT_EQ(xUserID(), "ADMIN");
    third.End(true);
  }
  expectRights(kNone, "nobody logged in");
}

TEST(Rights, SwitchIsReadFromTheSharedFolderNotThisPc) {
  TempProgramFolder home;
  home.write("LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n[SERVER]\nServerName=" + home.file("DATA"));
  home.write("LOG/SLSTRING.INI", kAllRefused);
  EXPECT_TRUE(xPassNoUse());  // DATA/LOG does not exist: the default "Y"
  EXPECT_TRUE(xCanDelete());
}

TEST(Rights, ChangesTakeEffectAtTheNextTest) {
  TempProgramFolder home;
  UseDataFolder(home, "Y");
  home.write("LOG/SLSTRING.INI", ByARunningLogin("[PASS]\nSUP=N\n"));
  EXPECT_TRUE(xIsAdmin());
  UseDataFolder(home, "N");
  EXPECT_FALSE(xIsAdmin());
  home.write("LOG/SLSTRING.INI", ByARunningLogin("[PASS]\nSUP=Y\n"));
  EXPECT_TRUE(xIsAdmin());
}

TEST(Rights, ALoginKeepsTheOtherEntriesOfTheStoreReadable) {
  TempProgramFolder home;
  UseDataFolder(home, "N");
  home.write("LOG/SLSTRING.INI", "[ANSalesDataX4]\nSORT=3\n");
  {
    TestLogin clerk(ClerkKeys());
    // The keys stand in section PASS, as a launcher writes them, with the
    // mark of the program beside them.
    IniFile store(xLocalSettingsFile("SLSTRING.INI"));
    EXPECT_EQ(store.readString("PASS", "ID"), "CLERK");
    EXPECT_EQ(store.readString("PASS", "ADD"), "Y");
    EXPECT_EQ(store.readString("PASS", "DEL"), "N");
    EXPECT_EQ(store.readString("PASS", "LOGIN"), ProcessMark::Own());
    EXPECT_EQ(store.readString("ANSalesDataX4", "SORT"), "3");
  }
  EXPECT_TRUE(LoginKeysInStore().isEmpty());
  EXPECT_EQ(IniFile(xLocalSettingsFile("SLSTRING.INI")).readString("ANSalesDataX4", "SORT"), "3");
}

TEST(Rights, UserNameAndIdAreUpperCasedLatinOnly) {
  TempProgramFolder home;
  home.write("LOG/SLSTRING.INI", u("[PASS]\nNAME=kim 김철수\nID=shop1\n"));
  EXPECT_EQ(xUserName(), u("KIM 김철수"));
  EXPECT_EQ(xUserID(), "SHOP1");
}

TEST(Rights, RefusalMessages) {
  MessageCapture capture;
  EXPECT_TRUE(xNoAdminMessage());
  EXPECT_TRUE(xNoMoneyRightMessage());
  ASSERT_EQ(capture.count(), 2);
  EXPECT_EQ(capture.texts().at(0),
            u("관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
              "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
              "관리자만이 조작이 가능합니다"));
  EXPECT_EQ(capture.texts().at(1), u("금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."));
  EXPECT_FALSE(capture.shown().at(0).question);
}

TEST(Rights, APathWithoutItsButtonIsRefusedWithItsRight) {
  TempProgramFolder home;
  UseDataFolder(home, "N");
  TestLogin clerk(ClerkKeys());
  MessageCapture capture;
  EXPECT_TRUE(xRequireRight(Right::Add));
  EXPECT_TRUE(xRequireRight(&xCanAdd));
  EXPECT_EQ(capture.count(), 0);
  const struct {
    Right right;
    bool (*test)();
    const char* text;
  } cases[] = {
      {Right::Change, &xCanChange, "수정 권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."},
      {Right::Delete, &xCanDelete, "삭제 권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."},
      {Right::Print, &xCanPrint, "출력(인쇄·엑셀저장) 권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."},
  };
  for (const auto& c : cases) {
    capture.clear();
    EXPECT_FALSE(xRequireRight(c.right));
    EXPECT_FALSE(xRequireRight(c.test));
    EXPECT_EQ(capture.texts(), QStringList({u(c.text), u(c.text)}));
  }
  capture.clear();
  EXPECT_FALSE(xRequireRight(Right::Admin));
  EXPECT_FALSE(xRequireRight(Right::Money));
  EXPECT_EQ(capture.texts(), QStringList({xNoAdminText(), xNoMoneyRightText()}));
}
