// Ringwatch's settings: defaults without files, a round trip of [SET] with
// keys of any letter case, line labels, and the accounts of SLUSER.INI
// (scrambled, owner-only, [SERVER] untouched).
#include "callerid/logic/CallerSettings.h"

#include <QFile>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"

// Runs in a program folder with no settings file, so each value checked here is a built-in
// default.
TEST(CallerSettings, DefaultsWithoutSlcallerIni) {
  TempProgramFolder program;
  const CallerSet set = CallerSet::Read();
  EXPECT_EQ(set.text("CIDIS"), "7");
  // CIDP1 to CIDP5 all start switched off.
  for (int p = 1; p <= 5; ++p) EXPECT_FALSE(set.on(QStringLiteral("CIDP%1").arg(p)));
  EXPECT_TRUE(set.on("CIDSH"));
  EXPECT_TRUE(set.on("SCRON"));
  // Asked for in lower case on purpose: a look-up must not depend on the letters' case.
  EXPECT_TRUE(set.on("dddno"));
  EXPECT_TRUE(set.on("SPMON"));
  EXPECT_FALSE(set.on("NOBAL"));
  EXPECT_EQ(set.text("MYCALL"), "010-");
  EXPECT_EQ(set.text("FLDNB"), QStringLiteral("신규B"));
  EXPECT_EQ(set.portLineName(2, 3), QStringLiteral("회선2x3"));
  EXPECT_EQ(set.extraLineName(6), QStringLiteral("회선06"));
  EXPECT_EQ(set.text("LINIS"), "11");
  EXPECT_TRUE(QFileInfo::exists(program.file("LOG")));  // the folder is made before any file is opened
  EXPECT_FALSE(QFileInfo::exists(program.file("LOG/SLCALLER.INI")));
}

// The file spells its section and some keys in lower case; reading must still find them, and
// writing must go back to the same entries.
TEST(CallerSettings, RoundTripAndKeysOfAnyCase) {
  TempProgramFolder program;
  program.write("LOG/SLCALLER.INI", "[set]\nspmon=N\nTOPON=Y\ncidn23=주방\nCHKNA=Y\n");
  CallerSet set = CallerSet::Read();
  EXPECT_FALSE(set.on("SPMON"));
  EXPECT_TRUE(set.on("TopOn"));
  EXPECT_EQ(set.portLineName(2, 3), QStringLiteral("주방"));
  EXPECT_TRUE(set.on("ChkNA"));
  set.setOn("NOBAL", true);
  set.set("CIDx20", QStringLiteral("창고"));
  set.set("MYCALL", QStringLiteral(" 010-1 "));  // blanks at the ends survive
  QString error;
  ASSERT_TRUE(set.Write(&error)) << error.toStdString();
  // Reads from disk again and compares each known key with the set in memory, so a key that was
  // not changed here must survive the writing too.
  const CallerSet again = CallerSet::Read();
  for (const CallerSetKey& k : CallerSet::Keys()) EXPECT_EQ(again.text(k.name), set.text(k.name)) << k.name.toStdString();
  // One entry per key: the file's own spelling was replaced, not doubled.
  IniFile ini(program.file("LOG/SLCALLER.INI"));
  // The file began with four keys, so this count also shows that Write puts out the keys still at
  // their defaults.
  EXPECT_EQ(ini.keys("SET").size(), CallerSet::Keys().size());
}

TEST(CallerSettings, LineLabels) {
  CallerSet set;
  set.set("CIDN23", QStringLiteral("카운터"));
  set.set("CIDx07", QStringLiteral("일곱"));
  struct Case {
    int port, line;
    QString expected;
  };
  const Case cases[] = {{0, 0, QStringLiteral("KT 070")},   {2, 3, QStringLiteral("카운터")},
                        {1, 7, QStringLiteral("일곱")},     {1, 20, QStringLiteral("회선20")},
                        {1, 21, QStringLiteral("회선1x21")}, {1, 101, QStringLiteral("회선1x10")},
                        {3, 5, QStringLiteral("회선3x5")}};
  for (const Case& c : cases)
    EXPECT_EQ(CallLineLabel(set, c.port, c.line, QStringLiteral("KT 070")), c.expected) << c.port << "/" << c.line;
}

TEST(CallerSettings, AccountsScrambledOwnerOnlyAndServerUntouched) {
  TempProgramFolder program;
  program.write("LOG/SLUSER.INI", "[SERVER]\nServerName=D:\\VORNIK\\DATA\nAutoSaveMode=0\n");
  // The bytes before any change; the file is closed again when the lambda returns, ahead of Read
  // and Write.
  const QByteArray before = [&] {
    QFile f(program.file("LOG/SLUSER.INI"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  CallerAccounts a = CallerAccounts::Read();
  // The file has no account sections yet, and an account id or forwarding number that is not there
  // reads as an underscore.
  EXPECT_EQ(a.kt.id, "_");
  EXPECT_EQ(a.lg.lines[8].forwardTo, "_");
  a.kt.use = true;
  // The tilde is the last printable ASCII character; with the brace, blank and quote below it
  // tests the scrambling and the INI format at their edges.
  a.kt.id = QStringLiteral("shop~01");
  a.kt.password = QStringLiteral("}pa ss\"");
  a.lg.use = true;
  a.lg.ownLine = 2;
  // Lines count from 0 here but from 01 in the file, so lines[2] is stored under US03, PW03 and
  // FW03.
  a.lg.lines[2] = {true, QStringLiteral("07012345678"), QStringLiteral("pw3"), QStringLiteral("01099998888"),
                   QStringLiteral("0900"), 3};
  QString error;
  ASSERT_TRUE(a.Write(&error)) << error.toStdString();

  IniFile ini(program.file("LOG/SLUSER.INI"));
  EXPECT_EQ(ini.readString("SERVER", "ServerName"), "D:\\VORNIK\\DATA");
  EXPECT_EQ(ini.readString("SERVER", "AutoSaveMode"), "0");
  // Ids and passwords must not stand in the file as typed; the use flag and the forwarding mode
  // below are stored plainly.
  EXPECT_NE(ini.readString("KT", "UserID"), "shop~01");
  EXPECT_NE(ini.readString("LGCEN", "PW03"), "pw3");
  EXPECT_EQ(ini.readString("LGCEN", "US03"), "Y");
  EXPECT_EQ(ini.readString("LGCEN", "FW03"), "3");
  const QFileDevice::Permissions perms = QFile::permissions(program.file("LOG/SLUSER.INI"));
  EXPECT_TRUE(perms & QFileDevice::ReadOwner);
  EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther));
  QFile f(program.file("LOG/SLUSER.INI"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compares byte for byte from the start of the file up to AutoSaveMode, which a look-up by key
  // could not do; the value of AutoSaveMode itself is checked above.
  EXPECT_TRUE(f.readAll().startsWith(before.left(before.indexOf("AutoSaveMode"))));

  // A fresh read must give back the plain texts, and a line that was never filled in must stay
  // off.
  const CallerAccounts b = CallerAccounts::Read();
  EXPECT_TRUE(b.kt.use);
  EXPECT_EQ(b.kt.id, a.kt.id);
  EXPECT_EQ(b.kt.password, a.kt.password);
  EXPECT_EQ(b.lg.ownLine, 2);
  EXPECT_EQ(b.lg.lines[2].id, a.lg.lines[2].id);
  EXPECT_EQ(b.lg.lines[2].password, "pw3");
  EXPECT_EQ(b.lg.lines[2].forwardFrom, "0900");
  EXPECT_EQ(b.lg.lines[2].forwardMode, 3);
  EXPECT_FALSE(b.lg.lines[0].use);
}

TEST(CallerSettings, ScrambleIsUndone) {
  for (const char* t : {"abc", "~}|{", "!\"#", "가나 다", ""})
    EXPECT_EQ(UnscrambleAccountText(ScrambleAccountText(QString::fromUtf8(t))), QString::fromUtf8(t));
  // The loop would also pass if both functions returned their input, so this shows that the text
  // really changes.
  EXPECT_NE(ScrambleAccountText("secret"), "secret");
}
