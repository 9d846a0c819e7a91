// Two administrators keep the users window open on two PCs (two processes):
// the later save keeps what the earlier one changed in other fields and
// asks, naming user and field, about a field both changed.
#include <gtest/gtest.h>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "shell/admin/UserAccounts.h"
#include "tests/support/PcGroup.h"

namespace {

TEST(UsersTwoPcTest, TheLaterSaveKeepsTheOtherPcsChangesAndAsksAboutTheSameField) {
  PcGroup shop(2, 2000);
  ASSERT_TRUE(shop.ok()) << shop.error().toStdString();
  shop.Become(0);
  Dataset table;
  ASSERT_TRUE(OpenSLPASS21Table(xDataPath(), table, false, false).ok);
  UserRows loaded;
  ASSERT_TRUE(LoadUsers(table, &loaded).ok);
  loaded[1].UserName = "직원";
  loaded[1].UserID = "STAFF";
  loaded[1].UserPass = "1111";
  ASSERT_TRUE(SaveUsers(table, loaded).ok);
  ASSERT_TRUE(LoadUsers(table, &loaded).ok);  // this PC's window is open

  const pid_t pid = shop.Start(1, [] {
    Dataset t;
    UserRows there;
    if (!OpenSLPASS21Table(xDataPath(), t, false, false).ok || !LoadUsers(t, &there).ok) return 2;
    UserRows changed = there;
    changed[1].UserPass = "2222";
    changed[1].UserDel = Users::kRefused;
    return SaveUsers(t, changed, &there, {}).ok ? 0 : 3;
  });
  ASSERT_EQ(shop.Wait(pid), 0);

  UserRows mine = loaded;
  mine[1].UserName = "직원A";
  mine[1].UserPass = "3333";
  QStringList named;
  ASSERT_TRUE(SaveUsers(table, mine, &loaded, [&](const QStringList& captions) {
                named += captions;
                return MergeSide::Theirs;
              }).ok);
  EXPECT_EQ(named, QStringList{"2번째 사용자 패스워드"});

  UserRows now;
  ASSERT_TRUE(LoadUsers(table, &now).ok);
  EXPECT_EQ(now[1].UserName, "직원A");
  EXPECT_EQ(now[1].UserPass, "2222");
  EXPECT_EQ(now[1].UserDel, Users::kRefused);
}

}  // namespace
