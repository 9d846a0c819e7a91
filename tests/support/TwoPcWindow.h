// The two-PC change of TwoPcChange.h through a window's own keys: an editor
// over a window shows it, presses F3, types into its edits and presses F12,
// the questions the save asks answered as the case says. What the window
// shows at F3 is then what gets merged, as it is for the user.
//
//   class CoinWindowEditor : public TwoPcWindowEditor {
//     bool Begin() override { window_ = ...; return Show(window_.get()) && Press(Qt::Key_F3) && ...; }
//     QString Stored(const QString& field) override { ... read afresh ... }
//   };
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "tests/library/support/MakeActive.h"
#include "tests/support/PcWork.h"
#include "tests/support/TwoPcChange.h"

namespace TwoPc {

// The captions a question about fields both PCs changed names; none for
// any other question.
inline QStringList CaptionsOf(const QString& question) {
  const QString mark = QStringLiteral("양쪽에서 모두 고친 항목: ");
  const qsizetype at = question.indexOf(mark);
  if (at < 0) return {};
  const qsizetype from = at + mark.size();
  const qsizetype end = question.indexOf(QLatin1Char('\r'), from);
  return question.mid(from, end < 0 ? -1 : end - from).split(QStringLiteral(", "));
}

// Runs `act` (a key of a window) with every question answered: one about
// fields both PCs changed by `ask` (none: this PC's values), any other by
// no. *questions (optional) gets the questions' texts. The notices shown,
// one a line ("" none).
inline QString Answering(const std::function<void()>& act, const MergeAsk& ask, QStringList* questions = nullptr) {
  MessageCapture capture;
  capture.answerWith([&ask](const QString& question) {
    const QStringList captions = CaptionsOf(question);
    if (captions.isEmpty()) return false;
    return !ask || ask(captions) == MergeSide::Mine;
  });
  act();
  QStringList notices;
  for (const MessageCapture::Shown& s : capture.shown()) {
    if (!s.question)
      notices << s.text;
    else if (questions)
      *questions << s.text;
  }
  return notices.join(QLatin1Char('\n'));
}

}  // namespace TwoPc

// A TwoPcEditor over one window: Open() shows it on the record, Change()
// presses F3 (Begin() does both), Set types into the box of a field (Box():
// the edit "xEdit<field>" unless overridden), Save presses F12 and gives the
// notices shown.
class TwoPcWindowEditor : public TwoPcEditor {
 public:
  // Shows the window standing on the record, in browse state.
  virtual bool Open() = 0;
  // F3; override to see that the window took it.
  virtual bool Change() { return Press(Qt::Key_F3); }
  bool Begin() override { return Open() && Change(); }
  // Types into the box of `field` (an edit or a memo box).
  void Set(const QString& field, const QString& value) override {
    QWidget* box = Box(field);
    if (!box) {
      ADD_FAILURE() << "no box for " << field.toStdString();
      return;
    }
    box->setFocus(Qt::OtherFocusReason);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
      memo->setPlainText(value);
    else if (auto* edit = qobject_cast<TxEdit*>(box))
      edit->setText(value);  // through its mask
    else if (auto* line = qobject_cast<QLineEdit*>(box))
      line->setText(value);
  }
  QString Save(const MergeAsk& ask) override {
    questions_.clear();
    return TwoPc::Answering([this] { Press(Qt::Key_F12); }, ask, &questions_);
  }
  // The questions the last Save() asked.
  const QStringList& Questions() const { return questions_; }
  // Deletes the record as the user does (F4, its question answered yes);
  // the notices shown.
  virtual QString Delete() {
    MessageCapture capture;
    capture.answerWith([](const QString&) { return true; });
    Press(Qt::Key_F4);
    QStringList notices;
    for (const MessageCapture::Shown& s : capture.shown())
      if (!s.question) notices << s.text;
    return notices.join(QLatin1Char('\n'));
  }

 protected:
  // Shows the window and gives it the keys.
  bool Show(QWidget* window) {
    window_ = window;
    window->show();
    return MakeActive(window);
  }
  // A key of the window, as the user presses it.
  bool Press(Qt::Key key) {
    if (!window_ || !MakeActive(window_)) return false;
    QTest::keyClick(window_, key);
    return true;
  }
  // The box a field is typed into; by default the edit "xEdit<field>".
  virtual QWidget* Box(const QString& field) {
    return window_ ? window_->findChild<TxEdit*>(QStringLiteral("xEdit") + field) : nullptr;
  }
  QWidget* window_ = nullptr;
  QStringList questions_;
};

namespace TwoPc {
// A case's editor maker: TwoPc::Make<CoinWindowEditor>.
template <class Editor>
std::unique_ptr<TwoPcWindowEditor> Make() {
  return std::make_unique<Editor>();
}
}  // namespace TwoPc

struct TwoPcWindowCase {
  const char* window;
  std::function<std::unique_ptr<TwoPcWindowEditor>()> make;
  TwoPcField mine;    // what this PC changes
  TwoPcField theirs;  // what the other PC changes
  QString caption;    // how the question names theirs.field
  QString deleted;    // what a save onto the record deleted meanwhile says
};

namespace TwoPc {

// Registers the other PC's change of every case (at static
// initialisation): F3 in the window, the field typed, F12. The process
// ends with 0 when it saved, 2 when F3 was not taken, 3 when the save
// showed a notice.
template <size_t N>
bool RegisterOtherPc(const TwoPcWindowCase (&cases)[N]) {
  for (const TwoPcWindowCase& c : cases)
    xRegisterPcWork(QString::fromUtf8(c.window), [make = c.make](const QStringList& args) {
      return args.size() == 2 ? ChangeAndSave(*make(), {args[0], args[1]}) : 2;
    });
  for (const TwoPcWindowCase& c : cases)
    xRegisterPcWork(QString::fromUtf8(c.window) + QStringLiteral(" delete"), [make = c.make](const QStringList&) {
      std::unique_ptr<TwoPcWindowEditor> e = make();
      if (!e->Open()) return 2;
      const QString shown = e->Delete();
      if (shown.isEmpty()) return 0;
      std::fprintf(stderr, "%s\n", qPrintable(shown));
      return 3;
    });
  return true;
}

// The other PC deletes the record through its window (the case registered).
inline int OtherPcDeletesThroughWindow(PcGroup& pcs, const TwoPcWindowCase& c) {
  return xRunPcWork(pcs, 1, QString::fromUtf8(c.window) + QStringLiteral(" delete"), {});
}

// The other PC's change through its window (the case registered).
inline int OtherPcChangesThroughWindow(PcGroup& pcs, const TwoPcWindowCase& c, const TwoPcField& change) {
  return xRunPcWork(pcs, 1, QString::fromUtf8(c.window), {change.field, change.value});
}

}  // namespace TwoPc

// ExpectTwoPcChangesMerge through the window, twice: with F3 pressed before
// the other PC saves, and with the window shown before the other PC saves
// and F3 pressed after. In the second order the boxes show at F3 what the
// other PC saved: the fields this PC leaves alone keep it, and one this PC
// then changes is its own later change, saved without a question.
inline void ExpectTwoPcWindowChangesMerge(PcGroup& pcs, const TwoPcWindowCase& w) {
  for (const bool f3First : {true, false}) {
    SCOPED_TRACE(f3First ? "F3, then the other PC saves" : "shown, the other PC saves, then F3");
    TwoPc::Halves h;
    h.make = [&w] { return std::unique_ptr<TwoPcEditor>(w.make()); };
    h.begin = [&pcs, &w, f3First](TwoPcEditor& editor, const TwoPcField& theirs) {
      auto& e = static_cast<TwoPcWindowEditor&>(editor);
      if (!e.Open()) return false;
      if (f3First && !e.Change()) return false;
      EXPECT_EQ(TwoPc::OtherPcChangesThroughWindow(pcs, w, theirs), 0);
      return f3First || e.Change();
    };
    h.check = h.make;
    h.myValue = w.mine.value + (f3First ? QString() : QStringLiteral("5"));
    h.theirSuffix = f3First ? QStringLiteral("2") : QStringLiteral("4");
    h.laterChange = !f3First;
    TwoPc::ExpectHalves(pcs, w.mine, w.theirs, w.caption, h);
  }
}

// Both PCs change the text of `field` (a memo pad), this PC after pressing
// F3 before the other saved: the question shows both texts, and the answer
// "this PC" stores this PC's text.
inline void ExpectTextQuestionShowsBoth(PcGroup& pcs, const TwoPcWindowCase& w, const QString& field) {
  SCOPED_TRACE(w.window);
  pcs.Become(0);
  const QString theirs = QStringLiteral("다른 PC의 메모 줄");
  const QString mine = QStringLiteral("이 PC의 메모 줄");
  std::unique_ptr<TwoPcWindowEditor> e = w.make();
  ASSERT_TRUE(e->Begin());
  ASSERT_EQ(TwoPc::OtherPcChangesThroughWindow(pcs, w, {field, theirs}), 0);
  e->Set(field, mine);
  const QString shown = e->Save({});
  const QStringList& questions = e->Questions();
  EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
  ASSERT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
  EXPECT_TRUE(questions[0].contains(theirs)) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains(mine)) << questions[0].toStdString();
  EXPECT_EQ(w.make()->Stored(field).toStdString(), mine.toStdString());
}

// This PC presses F3, the other PC deletes the record, this PC changes a
// field and presses F12: the save says the record was deleted and stores
// nothing.
inline void ExpectSaveOntoDeletedRefused(PcGroup& pcs, const TwoPcWindowCase& w) {
  SCOPED_TRACE(w.window);
  pcs.Become(0);
  std::unique_ptr<TwoPcWindowEditor> e = w.make();
  ASSERT_TRUE(e->Begin());
  ASSERT_EQ(TwoPc::OtherPcDeletesThroughWindow(pcs, w), 0);
  e->Set(w.mine.field, w.mine.value);
  const QString shown = e->Save({});
  EXPECT_TRUE(shown.contains(w.deleted)) << shown.toStdString();
  EXPECT_TRUE(e->Questions().isEmpty()) << e->Questions().join("\n").toStdString();
  EXPECT_NE(w.make()->Stored(w.mine.field).toStdString(), w.mine.value.toStdString()) << "stored after all";
}
