// The login at Orvane's start: only an enabled user with the right ID and
// password gets in, and the rights the user was given are the ones the
// windows then test.
#include "shell/admin/TFormSLLogin.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "../../library/support/OnModal.h"
#include "../../library/support/TempDataFolder.h"
#include "../../library/support/TestLogin.h"
#include "AdminGuiSupport.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/settings/Rights.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "shell/admin/UserLogin.h"

namespace {

using admin_test::Find;

class TFormSLLoginGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset table;
    ASSERT_TRUE(OpenSLPASS21Table(xDataPath(), table, false, false).ok);
    ASSERT_TRUE(LoadUsers(table, &users_).ok);
    users_[0].UserID = "admin";
    users_[0].UserPass = "9999";
    tUserRec& clerk = users_[1];
    clerk = users_[0];
    clerk.UserName = "박점원";
    clerk.UserID = "Clerk";
    clerk.UserPass = "Pw12";
    for (QString* f : clerk.flags()) *f = Users::kAllowed;
    clerk.UserDel = Users::kRefused;
    clerk.UserSup = Users::kRefused;
    clerk.UserEna = Users::kEnabled;
    tUserRec& gone = users_[2];
    gone = clerk;
    gone.UserID = "gone";
    gone.UserEna = Users::kStopped;
    ASSERT_TRUE(SaveUsers(table, users_).ok);
    ASSERT_TRUE(LoadUsers(table, &users_).ok);
    ASSERT_TRUE(WriteUserSwitches({.passNoUse = false}));
  }
  void TearDown() override { xLogOut(); }

  bool LogIn(const QString& id, const QString& password) {
    TFormSLLogin login(users_);
    login.show();
    Find<TxEdit>(&login, "xEditUserID")->setText(id);
    TxEdit* pass = Find<TxEdit>(&login, "xEditUserPass");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    pass->setText(password);
    QTest::keyClick(pass, Qt::Key_Return);
    return login.result() == ModalResult::Ok;
  }

  TempDataFolder data_;
  MessageCapture messages_;
  UserRows users_;
};

TEST_F(TFormSLLoginGui, OnlyAnEnabledUserWithItsPasswordGetsIn) {
  struct Case {
    const char* id;
    const char* password;
    bool in;
  } const cases[] = {{"clerk", "PW12", true},   // letters compared without case
                     {"Clerk", "pw13", false},  // wrong password
                     {"gone", "Pw12", false},   // stopped user
                     {"", "", false},
                     {"ADMIN", "9999", true}};
  for (const Case& c : cases) {
    messages_.clear();
    EXPECT_EQ(LogIn(c.id, c.password), c.in) << c.id << "/" << c.password;
    EXPECT_EQ(messages_.count(), c.in ? 0 : 1) << c.id;
    if (!c.in) EXPECT_EQ(messages_.texts().value(0), UserLogin::WrongLoginText().replace('\\', '/'));
  }
}

TEST_F(TFormSLLoginGui, AUserWithoutTheDeleteRightHasDeleteRefused) {
  ASSERT_TRUE(UserLogin::Needed());
  ASSERT_TRUE(LogIn("clerk", "pw12"));
  EXPECT_EQ(xUserName(), "박점원");
  EXPECT_EQ(xUserID(), "CLERK");
  EXPECT_FALSE(xCanDelete());
  EXPECT_FALSE(xIsAdmin());
  EXPECT_TRUE(xCanAdd());
  EXPECT_TRUE(xCanChange());
  EXPECT_TRUE(xCanPrint());

  // The administrator logging in next has every right again.
  ASSERT_TRUE(LogIn("admin", "9999"));
  EXPECT_EQ(xUserName(), "전산관리자");
  EXPECT_TRUE(xCanDelete());
  EXPECT_TRUE(xIsAdmin());
}

TEST_F(TFormSLLoginGui, NoLoginIsAskedWhileRightsAreOffAndNobodyIsShutOut) {
  ASSERT_TRUE(WriteUserSwitches({.passNoUse = true}));
  EXPECT_TRUE(TFormSLLogin::Run());
  EXPECT_EQ(messages_.count(), 0);

  // Rights on, but no row could log in: the start goes on as administrator.
  ASSERT_TRUE(WriteUserSwitches({.passNoUse = false}));
  Dataset table;
  ASSERT_TRUE(OpenSLPASS21Table(xDataPath(), table, false, false).ok);
  for (tUserRec& u : users_) u.UserID.clear();
  ASSERT_TRUE(SaveUsers(table, users_).ok);
  EXPECT_TRUE(TFormSLLogin::Run());
  EXPECT_EQ(messages_.count(), 1);
  EXPECT_TRUE(xIsAdmin());
}

// The login a start makes belongs to it: another program of the PC takes it
// while that start runs, and a start whose login is given up clears what a
// login whose program has gone left behind, so that nobody goes on with
// those rights.
TEST_F(TFormSLLoginGui, AGivenUpLoginClearsTheKeysAGoneLoginLeft) {
  {
    OtherProgram orvane(AdminKeys());
    orvane.End(false);  // killed: its keys stay behind
  }
  IniFile store(xLocalSettingsFile("SLSTRING.INI"));
  ASSERT_EQ(store.readString("PASS", "ID"), "ADMIN");
  EXPECT_FALSE(xIsAdmin());

  OnModal("FormSLLogin", [](QWidget* login) { QTest::keyClick(login, Qt::Key_Escape); });
  EXPECT_FALSE(TFormSLLogin::Run());
  EXPECT_TRUE(store.keys("PASS").isEmpty());

  // A login of a program still running is left alone by a start given up.
  OtherProgram running(AdminKeys());
  OnModal("FormSLLogin", [](QWidget* login) { QTest::keyClick(login, Qt::Key_Escape); });
  EXPECT_FALSE(TFormSLLogin::Run());
  EXPECT_EQ(store.readString("PASS", "ID"), "ADMIN");
  EXPECT_TRUE(xIsAdmin());
  running.End(true);
  EXPECT_TRUE(store.keys("PASS").isEmpty());
}

}  // namespace
