/*
 * Drives the message boxes through real modal loops and checks their layout, their keys and the
 * answers they return. A box blocks its caller until it is closed, so each test that runs one
 * first queues an action with whenModalShown and then opens the box; the action runs inside the
 * box's own event loop and closes it by key, button or close box. The layout checks need no loop
 * and read a form that is never shown.
 */
#include "library/ui/FormSLMessage.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "library/ui/Message.h"
#include "../support/MakeActive.h"
#include "../../support/Utf8.h"

namespace {


// Runs `action` on the first visible modal form once the modal loop runs.
template <typename F>
void whenModalShown(F action) {
  // The zero timer fires only when an event loop runs, so this must be called before exec() or
  // xMessage(), which start that loop. Called afterwards, it would come too late and the box would
  // wait for a user. The action is captured by copy because the caller's lambda is gone by then.
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    action(modal);
  });
}

}  // namespace

TEST(FormSLMessage, LaysOutItsText) {
  TFormSLMessage form;
  // The "\r" is the line break within a message; the label gets it as "\n", behind two line breaks
  // put in front of the text.
  form.setMessageText(u("첫째 줄\r12345678901"));
  EXPECT_EQ(form.windowTitle(), u(" 확인"));
  EXPECT_EQ(form.size(), QSize(345, 144));
  auto* label = form.findChild<QLabel*>("LabelMessage");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), u("\n\n첫째 줄\n12345678901"));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  auto* ok = form.findChild<QPushButton*>("AdvSmoothButtonOK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), u("     확인[Esc]"));
  EXPECT_EQ(ok->geometry(), QRect(118, 10, 139, 24));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(FormSLMessage, EscClosesTheNotice) {
  TFormSLMessage form;
  form.setMessageText("x");
  whenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  // Esc answers a notice with 1, where QDialog's usual reject would give 0.
  EXPECT_EQ(form.exec(), 1);
}

TEST(FormSLMessageYN, ButtonsAndKeys) {
  struct Case { Qt::Key key; int result; };
  // In a question Esc is neither key's answer and gives 0, unlike in the notice above.
  const Case cases[] = {{Qt::Key_Y, TFormSLMessageYN::kYes}, {Qt::Key_N, TFormSLMessageYN::kNo}, {Qt::Key_Escape, 0}};
  for (const Case& c : cases) {
    TFormSLMessageYN form;
    form.setMessageText("C:\\DATA");
    whenModalShown([key = c.key](QWidget* modal) { QTest::keyClick(modal, key); });
    EXPECT_EQ(form.exec(), c.result) << c.key;
  }
  TFormSLMessageYN form;
  form.setMessageText("12345678901234567890");
  EXPECT_EQ(form.size(), QSize(440, 132));
  EXPECT_EQ(form.findChild<QPushButton*>("AdvSmoothButtonYes")->geometry(), QRect(82, 5, 120, 27));
  EXPECT_EQ(form.findChild<QPushButton*>("AdvSmoothButtonNo")->geometry(), QRect(210, 5, 120, 27));
  EXPECT_EQ(form.findChild<QLabel*>("LabelMessage")->text(), "\n\n12345678901234567890");
}

TEST(Message, RealNoticeShowsSlashesAndQuestionAnswersYes) {
  whenModalShown([](QWidget* modal) {
    // A notice shows backslashes as slashes; the question further down keeps them as they are.
    EXPECT_EQ(modal->findChild<QLabel*>("LabelMessage")->text(), "\n\nC:/DATA/SLEVENT.DBF");
    modal->findChild<QPushButton*>("AdvSmoothButtonOK")->click();
  });
  EXPECT_TRUE(xMessage("C:\\DATA\\SLEVENT.DBF"));

  whenModalShown([](QWidget* modal) {
    EXPECT_EQ(modal->findChild<QLabel*>("LabelMessage")->text(), "\n\nC:\\DATA");
    modal->findChild<QPushButton*>("AdvSmoothButtonYes")->click();
  });
  EXPECT_TRUE(xMessageYN("C:\\DATA"));

  // Closed without a button, the question must count as not answered yes.
  whenModalShown([](QWidget* modal) { modal->close(); });
  EXPECT_FALSE(xMessageYN("closed by its close box"));
}

// Closing a box gives the keyboard back to the window that was active, so
// its keys work at once without a click.
TEST(Message, TheActiveWindowHasTheKeysAgainAfterABox) {
  QWidget window;
  window.setObjectName("Window");
  window.show();
  ASSERT_TRUE(MakeActive(&window));

  whenModalShown([](QWidget* modal) { modal->findChild<QPushButton*>("AdvSmoothButtonOK")->click(); });
  xMessage("notice");
  // Activation comes back from the window system through events, so it is waited for before
  // activeWindow() is compared.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::activeWindow(), &window);

  whenModalShown([](QWidget* modal) { modal->findChild<QPushButton*>("AdvSmoothButtonNo")->click(); });
  xMessageYN("question");
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::activeWindow(), &window);
}
