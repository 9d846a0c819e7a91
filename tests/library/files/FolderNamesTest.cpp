// File names from tables, settings, archives and peers stay inside their
// folder: every way out (a ".." step with either slash, an absolute path, a
// drive letter, a folder part where a plain name is wanted, a link) is
// refused with its reason.
#include "library/files/FolderNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FolderNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    folder_ = root_.filePath("DOCRUN");
    outside_ = root_.filePath("OUTSIDE");
    ASSERT_TRUE(QDir().mkpath(folder_ + "/sub") && QDir().mkpath(outside_));
    Touch(folder_ + "/홍길동_계약서.pdf");
    Touch(folder_ + "/sub/inner.txt");
    Touch(outside_ + "/passwd");
    // Links in the folder: out of it, into it, and one that leads nowhere.
    ASSERT_TRUE(QFile::link(outside_, folder_ + "/out"));
    ASSERT_TRUE(QFile::link(outside_ + "/passwd", folder_ + "/passwd.pdf"));
    ASSERT_TRUE(QFile::link(folder_ + "/sub/inner.txt", folder_ + "/inner.lnk"));
    ASSERT_TRUE(QFile::link(root_.filePath("gone"), folder_ + "/dangling.pdf"));
  }
  static void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
  }

  QTemporaryDir root_;
  QString folder_, outside_;
};

TEST_F(FolderNamesTest, EveryWayOutOfTheFolderIsRefused) {
  struct Case {
    const char* name;
    FolderName shape;
    const char* reason;  // "" placed inside
    const char* placed;  // relative to the folder, when placed
  };
  const FolderName F = FolderName::kFile, P = FolderName::kPath;
  const Case cases[] = {
      {"홍길동_계약서.pdf", F, "", "홍길동_계약서.pdf"},
      {"new file.txt", F, "", "new file.txt"},       // not there yet: still inside
      {"x..y.pdf", F, "", "x..y.pdf"},               // dots inside a name are no step
      {"inner.lnk", F, "", "inner.lnk"},             // a link that stays inside
      {"sub/inner.txt", P, "", "sub/inner.txt"},
      {"sub\\inner.txt", P, "", "sub/inner.txt"},
      {"../../../../etc/passwd", F, "상위 폴더(..)를 가리키는 경로", ""},
      {"..\\..\\..\\..\\etc\\passwd", F, "상위 폴더(..)를 가리키는 경로", ""},
      {"sub/../../OUTSIDE/passwd", P, "상위 폴더(..)를 가리키는 경로", ""},
      {"..", P, "상위 폴더(..)를 가리키는 경로", ""},
      {"/etc/passwd", F, "절대 경로", ""},
      {"\\etc\\passwd", P, "절대 경로", ""},
      {"\\\\server\\share\\x.pdf", P, "절대 경로", ""},
      {"C:\\Windows\\win.ini", P, "드라이브 문자가 붙은 경로", ""},
      {"c:passwd", F, "드라이브 문자가 붙은 경로", ""},
      {"sub/inner.txt", F, "폴더가 붙은 이름", ""},
      {"sub\\inner.txt", F, "폴더가 붙은 이름", ""},
      {"", F, "빈 이름", ""},
      {"   ", P, "빈 이름", ""},
      {"a\nb.pdf", F, "제어 문자가 든 이름", ""},
      {".", F, "폴더 자체를 가리키는 이름", ""},
      {"./.", P, "폴더 자체를 가리키는 이름", ""},
      {"passwd.pdf", F, "폴더 밖을 가리키는 링크", ""},
      {"out/passwd", P, "폴더 밖을 가리키는 링크", ""},
      {"out/new.txt", P, "폴더 밖을 가리키는 링크", ""},
      {"dangling.pdf", F, "폴더 밖을 가리키는 링크", ""},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    SCOPED_TRACE(c.name);
    const FolderPlace place = xPlaceInFolder(folder_, name, c.shape);
    EXPECT_EQ(place.reason, QString::fromUtf8(c.reason));
    EXPECT_EQ(place.ok(), *c.reason == '\0');
    if (place.ok())
      EXPECT_EQ(place.path, folder_ + '/' + QString::fromUtf8(c.placed));
    else
      EXPECT_TRUE(place.path.isEmpty());
  }
}

TEST_F(FolderNamesTest, TheMessageNamesTheNameTheFolderAndTheReason) {
  const FolderPlace place = xPlaceInFolder(folder_, "../../../../etc/passwd");
  ASSERT_FALSE(place.ok());
  EXPECT_EQ(xOutsideFolderMessage(folder_, " ../../../../etc/passwd ", place),
            QStringLiteral("파일 이름 '../../../../etc/passwd'은(는) %1 폴더 밖을 가리키므로 사용하지 않았습니다 "
                           "(상위 폴더(..)를 가리키는 경로).")
                .arg(folder_));
}

// A folder that is itself a link (a shared drive mounted elsewhere) is the
// folder: names inside it are placed.
TEST_F(FolderNamesTest, AFolderThatIsALinkKeepsItsNames) {
  const QString linked = root_.filePath("LINKED");
  ASSERT_TRUE(QFile::link(folder_, linked));
  const FolderPlace place = xPlaceInFolder(linked, QStringLiteral("홍길동_계약서.pdf"));
  EXPECT_TRUE(place.ok()) << place.reason.toStdString();
  EXPECT_EQ(place.path, linked + QStringLiteral("/홍길동_계약서.pdf"));
}

}  // namespace
