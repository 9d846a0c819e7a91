/*
 * Tests reading and rewriting INI files: lookup without regard to case, CP949 storage, line ends,
 * refused input and saves from competing processes. Each test works in its own temporary folder,
 * prepares a file with writeAll where it needs one, acts through IniFile and then checks the
 * values read back or, through readAll, the bytes on disk. The byte checks matter because a
 * rewrite has to leave unrelated lines alone, which the values would not show.
 */
#include "library/settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The file is closed when f goes out of scope, so the bytes are written out before an IniFile
// reads them.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

}  // namespace

TEST(IniFile, ReadsWithProfileSemantics) {
  QTemporaryDir dir;
  const QString path = dir.filePath("SLUSER.INI");
  // The server section appears twice, differing in case, and the first ServerName wins. The line
  // without an equals sign is passed over, and the blanks around key and value are dropped.
  writeAll(path, "; comment\r\n[Server]\r\n ServerName =  D:\\DATA  \r\nQuoted=\"  a b \"\r\nbroken line\r\n"
                 "[SERVER]\r\nServerName=second\r\n[Other\r\nX=1");
  IniFile ini(path);
  struct Case { const char* section; const char* key; const char* expected; };
  const Case cases[] = {
      {"SERVER", "servername", "D:\\DATA"},  // names without case, value trimmed
      {"server", "QUOTED", "  a b "},        // one pair of quotes removed
      {"SERVER", "missing", "dflt"},
      {"NOSECTION", "X", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.readString(c.section, c.key, "dflt"), QString::fromUtf8(c.expected)) << c.key;
}

TEST(IniFile, ReadsLfFilesWithBomAndNoFinalNewline) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  // The byte order mark makes the text UTF-8, so the Korean name is read as such and not as CP949.
  writeAll(path, "\xEF\xBB\xBF[PASS]\nNAME=홍길동\nID=kim");
  IniFile ini(path);
  EXPECT_EQ(ini.readString("pass", "name"), QStringLiteral("홍길동"));
  EXPECT_EQ(ini.readString("PASS", "ID"), QStringLiteral("kim"));
}

TEST(IniFile, StoresKoreanAsCp949) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("PASS", "NAME", QStringLiteral("사용자")));
  EXPECT_EQ(readAll(path), QByteArray("[PASS]\r\nNAME=") + Cp949::Encode(QStringLiteral("사용자")) + "\r\n");
  EXPECT_EQ(ini.readString("PASS", "NAME"), QStringLiteral("사용자"));
}

TEST(IniFile, RefusesTextCp949CannotHold) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("a.ini"));
  QString error;
  EXPECT_FALSE(ini.writeString("S", "K", QStringLiteral("😀"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("a.ini")));
}

TEST(IniFile, WritesKeepOtherLinesUnchanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  writeAll(path, "[A]\nx=1\n;note\n\n[B]\ny=2\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("a", "X", "9"));
  ASSERT_TRUE(ini.writeString("A", "z", "3"));
  ASSERT_TRUE(ini.writeString("C", "w", "4"));
  // The new key z goes below the note, after the section's last line that is not blank, and the
  // new section goes to the end. The file keeps its LF line ends, while a file IniFile creates
  // gets CR LF.
  EXPECT_EQ(readAll(path), QByteArray("[A]\nx=9\n;note\nz=3\n\n[B]\ny=2\n[C]\nw=4\n"));
  ASSERT_TRUE(ini.removeKey("B", "Y"));
  // Takes the note and the blank line with the section, while [B] stays although its last key is
  // gone.
  ASSERT_TRUE(ini.removeSection("a"));
  EXPECT_EQ(readAll(path), QByteArray("[B]\n[C]\nw=4\n"));
  EXPECT_EQ(ini.sections(), (QStringList{"B", "C"}));
  EXPECT_EQ(ini.keys("c"), QStringList{"w"});
}

// Many entries in one rewrite: the same lines as one write each, and
// nothing written when one entry cannot be stored.
TEST(IniFile, WritesManyEntriesAtOnceOrNone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  writeAll(path, "[A]\nx=1\n;note\n\n[B]\ny=2\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeEntries({{"a", "X", "9"}, {"A", "z", "3"}, {"C", "w", "4"}, {"C", "v", QStringLiteral("귀하")}}));
  EXPECT_EQ(readAll(path), QByteArray("[A]\nx=9\n;note\nz=3\n\n[B]\ny=2\n[C]\nw=4\nv=") + Cp949::Encode(QStringLiteral("귀하")) + "\n");
  const QByteArray before = readAll(path);
  QString error;
  // The first entry is valid, yet x stays 9, because one text that cannot be stored stops the
  // whole batch.
  EXPECT_FALSE(ini.writeEntries({{"A", "x", "1"}, {"A", "bad", QStringLiteral("😀")}}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readAll(path), before);
}

TEST(IniFile, FindsTheFileWhateverTheCaseOfItsName) {
  QTemporaryDir dir;
  writeAll(dir.filePath("sluser.ini"), "[SERVER]\nServerName=x\n");
  IniFile ini(dir.filePath("SLUSER.INI"));
  EXPECT_EQ(ini.readString("SERVER", "ServerName"), QStringLiteral("x"));
  ASSERT_TRUE(ini.writeString("SERVER", "AutoSaveMode", "0"));
  // Needs a file system that tells names apart by case; there it shows that the write went to the
  // existing file.
  EXPECT_FALSE(QFile::exists(dir.filePath("SLUSER.INI")));
  EXPECT_TRUE(readAll(dir.filePath("sluser.ini")).contains("AutoSaveMode=0"));
}

TEST(IniFile, ReadsIntegersAsWindowsDoes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  writeAll(path, "[SET]\na=42\nb= -7 \nc=abc\nd=12xyz\ne=99999999999\n");
  IniFile ini(path);
  EXPECT_EQ(ini.readInt("SET", "a", 5), 42);
  EXPECT_EQ(ini.readInt("SET", "b", 5), -7);
  // The default is for a missing key. Text without leading digits gives 0, 12xyz gives 12, and
  // 99999999999, too large for 32 bits, gives 0.
  EXPECT_EQ(ini.readInt("SET", "c", 5), 0);
  EXPECT_EQ(ini.readInt("SET", "d", 5), 12);
  EXPECT_EQ(ini.readInt("SET", "e", 5), 0);
  EXPECT_EQ(ini.readInt("SET", "missing", 5), 5);
}

// A line break in a name or value would write lines of its own: new keys,
// new sections. Names holding one are refused; a value is kept on its line.
TEST(IniFile, LineBreaksNeverStartLinesOfTheirOwn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("SLSTRING.INI");
  writeAll(path, "[SHOP]\r\nNAME=old\r\n");
  IniFile ini(path);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    bool stored;
    const char* readBack;
  };
  // In a value a CR LF pair becomes one blank, as does a lone CR or LF. An equals sign in a key is
  // refused because the text after it would be read back as the value.
  const Case cases[] = {
      {"SHOP", "NAME", "a\r\n[SERVER]\r\nServerName=\\\\evil", true, "a [SERVER] ServerName=\\\\evil"},
      {"SHOP", "TEL", "1\n2\r3", true, "1 2 3"},
      {"SHOP", "K\r\nX", "v", false, ""},
      {"SHOP\r\n[SERVER", "K", "v", false, ""},
      {"SH\nOP", "K", "v", false, ""},
      {"SHOP", "K=X", "v", false, ""},
      {"SHOP", "=", "v", false, ""},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_EQ(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value), &error),
              c.stored)
        << c.key;
    if (c.stored) {
      EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.readBack));
    } else {
      EXPECT_FALSE(error.isEmpty());
    }
  }
  // Only SHOP's own entries: no section or key came from the texts.
  EXPECT_EQ(ini.sections(), QStringList{"SHOP"});
  EXPECT_EQ(ini.keys("SHOP"), (QStringList{"NAME", "TEL"}));
  EXPECT_EQ(readAll(path), QByteArray("[SHOP]\r\nNAME=a [SERVER] ServerName=\\\\evil\r\nTEL=1 2 3\r\n"));
}

// Two programs saving different keys of one INI file at the same moment:
// every save that reported success is in the file afterwards, also the
// saves of several entries at once and the removals.
TEST(IniFile, SavesOfTwoProcessesAtOnceKeepEveryEntry) {
  QTemporaryDir dir;
  const QString path = dir.filePath("LOG/SLCALLER.INI");
  constexpr int kKeys = 150;
  // Holds both children back until both exist: each waits in read, which returns 0 once no write
  // end is open. A child therefore has to close its own copy of gate[1], or it would wait forever.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int pc = 0; pc < 2; ++pc) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      char go;
      if (read(gate[0], &go, 1) != 0) _exit(3);  // let go when the test closes the gate
      IniFile ini(path);
      for (int i = 0; i < kKeys; ++i) {
        const QString key = QStringLiteral("K%1_%2").arg(pc).arg(i);
        // Every tenth save also writes LAST in the child's own section. The final index, 149, is
        // such a save, so LAST ends at kKeys - 1.
        bool ok = i % 10 == 9 ? ini.writeEntries({{"SET", key, QStringLiteral("값%1").arg(i)},
                                                  {QStringLiteral("PC%1").arg(pc), "LAST", QString::number(i)}})
                              : ini.writeString("SET", key, QStringLiteral("값%1").arg(i));
        if (i % 25 == 24) ok = ok && ini.writeString("SET", "GONE" + key, "x") && ini.removeKey("SET", "GONE" + key);
        if (!ok) _exit(1);
      }
      // _exit ends the child without running the test program's exit handlers, which belong to the
      // parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save reported failure";
  }
  IniFile ini(path);
  for (int pc = 0; pc < 2; ++pc) {
    for (int i = 0; i < kKeys; ++i)
      EXPECT_EQ(ini.readString("SET", QStringLiteral("K%1_%2").arg(pc).arg(i)), QStringLiteral("값%1").arg(i))
          << pc << " " << i;
    EXPECT_EQ(ini.readString(QStringLiteral("PC%1").arg(pc), "LAST"), QString::number(kKeys - 1));
  }
  // 2 × 150 = 300 keys, so none of the GONE keys, written and removed again at every twenty-fifth
  // save, may be left over.
  EXPECT_EQ(ini.keys("SET").size(), 2 * kKeys);
  // The file stays CP949 text.
  EXPECT_TRUE(readAll(path).contains(Cp949::Encode(QStringLiteral("값1"))));
}
