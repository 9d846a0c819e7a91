#include "library/settings/Rights.h"

#include <gtest/gtest.h>

#include "library/ui/Message.h"
#include "support/TempProgramFolder.h"

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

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
      {"N", kAllRefused, {false, false, false, false, false, false}},
      {"N", "[PASS]\nDEL=n\n", {true, true, false, true, true, true}},
      {"N", "[PASS]\nADD=N\nCOS=n\n", {false, true, true, true, true, false}},
      {"N", "[PASS]\nREP=NO\nPRT=\nSUP=x\n", {true, true, true, true, true, true}},
      {"y", kAllRefused, {false, false, false, false, false, false}},  // only "Y" switches rights off
      {"Y", kAllRefused, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    TempProgramFolder home;
    home.write("LOG/SLUSER.INI", QString("[SERVER]\nServerName=") + home.file("DATA"));
    home.write("DATA/LOG/SLUSER.INI", QString("[PASS]\nPassNoUse=") + c.pass + "\n");
    home.write("LOG/SLSTRING.INI", c.login);
    expectRights(c.expected, (std::string(c.pass) + " " + c.login).c_str());
  }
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
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + home.file("DATA"));
  home.write("DATA/LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n");
  EXPECT_TRUE(xIsAdmin());
  home.write("LOG/SLSTRING.INI", "[PASS]\nSUP=N\n");
  EXPECT_FALSE(xIsAdmin());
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
