// CORPMAIN.INI: defaults without the file, all 48 keys written by a save,
// and the label captions the window takes from them.
#include <gtest/gtest.h>

#include "../../../library/support/TempProgramFolder.h"
#include "companies/register/logic/CorpSettings.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace {

TEST(CorpSettings, WithoutTheFileEveryDefaultAndASaveWritesAll48Keys) {
  TempProgramFolder program;
  const CorpSettings::Values v = CorpSettings::Read();
  // Reading must not create the file: the defaults come from the code until the first save.
  EXPECT_FALSE(Paths::Exists(CorpSettings::FilePath()));
  EXPECT_FALSE(v.noZip || v.goMemo || v.addPic || v.corpMode);
  EXPECT_EQ(v.corpWord, "병원");
  EXPECT_EQ(v.han.size(), 10);
  for (bool on : v.han) EXPECT_TRUE(on);
  EXPECT_EQ(v.dup.size(), 7);
  for (bool on : v.dup) EXPECT_TRUE(on);
  for (const CorpSettings::LabelRow& r : CorpSettings::LabelRows()) {
    EXPECT_FALSE(v.chk.value(r.no));
    // Without a tick the caption is the fixed text of the row, whatever the file would say.
    EXPECT_EQ(CorpSettings::LabelCaption(v, r.no), r.fixed);
  }
  EXPECT_EQ(v.fld.value("07"), "구분일자");
  EXPECT_EQ(v.fld.value("20"), "비고 - 1");

  ASSERT_TRUE(CorpSettings::Write(v));
  const IniFile ini(CorpSettings::FilePath());
  const QStringList keys = ini.keys("SET");
  EXPECT_EQ(keys.size(), 48) << keys.join(",").toStdString();
  EXPECT_EQ(ini.readString("SET", "HAN43"), "Y");
  EXPECT_EQ(ini.readString("SET", "CHK07"), "N");
  EXPECT_EQ(ini.readString("SET", "FLD01"), "업 체 명");
  EXPECT_EQ(ini.readString("SET", "DUP35"), "Y");
  EXPECT_EQ(ini.readString("SET", "NOZIP"), "N");
  // This key holds the text of corpWord. The corpMode flag, false at this point, is a different
  // value.
  EXPECT_EQ(ini.readString("SET", "FCorpMode"), "병원");
  // Read back unchanged.
  const CorpSettings::Values again = CorpSettings::Read();
  // These four hold the per-field settings, so together they show that Write and Read agree on the
  // keys.
  EXPECT_EQ(again.fld, v.fld);
  EXPECT_EQ(again.han, v.han);
  EXPECT_EQ(again.chk, v.chk);
  EXPECT_EQ(again.dup, v.dup);
}

TEST(CorpSettings, ALabelTakesItsOwnTextOnlyWhenTicked) {
  TempProgramFolder program;
  // The keys are set one by one instead of through Write, so that the file can hold values like
  // the lower-case y below.
  IniFile ini(CorpSettings::FilePath());
  ASSERT_TRUE(ini.writeString("SET", "CHK07", "Y"));
  ASSERT_TRUE(ini.writeString("SET", "FLD07", " 가입일자 "));
  ASSERT_TRUE(ini.writeString("SET", "CHK43", "Y"));
  ASSERT_TRUE(ini.writeString("SET", "FLD43", "아주 긴 이름의 항목"));  // longer than the dialog takes
  ASSERT_TRUE(ini.writeString("SET", "FLD42", "쓰이지 않음"));
  ASSERT_TRUE(ini.writeString("SET", "DUP28", "y"));  // anything but "Y" is off
  const CorpSettings::Values v = CorpSettings::Read();
  // The blanks around the text are gone and a star stands in front. Label 43 below gets its own
  // text without a star and at full length.
  EXPECT_EQ(CorpSettings::LabelCaption(v, "07"), "*가입일자");
  EXPECT_EQ(CorpSettings::LabelCaption(v, "43"), "아주 긴 이름의 항목");
  // FLD42 has a text but no CHK42 beside it, so the fixed caption stays.
  EXPECT_EQ(CorpSettings::LabelCaption(v, "42"), "기타 - 3");
  EXPECT_FALSE(v.dup.value("28"));
}

TEST(CorpSettings, TextTheFileCannotHoldIsRefusedAndNothingWritten) {
  TempProgramFolder program;
  CorpSettings::Values v = CorpSettings::Read();
  // One character that cannot be stored is enough to refuse the whole save, not just this label.
  v.fld.insert("01", QStringLiteral("업체😀"));
  QString error;
  EXPECT_FALSE(CorpSettings::Write(v, &error));
  EXPECT_TRUE(error.contains("저장할 수 없는")) << error.toStdString();
  // The texts have to be checked before the first key is written; otherwise a refused save would
  // leave a file with part of the settings.
  EXPECT_FALSE(Paths::Exists(CorpSettings::FilePath()));
}

}  // namespace
