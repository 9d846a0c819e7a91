// The settings of the electronic tax documents as the list window loads
// them from SLTYPE.INI.
#include <gtest/gtest.h>

#include "../../../library/support/TempProgramFolder.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/settings/IniFile.h"

namespace {

// Loading creates the LOG folder but does not write the defaults into a new SLTYPE.INI. The
// temporary program folder has to exist before the load, so that the settings are looked up there.
TEST(TaxSettings, WithoutAFileEveryMemberHoldsItsDefaultAndTheLogFolderIsMade) {
  TempProgramFolder program;
  const TSGSet set = TaxSettings::LoadTaxSettings();
  EXPECT_TRUE(program.exists(QStringLiteral("LOG")));
  EXPECT_FALSE(program.exists(QStringLiteral("LOG/SLTYPE.INI")));
  struct Case { QString TSGSet::*member; const char* value; };
  const Case cases[] = {
      {&TSGSet::sForm, "1"},          {&TSGSet::gForm, "1"},          {&TSGSet::sLineOk, "N"},
      {&TSGSet::sLine, "하단여백"},   {&TSGSet::danOk, "Y"},          {&TSGSet::detOk, "Y"},
      {&TSGSet::gMisMode, "0"},       {&TSGSet::hanName, "Y"},        {&TSGSet::hanSpec, "Y"},
      {&TSGSet::bugaOk, "Y"},         {&TSGSet::bugaPer, "10"},       {&TSGSet::changeNo, "N"},
      {&TSGSet::frNo, "000-00-00000"}, {&TSGSet::frNoJong, "000-00-00000"}, {&TSGSet::frComp, "업체명"},
      {&TSGSet::frAddr1, "주소(행정구역)"}, {&TSGSet::frTel1, "전화번호1"}, {&TSGSet::frEmail, "이메일주소"},
      {&TSGSet::gTrmOk, "N"},         {&TSGSet::frContact, "담당자명"},
  };
  for (const Case& c : cases) EXPECT_EQ(set.*c.member, QString::fromUtf8(c.value)) << c.value;
  // Every member has a default of its own.
  for (const auto& [key, member] : TSGSet::Keys()) EXPECT_FALSE((set.*member).isEmpty()) << key.toStdString();
  // A new setting changes this count and also the one the WriteAll test expects in the file.
  EXPECT_EQ(TaxSettings::Keys().size(), 37);
  EXPECT_EQ(TaxSettings::Default(QStringLiteral("SGS_FRTEL2")), QStringLiteral("전화번호2"));
}

TEST(TaxSettings, StoredKeysWinAndMissingOnesTakeTheirDefault) {
  TempProgramFolder program;
  // The same key stands in [ECASH] with 77 and in [SGS] with 5, and the 5 has to win because the
  // settings come from [SGS]. The lower-case sgs_hanname shows that key names match without case.
  program.write(QStringLiteral("LOG/SLTYPE.INI"),
                QStringLiteral("[ECASH]\nSGS_BUGAPER=77\n[SGS]\nSGS_BUGAPER=5\nsgs_hanname=N\nSGS_FRCOMP=우리안경\n"));
  const TSGSet set = TaxSettings::LoadTaxSettings();
  EXPECT_EQ(set.bugaPer, "5");
  EXPECT_EQ(set.hanName, "N");
  EXPECT_EQ(set.frComp, "우리안경");
  EXPECT_EQ(set.hanSpec, "Y");
  EXPECT_EQ(set.sLine, "하단여백");
}

TEST(TaxSettings, WriteAllWritesEveryKeyAndReadsBack) {
  TempProgramFolder program;
  // ReadAll fills in the defaults, so values holds a complete set although no file exists yet.
  QHash<QString, QString> values = TaxSettings::ReadAll();
  values[QStringLiteral("SGS_FRTEL2")] = QStringLiteral("02-555-1234");
  QString error;
  ASSERT_TRUE(TaxSettings::WriteAll(values, &error)) << error.toStdString();
  const IniFile ini(TaxSettings::FilePath());
  EXPECT_EQ(ini.keys(QStringLiteral("SGS")).size(), 37);
  EXPECT_EQ(TaxSettings::ReadAll(), values);

  values[QStringLiteral("SGS_FRCOMP")] = QStringLiteral("\U0001F600");
  values[QStringLiteral("SGS_FRTEL1")] = QStringLiteral("031-1");
  // One value CP949 cannot hold refuses the whole set: the valid change of SGS_FRTEL1 is dropped
  // with it, and the file keeps the default stored by the first write.
  EXPECT_FALSE(TaxSettings::WriteAll(values, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("\U0001F600"))) << error.toStdString();
  EXPECT_EQ(ini.readString(QStringLiteral("SGS"), QStringLiteral("SGS_FRTEL1")), QStringLiteral("전화번호1"));
}

}  // namespace
