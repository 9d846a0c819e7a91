/*
 * Runs the modal picker once per table row and checks both its return value and the text left with
 * the caller. Pick does not return until the dialog closes, so each row first queues the clicks
 * that will close it.
 */
#include "shell/dialogs/TFormSLStatYang.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"

namespace {

// Answers the picker once it is shown modally: `radio` chosen ("" none),
// then `button` pressed.
void WhenPickerShows(const char* radio, const char* button) {
  // The zero-delay timer fires once an event loop runs, which is inside the modal call made after
  // this function returns.
  QTimer::singleShot(0, [radio, button] {
    QWidget* picker = QApplication::activeModalWidget();
    ASSERT_TRUE(picker);
    if (*radio) picker->findChild<QRadioButton*>(radio)->click();
    picker->findChild<QPushButton*>(button)->click();
  });
}

struct PickCase {
  const char* radio;
  const char* button;
  bool picked;
  const char* choice;
};

}  // namespace

TEST(TFormSLStatYangPick, GivesTheChoiceWithoutBlanksOrNothingWhenCancelled) {
  TempProgramFolder folder;
  const PickCase cases[] = {
      {"", "BitBtnOk", true, "양"},
      {"RadioButton2", "BitBtnOk", true, "음"},
      {"RadioButton3", "BitBtnOk", true, ""},  // "모름" is two blanks
      {"RadioButton2", "BitBtnCancel", false, "before"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(std::string(c.radio) + " " + c.button);
    // A non-empty start value tells a cancelled pick, which leaves the text alone, from the blank
    // choice, which empties it.
    QString choice = QStringLiteral("before");
    WhenPickerShows(c.radio, c.button);
    EXPECT_EQ(TFormSLStatYang::Pick(nullptr, &choice), c.picked);
    EXPECT_EQ(choice, QString::fromUtf8(c.choice));
  }
}
