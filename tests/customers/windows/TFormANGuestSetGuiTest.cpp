// The settings dialog of the customer window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "../../library/support/TempProgramFolder.h"
#include "customers/logic/GuestSettings.h"
#include "customers/windows/TFormANGuestSet.h"
#include "library/settings/IniFile.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"

namespace {

template <typename T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

TEST(TFormANGuestSet, FreshPcShowsTheDialogTextsAndSavingWritesEveryKey) {
  TempProgramFolder home;
  TFormANGuestSet form;
  form.show();
  EXPECT_EQ(Child<TxEdit>(form, "xEditM07")->text(), "가입일자");
  EXPECT_EQ(Child<TxEdit>(form, "xEditM04")->text(), "회원분류");
  EXPECT_EQ(Child<TxEdit>(form, "xEditM01")->text(), "회원성명");
  EXPECT_EQ(Child<TxEdit>(form, "xEditS23")->text(), "담당청각사");
  for (const GuestCaptionCode& c : GuestSettings::Codes())
    EXPECT_FALSE(form.findChild<QCheckBox*>("CheckBox" + c.code)->isChecked()) << c.code.toStdString();
  Child<QPushButton>(form, "BitBtnSaveOk")->click();
  EXPECT_EQ(form.result(), ModalResult::Ok);
  const IniFile ini(home.file("LOG/ANTYPE.INI"));
  EXPECT_EQ(ini.keys("DISP").size(), 36);
  EXPECT_EQ(ini.readString("FORM", "GoMemo"), "N");
  EXPECT_EQ(ini.readString("DISP", "FLDS04"), "찾은날짜");
  EXPECT_EQ(GuestSettings::ReadWindowValues().captions.value("M01"), "고객성명");
}

TEST(TFormANGuestSet, TickedCaptionIsShownAgainAndCancelWritesNothing) {
  TempProgramFolder home;
  {
    TFormANGuestSet form;
    form.show();
    Child<QCheckBox>(form, "CheckBoxM04")->setChecked(true);
    Child<TxEdit>(form, "xEditM07")->setText("입회일");
    Child<TxEdit>(form, "xEditM02")->setText("추천인");
    ASSERT_TRUE(form.Save());
  }
  TFormANGuestSet again;
  again.show();
  EXPECT_EQ(Child<TxEdit>(again, "xEditM07")->text(), "입회일");
  EXPECT_EQ(Child<TxEdit>(again, "xEditM02")->text(), "추천인");
  EXPECT_EQ(Child<TxEdit>(again, "xEditM01")->text(), "회원성명");
  EXPECT_TRUE(Child<QCheckBox>(again, "CheckBoxM04")->isChecked());
  EXPECT_EQ(GuestSettings::ReadWindowValues().captions.value("M04"), "회원분류");

  const QByteArray before = home.read("LOG/ANTYPE.INI");
  Child<QCheckBox>(again, "CheckBoxM01")->setChecked(true);
  Child<QPushButton>(again, "BitBtnCancel")->click();
  EXPECT_EQ(again.result(), ModalResult::Cancel);
  EXPECT_EQ(home.read("LOG/ANTYPE.INI"), before);
}

}  // namespace
