/*
 * Checks the font dialog, which takes FontName, FontSize and SampleText as strings set before
 * show(), previews the choice in a label and ends with 1 for confirm or 2 for Escape.
 * ChangeGridFont wraps the same dialog in a modal call that puts the chosen font on a table.
 */
#include "shell/dialogs/TFormFontChange.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "../../library/support/MakeActive.h"

namespace {

class FontPicker : public ::testing::Test {
 protected:
  void SetUp() override { Paths::SetProgramFolderForTesting(dir.path()); }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  QTemporaryDir dir;
};

}  // namespace

// A SampleText left blank is replaced by the default sentence when the window is shown, and the
// caption then gets no suffix. With a text of its own, as in the next test, the caption gains " :
// " and that text.
TEST_F(FontPicker, BlankSampleShowsTheDefaultTextAndKeepsTheCaption) {
  TFormFontChange picker;
  picker.FontName = "NanumGothicCoding";
  picker.FontSize = "12";
  picker.show();
  EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 폰트(Font)지정"));
  EXPECT_EQ(picker.SampleText, QStringLiteral("현재 지정된 글씨체와 크기입니다"));
  auto* preview = picker.findChild<QLabel*>("LabelSample");
  EXPECT_EQ(preview->text(), QStringLiteral("현재 지정된 글씨체와 크기입니다"));
  EXPECT_EQ(preview->font().pointSize(), 12);
  EXPECT_EQ(picker.findChild<QComboBox*>("ComboBoxFName")->currentText(), "NanumGothicCoding");
  EXPECT_EQ(picker.findChild<QSpinBox*>("SpinEditFSize")->text(), "12");
}

TEST_F(FontPicker, SampleTextJoinsTheCaptionAndFollowsChanges) {
  TFormFontChange picker;
  picker.FontName = "NanumGothic";
  picker.FontSize = "10.5";  // lenient: 10
  picker.SampleText = QStringLiteral("고객명단");
  picker.show();
  EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 폰트(Font)지정 : 고객명단"));
  EXPECT_EQ(picker.chosenFontSize(), 10);
  // The preview follows the size edit at once, without confirming.
  picker.findChild<QSpinBox*>("SpinEditFSize")->setValue(16);
  EXPECT_EQ(picker.findChild<QLabel*>("LabelSample")->font().pointSize(), 16);
}

TEST_F(FontPicker, F12ConfirmsAndEscCancels) {
  TFormFontChange picker;
  picker.FontName = "NanumGothicCoding";
  picker.FontSize = "9";
  picker.show();
  ASSERT_TRUE(MakeActive(&picker));
  QTest::keyClick(&picker, Qt::Key_F12);
  EXPECT_EQ(picker.result(), 1);

  TFormFontChange other;
  other.show();
  ASSERT_TRUE(MakeActive(&other));
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_EQ(other.result(), 2);
}

TEST_F(FontPicker, ChangeGridFontSetsGridAndTitle) {
  QTableView grid;
  QFont f("NanumGothicCoding");
  f.setPointSize(9);
  grid.setFont(f);
  // ChangeGridFont blocks until its dialog closes, so the input is queued beforehand and finds the
  // dialog as the active modal widget. It must end with a click that closes the dialog, or the
  // call would not return.
  QTimer::singleShot(0, [] {
    auto* picker = qobject_cast<TFormFontChange*>(QApplication::activeModalWidget());
    ASSERT_TRUE(picker);
    picker->findChild<QSpinBox*>("SpinEditFSize")->setValue(14);
    picker->findChild<QComboBox*>("ComboBoxFName")->setEditText("NanumGothic");
    picker->findChild<QPushButton*>("ButtonOK")->click();
  });
  EXPECT_TRUE(TFormFontChange::ChangeGridFont(nullptr, &grid));
  EXPECT_EQ(grid.font().pointSize(), 14);
  EXPECT_EQ(grid.font().family(), "NanumGothic");
  // The header's font is checked separately from the grid's, since both must go from the old size
  // to 14.
  EXPECT_EQ(grid.horizontalHeader()->font().pointSize(), 14);
}
