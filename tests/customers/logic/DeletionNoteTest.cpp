// The deletion note in the customer memo: written and read back, removed
// without touching what the memo held before, and fingerprints that tell
// rows apart.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/DeletionNote.h"
#include "library/data/Openers.h"

namespace {

// Builds a note listing two visits and one family row, each a number with a fingerprint, for the
// round trip through Attach, Read and Detach. The last test takes fingerprints from real visit
// rows instead, since they must depend on a row's values alone.
DeletionNote Note() {
  DeletionNote n;
  n.stamp = "2024.04.02 09:15";
  n.rows.visits = {{3, "aa11"}, {17, "bb22"}};
  n.rows.family = {{5, "cc33"}};
  return n;
}

TEST(DeletionNotes, WrittenReadBackAndRemoved) {
  // An empty memo and one with its own CRLF line break must both come back character for
  // character.
  for (const QString& memo : {QString(), QStringLiteral("단골 고객\r\n안경테 선호: 뿔테")}) {
    const QString withNote = DeletionNotes::Attach(memo, Note());
    DeletionNote read;
    ASSERT_TRUE(DeletionNotes::Read(withNote, &read)) << withNote.toStdString();
    EXPECT_EQ(read, Note());
    EXPECT_EQ(DeletionNotes::Detach(withNote), memo);
    // A second deletion replaces the note.
    DeletionNote later = Note();
    later.stamp = "2024.05.01 10:00";
    later.rows.family.clear();
    ASSERT_TRUE(DeletionNotes::Read(DeletionNotes::Attach(withNote, later), &read));
    EXPECT_EQ(read, later);
    // One Detach is enough after two Attach calls, so the first note may not remain underneath.
    EXPECT_EQ(DeletionNotes::Detach(DeletionNotes::Attach(withNote, later)), memo);
  }
}

TEST(DeletionNotes, TextWithoutANoteIsNoNote) {
  DeletionNote read;
  // Among these are both marks with no row between them, a note without its end mark, and a row
  // whose number is "x".
  for (const char* memo : {"", "메모", "x\r\n#ORVANE-DELETED 2024.01.01 10:00\r\n#ORVANE-END",
                           "#ORVANE-DELETED 2024.01.01 10:00\r\nANS=1", "#ORVANE-DELETED 2024.01.01 10:00\r\nANS=x:1\r\n#ORVANE-END"})
    EXPECT_FALSE(DeletionNotes::Read(QString::fromUtf8(memo), &read)) << memo;
  EXPECT_EQ(DeletionNotes::Detach("메모"), "메모");
}

TEST(DeletionNotes, FingerprintsFollowTheRowsValues) {
  TempDataFolder data;
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(data.data(), ans, true, false).ok);
  QStringList prints;
  // The first and third rows hold equal values in different records, so a record's position must
  // not enter the fingerprint.
  for (const char* receipt : {"R1", "R2", "R1"}) {
    ASSERT_TRUE(ans.appendBlank().ok);
    ASSERT_TRUE(ans.setText("ANS01", "         7").ok && ans.setText("ANS60", receipt).ok);
    ASSERT_TRUE(ans.unlockRecord().ok && ans.commit().ok);
    prints << DeletionNotes::Fingerprint(ans);
  }
  EXPECT_NE(prints[0], prints[1]);
  EXPECT_EQ(prints[0], prints[2]);
  // The deletion mark does not count.
  ASSERT_TRUE(ans.deleteRecord().ok);
  // The dataset still stands on the third row, hence `prints[2]`.
  EXPECT_EQ(DeletionNotes::Fingerprint(ans), prints[2]);
}

}  // namespace
