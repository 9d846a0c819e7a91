// The two-PC change of one shared record, as real processes, for any window
// that edits one: this PC presses F3 and keeps the record open; the other
// PC (a process of its own) presses F3, changes one field and saves; then
// this PC changes another field and saves. Nothing the other PC saved may
// be lost, and where both changed the same field this PC is asked, naming
// it, and its answer is what gets stored.
//
// A window takes part through an Editor: its work without widgets, opened
// on the data folder of the PC the process has become, standing on the one
// record the test laid out.
//
//   const TwoPcCase c{"company", [] { return std::make_unique<CompanyEditor>(); },
//                     {"SLM40", "a@b.kr"}, {"SLC14", "비고"}, "E-Mail"};
//   ExpectTwoPcChangesMerge(pcs, c);
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

#include "library/data/RecordMerge.h"
#include "tests/support/PcGroup.h"

class TwoPcEditor {
 public:
  virtual ~TwoPcEditor() = default;
  // Opens the window's work on the shared record and begins a change (F3).
  virtual bool Begin() = 0;
  // Types `value` into the edit of `field`.
  virtual void Set(const QString& field, const QString& value) = 0;
  // Saves; "" when saved, else the message.
  virtual QString Save(const MergeAsk& ask) = 0;
  // The field as stored now (read afresh, trimmed).
  virtual QString Stored(const QString& field) = 0;
};

struct TwoPcField {
  QString field;
  QString value;
};

struct TwoPcCase {
  const char* window;
  std::function<std::unique_ptr<TwoPcEditor>()> make;
  TwoPcField mine;    // what this PC changes
  TwoPcField theirs;  // what the other PC changes
  QString caption;    // how the question names theirs.field
};

namespace TwoPc {

// One PC's whole change: begin, the field typed, save. 0 when saved, 2
// when the change did not begin, 3 when the save said something (printed).
inline int ChangeAndSave(TwoPcEditor& e, const TwoPcField& change) {
  if (!e.Begin()) return 2;
  e.Set(change.field, change.value);
  const QString said = e.Save({});
  if (said.isEmpty()) return 0;
  std::fprintf(stderr, "%s\n", qPrintable(said));
  return 3;
}

// The other PC's change, in a process of its own; its exit code.
inline int OtherPcChanges(PcGroup& pcs, const TwoPcCase& c, const TwoPcField& change) {
  const pid_t pid = pcs.Start(1, [&c, change] { return ChangeAndSave(*c.make(), change); });
  return pcs.Wait(pid);
}

}  // namespace TwoPc

// Both halves: different fields merge without a question; the same field
// is asked about by name, and "theirs" keeps the other PC's value.
inline void ExpectTwoPcChangesMerge(PcGroup& pcs, const TwoPcCase& c) {
  SCOPED_TRACE(c.window);
  pcs.Become(0);
  {
    std::unique_ptr<TwoPcEditor> mine = c.make();
    ASSERT_TRUE(mine->Begin());
    ASSERT_EQ(TwoPc::OtherPcChanges(pcs, c, c.theirs), 0);
    mine->Set(c.mine.field, c.mine.value);
    int asked = 0;
    const QString m = mine->Save([&](const QStringList&) {
      ++asked;
      return MergeSide::Mine;
    });
    ASSERT_TRUE(m.isEmpty()) << m.toStdString();
    EXPECT_EQ(asked, 0);
    std::unique_ptr<TwoPcEditor> check = c.make();
    ASSERT_TRUE(check->Begin());
    EXPECT_EQ(check->Stored(c.mine.field), c.mine.value);
    EXPECT_EQ(check->Stored(c.theirs.field), c.theirs.value) << "the other PC's change was lost";
  }
  {
    const QString theirValue = c.theirs.value + QStringLiteral("2");
    std::unique_ptr<TwoPcEditor> mine = c.make();
    ASSERT_TRUE(mine->Begin());
    ASSERT_EQ(TwoPc::OtherPcChanges(pcs, c, {c.theirs.field, theirValue}), 0);
    mine->Set(c.theirs.field, c.theirs.value + QStringLiteral("3"));
    QStringList named;
    const QString m = mine->Save([&](const QStringList& captions) {
      named << captions;
      return MergeSide::Theirs;
    });
    ASSERT_TRUE(m.isEmpty()) << m.toStdString();
    std::unique_ptr<TwoPcEditor> check = c.make();
    ASSERT_TRUE(check->Begin());
    EXPECT_EQ(check->Stored(c.theirs.field), theirValue);
    EXPECT_EQ(check->Stored(c.mine.field), c.mine.value);
    EXPECT_TRUE(named.contains(c.caption)) << named.join(",").toStdString();
  }
}
