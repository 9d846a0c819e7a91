/*
 * Tests what the big caller display works out from plain values and files, with no window
 * involved. Placement, name and caption cases hand a value to a big_display function and compare
 * the result. The settings and picture tests work on real files in a temporary folder, and their
 * steps build on each other: each expectation there rests on the files and keys left by the lines
 * before it, so reordering them changes what is tested.
 */
#include "callerid/logic/BigDisplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/settings/IniFile.h"

namespace {

// Size is cut to the screen first, then the corner is moved so that the rest fits. Too wide: 3000
// becomes 1920, which leaves no room for a left of 300, so left becomes 0 while top 20 and height
// 600 stay.
TEST(BigDisplay, StoredPlaceIsBroughtOntoTheScreen) {
  const QSize screen(1920, 1080);
  struct Case {
    const char* what;
    QRect stored, expected;
  } cases[] = {
      {"fits", QRect(10, 10, 800, 600), QRect(10, 10, 800, 600)},
      {"too wide", QRect(300, 20, 3000, 600), QRect(0, 20, 1920, 600)},
      {"too high", QRect(40, 500, 800, 1500), QRect(40, 0, 800, 1080)},
      {"negative corner", QRect(-30, -5, 800, 600), QRect(0, 0, 800, 600)},
      {"exactly the screen", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)},
  };
  for (const Case& c : cases) EXPECT_EQ(big_display::FitToScreen(c.stored, screen), c.expected) << c.what;
}

// The value runs from the label's colon to the line end and is trimmed. A further colon inside it
// is dropped, so "(주)가나:다" gives "(주)가나다". Text without a known label gives an empty name.
TEST(BigDisplay, NameComesFromTheFirstLabelFound) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"고객성명 : ABC", "ABC"},
      {" 고객번호: 12\r\n 고객성명: 홍길동   \r\n 전화번호: 02-123", "홍길동"},
      {" 고객번호 : 7\r\n 업 체 명 : (주)가나:다\r\n 사 업 부 : 02", "(주)가나다"},
      {" 고 객 명: 김철수\r\n\r\n 문자 내용", "김철수"},
      {" 업 체 명 : 회사\n 고객성명: 사람", "사람"},  // the customer label wins
      {" 전화번호: 02-123", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(big_display::CallerName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
  // The value stops at the line break, so "다음" is not part of it.
  EXPECT_EQ(big_display::CallerInfo(QStringLiteral("고객정보: 단골\r\n다음")), QStringLiteral("단골"));
  EXPECT_TRUE(big_display::CallerInfo(QStringLiteral("고객성명: 홍")).isEmpty());
}

// With both extra lines off the text starts with an empty line. With one of them on that line is
// gone, and a switched-on line stays even when its value is empty: "02", no name and an empty
// address give "02\n\n".
TEST(BigDisplay, CenterTextLines) {
  using big_display::CenterText;
  EXPECT_EQ(CenterText(QStringLiteral(" 02  -1234-5678 "), QStringLiteral("홍길동"), false, {}, false, {}),
            QStringLiteral("\n02  -1234-5678\n홍길동"));
  EXPECT_EQ(CenterText(QStringLiteral("02"), QStringLiteral("홍"), true, QStringLiteral("단골"), true,
                       QStringLiteral(" 서울 중구 ")),
            QStringLiteral("02\n홍\n단골\n서울 중구"));
  EXPECT_EQ(CenterText(QStringLiteral("02"), QString(), false, {}, true, QString()), QStringLiteral("02\n\n"));
}

TEST(BigDisplay, SettingsDefaultsFlagsAndEveryKeyWritten) {
  QTemporaryDir dir;
  const QString path = BigDisplaySettings::FilePath(dir.path());
  // No file has been written yet, so this read yields the defaults.
  const BigDisplaySettings d = BigDisplaySettings::Read(path);
  EXPECT_FALSE(d.info || d.address || d.clock || d.picture);
  EXPECT_EQ(d.fontCenter, QStringLiteral("굴림체"));
  EXPECT_EQ(d.sizeCenter, 36);
  EXPECT_EQ(d.fontTop, QStringLiteral("굴림체"));
  EXPECT_EQ(d.sizeTop, 28);
  EXPECT_EQ(QRect(d.left, d.top, d.width, d.height), QRect(10, 10, 800, 600));

  QDir().mkpath(dir.filePath(QStringLiteral("LOG")));
  IniFile ini(path);
  ini.writeString(QStringLiteral("BIG"), QStringLiteral("INF"), QStringLiteral("y"));  // only "Y" ticks
  ini.writeString(QStringLiteral("BIG"), QStringLiteral("PIC"), QStringLiteral("Y"));
  // Digits at the start count and the rest is ignored: "1024px" reads as 1024.
  ini.writeString(QStringLiteral("BIG"), QStringLiteral("FormWidth"), QStringLiteral("1024px"));
  BigDisplaySettings s = BigDisplaySettings::Read(path);
  EXPECT_FALSE(s.info);
  EXPECT_TRUE(s.picture);
  EXPECT_EQ(s.width, 1024);

  // Removing the file makes the key list below come from Write alone. The picture flag and width
  // 1024 survive because s still holds them.
  QFile::remove(path);
  s.clock = true;
  s.sizeCenter = 72;
  ASSERT_TRUE(s.Write(path));
  // The comparison covers order as well as names, so a key moved within Write fails here too.
  EXPECT_EQ(IniFile(path).keys(QStringLiteral("BIG")),
            QStringList({"INF", "ADR", "TIM", "PIC", "FNameTop", "FSizeTop", "FNameCenter", "FSizeCenter", "FormTop",
                         "FormLeft", "FormHeight", "FormWidth"}));
  const BigDisplaySettings back = BigDisplaySettings::Read(path);
  EXPECT_TRUE(back.clock && back.picture && !back.info);
  EXPECT_EQ(back.sizeCenter, 72);
  EXPECT_EQ(back.width, 1024);
}

TEST(BigDisplay, PictureFileOfTheCaller) {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("IMAGE"));
  QDir().mkpath(image);
  // Leaves an empty file: the choice depends on which names exist, not on their content.
  auto touch = [&image](const char* name) {
    QFile f(image + QLatin1Char('/') + QLatin1String(name));
    f.open(QIODevice::WriteOnly);
  };
  using big_display::ChoosePicture;
  auto file = [&image](const char* name) { return image + QLatin1Char('/') + QLatin1String(name); };
  // Nothing yet: the customer's picture file is the picture window's.
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("        12"), QStringLiteral("P")).file, file("MP12.OLE"));
  // The key is the kind letter followed by the number without its padding.
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("        12"), QStringLiteral("P")).key, QStringLiteral("P12"));
  touch("MP12.OLE");
  // An empty kind is treated like "P".
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("12"), QString()).file, file("MP12.OLE"));
  touch("M12.OLE");  // an older file goes first, under the bare number
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("12"), QStringLiteral("P")).file, file("M12.OLE"));
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("12"), QStringLiteral("P")).key, QStringLiteral("12"));
  // M12.OLE exists by now, yet kind "C" does not fall back to it; MC12.OLE is named although no
  // such file was made.
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("12"), QStringLiteral("C")).file, file("MC12.OLE"));
  EXPECT_EQ(ChoosePicture(dir.path(), QStringLiteral("12"), QStringLiteral("C")).key, QStringLiteral("C12"));
  EXPECT_TRUE(ChoosePicture(dir.path(), QStringLiteral("   "), QStringLiteral("P")).file.isEmpty());
  // A number of the call log that would lead out of the IMAGE folder names
  // no picture.
  for (const char* number : {"../../etc/passwd", "..\\x", "/etc/passwd", "C:\\x"})
    for (const char* kind : {"P", "C"}) {
      const auto choice = ChoosePicture(dir.path(), QString::fromLatin1(number), QString::fromLatin1(kind));
      EXPECT_TRUE(choice.file.isEmpty() && choice.key.isEmpty()) << number << " " << kind;
    }
}

}  // namespace
