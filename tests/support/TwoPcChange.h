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

namespace TwoPc {

// How one run of the two halves below goes.
struct Halves {
  std::function<std::unique_ptr<TwoPcEditor>()> make;
  // Begins this PC's change on `e`, the other PC changing `theirs` at the
  // moment the run wants; false when the change could not begin.
  std::function<bool(TwoPcEditor& e, const TwoPcField& theirs)> begin;
  // An editor that reads what is stored.
  std::function<std::unique_ptr<TwoPcEditor>()> check;
  QString myValue;      // what this PC types into mine.field
  QString theirSuffix;  // what the other PC adds to theirs.value in the second half
  // This PC began after the other PC saved: its value of theirs.field is
  // its own later change, saved without a question.
  bool laterChange = false;
};

// Both halves: different fields merge without a question; the same field
// is asked about by name, and "theirs" keeps the other PC's value.
inline void ExpectHalves(PcGroup& pcs, const TwoPcField& mineField, const TwoPcField& theirs, const QString& caption,
                         const Halves& h) {
  pcs.Become(0);
  {
    std::unique_ptr<TwoPcEditor> mine = h.make();
    ASSERT_TRUE(h.begin(*mine, theirs));
    mine->Set(mineField.field, h.myValue);
    int asked = 0;
    const QString m = mine->Save([&](const QStringList&) {
      ++asked;
      return MergeSide::Mine;
    });
    ASSERT_TRUE(m.isEmpty()) << m.toStdString();
    EXPECT_EQ(asked, 0);
    std::unique_ptr<TwoPcEditor> check = h.check();
    EXPECT_EQ(check->Stored(mineField.field).toStdString(), h.myValue.toStdString());
    EXPECT_EQ(check->Stored(theirs.field).toStdString(), theirs.value.toStdString()) << "the other PC's change was lost";
  }
  {
    const QString theirValue = theirs.value + h.theirSuffix;
    const QString laterValue = theirs.value + QStringLiteral("3");
    std::unique_ptr<TwoPcEditor> mine = h.make();
    ASSERT_TRUE(h.begin(*mine, {theirs.field, theirValue}));
    mine->Set(theirs.field, laterValue);
    QStringList named;
    const QString m = mine->Save([&](const QStringList& captions) {
      named << captions;
      return MergeSide::Theirs;
    });
    ASSERT_TRUE(m.isEmpty()) << m.toStdString();
    std::unique_ptr<TwoPcEditor> check = h.check();
    EXPECT_EQ(check->Stored(mineField.field).toStdString(), h.myValue.toStdString());
    if (h.laterChange) {
      EXPECT_EQ(check->Stored(theirs.field).toStdString(), laterValue.toStdString());
      EXPECT_TRUE(named.isEmpty()) << named.join(",").toStdString();
    } else {
      EXPECT_EQ(check->Stored(theirs.field).toStdString(), theirValue.toStdString());
      EXPECT_TRUE(named.contains(caption)) << named.join(",").toStdString();
    }
  }
}

}  // namespace TwoPc

// Both halves (TwoPc::ExpectHalves), this PC beginning its change before
// the other PC's.
inline void ExpectTwoPcChangesMerge(PcGroup& pcs, const TwoPcCase& c) {
  SCOPED_TRACE(c.window);
  TwoPc::Halves h;
  h.make = c.make;
  h.begin = [&pcs, &c](TwoPcEditor& e, const TwoPcField& theirs) {
    if (!e.Begin()) return false;
    EXPECT_EQ(TwoPc::OtherPcChanges(pcs, c, theirs), 0);
    return true;
  };
  h.check = [&c] {
    std::unique_ptr<TwoPcEditor> e = c.make();
    EXPECT_TRUE(e->Begin());
    return e;
  };
  h.myValue = c.mine.value;
  h.theirSuffix = QStringLiteral("2");
  TwoPc::ExpectHalves(pcs, c.mine, c.theirs, c.caption, h);
}
