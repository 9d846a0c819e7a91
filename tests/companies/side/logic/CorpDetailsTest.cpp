// A company's further details: the record made on first save, the labels
// every PC reads from the data folder, and the value lists whose one column
// moves up on delete and down on insert.
#include <gtest/gtest.h>

#include <QProcess>

#include "../../../library/support/TempDataFolder.h"
#include "companies/side/TFormSLComLists.h"
#include "companies/side/logic/CorpDetails.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/ui/PickListData.h"

namespace {

using namespace CorpDetails;

// A company number right-aligned to ten characters plus the kind "C". The details are found by
// this whole key, so the padding is part of it.
const QString kOwner = QStringLiteral("         7C");

class CorpDetailsTest : public ::testing::Test {
 protected:
  const QString& data() const { return folder_.data(); }

  // Five rows: column SLCOMT05 "A".."E", column SLCOMT06 "a".."e".
  void FiveRows() {
    Dataset t;
    // A failed ASSERT in a helper leaves only the helper. The calling test goes on and then fails
    // on its own checks.
    ASSERT_TRUE(OpenSLCOMTTable(data(), t, true, false).ok);
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(t.appendBlank().ok);
      ASSERT_TRUE(t.setText(QStringLiteral("SLCOMT05"), QString(QChar('A' + i))).ok);
      ASSERT_TRUE(t.setText(QStringLiteral("SLCOMT06"), QString(QChar('a' + i))).ok);
      ASSERT_TRUE(t.commit().ok);
    }
  }
  // A column in record order, "." for a blank.
  QString Column(const char* field) {
    // Opens the table afresh, so the result is what the list has written to the file, including
    // rows it added at the end.
    Dataset t;
    EXPECT_TRUE(OpenSLCOMTTable(data(), t, false, false).ok);
    QString out;
    for (t.first(); !t.eof(); t.next()) {
      const QString v = t.text(QLatin1String(field)).trimmed();
      out += v.isEmpty() ? QStringLiteral(".") : v;
    }
    return out;
  }
  // Opens one column of the table as an editable list, with the opener to use and the highest
  // number of rows. The check is an EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<PickListData> List(const char* field) {
    QString error;
    auto list = PickListData::Open(data(), {QLatin1String(field)}, &error, OpenSLCOMTTable,
                                   QStringLiteral("테이블 파일(SLCOMT.DBF)"), kMaxListValues);
    EXPECT_TRUE(list) << error.toStdString();
    return list;
  }

  TempDataFolder folder_;
};

TEST_F(CorpDetailsTest, ACompanyWithoutARecordGetsOneOnSaveAndASecondSaveChangesIt) {
  QStringList values;
  ASSERT_TRUE(Load(data(), kOwner, &values).ok);
  // A missing record is not an error: Load succeeds and gives kCount empty texts, so a window can
  // show a new company like any other.
  EXPECT_EQ(values, QStringList(kCount, QString()));
  values[0] = QStringLiteral("펜티엄");
  values[19] = QStringLiteral("마지막");
  ASSERT_TRUE(Save(data(), kOwner, values, DefaultLabels()).ok);
  values[0] = QStringLiteral("i7");
  ASSERT_TRUE(Save(data(), kOwner, values, DefaultLabels()).ok);

  Dataset t;
  ASSERT_TRUE(OpenSLCOMTable(data(), t, false, false).ok);
  // The second save found the record by its owner key and changed it. A second record here would
  // mean that the key was not matched.
  EXPECT_EQ(t.countVisible(), 1);
  QStringList loaded;
  ASSERT_TRUE(Load(data(), kOwner, &loaded).ok);
  EXPECT_EQ(loaded, values);
  QStringList other;
  ASSERT_TRUE(Load(data(), QStringLiteral("         8C"), &other).ok);
  EXPECT_EQ(other, QStringList(kCount, QString()));
}

TEST_F(CorpDetailsTest, AValueWiderThanItsFieldIsNamedByItsLabelAndNothingIsWritten) {
  QStringList values(kCount, QString());
  // Eleven Korean characters at two bytes each. Widths are counted in bytes, so a check on the
  // number of characters would miss this.
  values[2] = QStringLiteral("가나다라마바사아자차카");  // 22 bytes
  const Outcome o = Save(data(), kOwner, values, DefaultLabels());
  EXPECT_FALSE(o.ok);
  // Value i belongs to field number i + 2, so values[2] is SLCOM04, and the message starts with
  // the label of that same position.
  EXPECT_EQ(o.field, "SLCOM04");
  EXPECT_TRUE(o.message.startsWith("HardDisk")) << o.message.toStdString();
  Dataset t;
  ASSERT_TRUE(OpenSLCOMTable(data(), t, false, false).ok);
  // The widths are checked before a record is appended, so a refused save does not leave a blank
  // record behind.
  EXPECT_EQ(t.countVisible(), 0);
}

TEST_F(CorpDetailsTest, DeleteMovesTheColumnUpAndInsertMovesItDown) {
  FiveRows();
  auto list = List("SLCOMT05");
  QString error;
  // Rows count from 0, so 2 is "C". D and E move up and the fifth record stays with a blank:
  // "ABCDE" becomes "ABDE.".
  ASSERT_TRUE(list->remove(2, &error)) << error.toStdString();  // row 3
  EXPECT_EQ(Column("SLCOMT05"), "ABDE.");
  EXPECT_EQ(Column("SLCOMT06"), "abcde");
  // The blank goes in at index 2 and D and E move down. A sixth record is added even though the
  // fifth was blank, which is why the other column gains a dot too.
  ASSERT_TRUE(list->insertBlankAfter(1, &error)) << error.toStdString();  // below row 2
  EXPECT_EQ(Column("SLCOMT05"), "AB.DE.");
  EXPECT_EQ(Column("SLCOMT06"), "abcde.");
}

TEST_F(CorpDetailsTest, AFullListRefusesAFurtherValue) {
  {
    Dataset t;
    ASSERT_TRUE(OpenSLCOMTTable(data(), t, true, false).ok);
    // Blank records count towards the limit as well, so the list is full without a single value in
    // it.
    for (int i = 0; i < kMaxListValues; ++i) ASSERT_TRUE(t.appendBlank().ok);
    ASSERT_TRUE(t.commit().ok);
  }
  auto list = List("SLCOMT02");
  QString error;
  EXPECT_FALSE(list->insertBlankAfter(3, &error));
  EXPECT_TRUE(error.contains("999")) << error.toStdString();
  // The refusal comes before anything is appended, and the row count stays at the limit. Removing
  // still works on a full list because it needs no new record.
  EXPECT_EQ(list->rowCount(), kMaxListValues);
  EXPECT_TRUE(list->remove(3, &error));
}

TEST_F(CorpDetailsTest, LabelsWrittenOnOnePcAreReadFromTheDataFolderByAnother) {
  // With no label file in the folder yet, reading gives the default labels.
  EXPECT_EQ(ReadLabels(data()), DefaultLabels());
  QStringList labels = DefaultLabels();
  labels[0] = QStringLiteral("본체");
  labels[19] = QStringLiteral("보증기간");
  QString error;
  ASSERT_TRUE(WriteLabels(data(), labels, &error)) << error.toStdString();
  // Another PC: a second process reads the shared file as it lies on disk.
  QProcess reader;
  // Needs python3 on the path. The script decodes the bytes as CP949, so a file written in another
  // encoding would fail to decode or show other labels.
  reader.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys;t=open(sys.argv[1],'rb').read().decode('cp949');print(t)"),
                LabelFile(data())});
  ASSERT_TRUE(reader.waitForFinished(10000));
  // The output is taken as UTF-8, so the Python process has to print in that encoding for the
  // Korean labels to match.
  const QString seen = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(seen.contains("[FORM]"));
  // Keys in the file are the list index plus 2: labels[0] is FLD02 and labels[19] is FLD21.
  EXPECT_TRUE(seen.contains("FLD02=본체"));
  EXPECT_TRUE(seen.contains("FLD21=보증기간"));
  EXPECT_EQ(ReadLabels(data()), labels);
  // Ten Korean characters, 20 bytes in CP949, are too long for a label. The write is refused and
  // the file keeps the label it had.
  labels[1] = QStringLiteral("열세글자를넘는항목명");
  EXPECT_FALSE(WriteLabels(data(), labels, &error));
  EXPECT_EQ(ReadLabels(data())[1], "MainBoard");
}

}  // namespace
