// SGMAIN.INI: the defaults without the file, hand-written form values, and
// a save that writes the 22 keys in their order.
#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "companies/paper/PaperSettings.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace {

TEST(PaperSettings, WithoutTheFileTheDefaults) {
  TempProgramFolder program;
  const TSGSet s = PaperSettings::Read();
  EXPECT_EQ(s.sForm, "0");
  EXPECT_EQ(s.gForm, "0");
  EXPECT_EQ(s.frNo, "000-00-00000");
  EXPECT_EQ(s.frComp, "업체명");
  EXPECT_EQ(s.hanName, "Y");
  EXPECT_EQ(s.danOk, "Y");
  EXPECT_EQ(s.sLineOk, "N");
  EXPECT_EQ(s.sLine, "하단여백");
  // Fields only the electronic documents use stay empty.
  EXPECT_EQ(s.bugaOk, "");
  EXPECT_EQ(s.frContact, "");
  EXPECT_FALSE(Paths::Exists(PaperSettings::FilePath()));
}

TEST(PaperSettings, HandWrittenFormsAndASaveOfAll22KeysInOrder) {
  TempProgramFolder program;
  IniFile ini(PaperSettings::FilePath());
  ASSERT_TRUE(ini.writeString("SGS", "SGS_SFORM", "7"));
  ASSERT_TRUE(ini.writeString("SGS", "SGS_GFORM", "2"));
  ASSERT_TRUE(ini.writeString("SGS", "sgs_frcomp", "보르닉 안경"));
  TSGSet s = PaperSettings::Read();
  EXPECT_EQ(s.sForm, "7");
  EXPECT_EQ(s.gForm, "2");
  EXPECT_EQ(s.frComp, "보르닉 안경");
  EXPECT_EQ(PaperSettings::TaxFormItem("7"), -1);
  EXPECT_EQ(PaperSettings::StatementFormItem("2"), -1);
  EXPECT_EQ(PaperSettings::TaxFormValue(-1), "3");
  EXPECT_EQ(PaperSettings::StatementFormValue(-1), "1");
  EXPECT_EQ(PaperSettings::TaxFormValue(2), "2");
  EXPECT_EQ(PaperSettings::StatementFormValue(0), "0");

  QFile::remove(PaperSettings::FilePath());
  QHash<QString, QString> values = PaperSettings::ReadAll();
  values["SGS_FRTEL1"] = "02-123-4567";
  ASSERT_TRUE(PaperSettings::WriteAll(values));
  QStringList expected;
  for (const auto& k : PaperSettings::Keys()) expected << k.key;
  EXPECT_EQ(expected.size(), 22);
  EXPECT_EQ(IniFile(PaperSettings::FilePath()).keys("SGS"), expected);
  EXPECT_EQ(expected.first(), "SGS_HANName");
  EXPECT_EQ(expected.last(), "SGS_GLINE");
  EXPECT_EQ(IniFile(PaperSettings::FilePath()).readString("SGS", "SGS_FRTEL1"), "02-123-4567");

  values["SGS_FRCOMP"] = "😀";
  QString error;
  EXPECT_FALSE(PaperSettings::WriteAll(values, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
