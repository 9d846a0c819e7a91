// Finding table files whatever their letter case.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "dbf/FileName.h"

// Resolves paths component by component against the names really on disk, and derives sibling and
// base names from the path text alone, without needing the files to exist.
TEST(FileName, FindsEachComponentWithoutRegardToCase) {
  dbftest::TempDir dir;
  std::filesystem::create_directories(dir.File("Data/coin"));
  dbftest::WriteBytes(dir.File("Data/coin/db200610.dbf"), {1});
  EXPECT_EQ(dbf::FindPathNoCase(dir.File("DATA/COIN/DB200610.DBF")), dir.File("Data/coin/db200610.dbf"));
  EXPECT_EQ(dbf::FindPathNoCase(dir.File("Data/coin/db200610.dbf")), dir.File("Data/coin/db200610.dbf"));
  // A file that is missing in every letter case gives an empty path.
  EXPECT_EQ(dbf::FindPathNoCase(dir.File("DATA/COIN/DB200611.DBF")), "");
  // The ".." stays in the result and is not folded away.
  EXPECT_EQ(dbf::FindPathNoCase(dir.File("DATA/../data/COIN/DB200610.DBF")),
            dir.File("Data/../Data/coin/db200610.dbf"));
}

TEST(FileName, SiblingFilesFollowTheCaseOfTheExtension) {
  EXPECT_EQ(dbf::SiblingPath("/d/CUST.DBF", ".SMT"), "/d/CUST.SMT");
  EXPECT_EQ(dbf::SiblingPath("/d/cust.dbf", ".SMT"), "/d/cust.smt");
  // The dot in the folder name is no extension, so .SMT is appended.
  EXPECT_EQ(dbf::SiblingPath("/d.x/CUST", ".SMT"), "/d.x/CUST.SMT");
  EXPECT_EQ(dbf::BaseName("/d/CUST.DBF"), "CUST.DBF");
}
