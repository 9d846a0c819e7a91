// The settings window of the electronic tax documents: the defaults without
// SLTYPE.INI, every key written and read back, values out of range.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempProgramFolder.h"
#include "etax/tax/TFormSLTaxSet.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

// Drives the real settings dialog with key presses and checks what it shows against what it leaves
// in the settings file. Each test works in its own temporary program folder: it seeds
// LOG/SLTYPE.INI there or leaves it absent, shows the form, sends F12 to save or Esc to cancel,
// then reads the file again. The seed must be written before the form is opened. The form is shown
// without a modal loop, so the test keeps control and can still read its result after it closes.
class TFormSLTaxSetGui : public ::testing::Test {
 protected:
  std::unique_ptr<TFormSLTaxSet> open() {
    auto form = std::make_unique<TFormSLTaxSet>();
    form->show();
    // EXPECT rather than ASSERT, because a gtest ASSERT returns void and cannot stand in a
    // function that returns the form.
    EXPECT_TRUE(MakeActive(form.get()));
    return form;
  }
  // Finds a widget by type and object name; a miss is reported with the name, so a renamed control
  // can be told from a wrong value.
  template <typename T>
  static T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Opens the file anew on each call, so it sees the latest save. The "<missing>" default tells an
  // absent key from one stored empty, which the GMISMODE check relies on.
  static QString stored(const char* key) {
    return IniFile(TaxSettings::FilePath()).readString("SGS", QLatin1String(key), "<missing>");
  }

  TempProgramFolder program_;
};

TEST_F(TFormSLTaxSetGui, WithoutAFileTheWindowShowsTheDefaultsAndSavingWritesAll37Keys) {
  auto form = open();
  EXPECT_EQ(form->windowTitle(), " 세금계산서/거래명세서 환경설정");
  EXPECT_EQ(child<QTabWidget>(form.get(), "PageControl1")->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>(form.get(), "ComboBoxSForm")->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>(form.get(), "ComboBoxGForm")->currentIndex(), 0);
  EXPECT_TRUE(child<QCheckBox>(form.get(), "CheckBoxDANOK")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(form.get(), "CheckBoxSLINEOK")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(form.get(), "CheckBoxHANName")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(form.get(), "CheckBoxBUGAOK")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(form.get(), "RadioButtonDetY")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(form.get(), "RadioButtonMis0")->isChecked());
  EXPECT_EQ(child<TxEdit>(form.get(), "xEditBugaPer")->text().trimmed(), "10");
  EXPECT_EQ(child<TxEdit>(form.get(), "xEditFrNo")->text(), "000-00-00000");
  EXPECT_EQ(child<TxEdit>(form.get(), "xEditFrComp")->text(), "업체명");
  EXPECT_EQ(child<TxEdit>(form.get(), "xEditFrTel2")->text(), "전화번호2");
  EXPECT_EQ(child<TxEdit>(form.get(), "xEditSLine")->text(), "하단여백");

  QTest::keyClick(form.get(), Qt::Key_F12);
  // The unique_ptr still owns the closed form, so its result can be read here.
  EXPECT_EQ(form->result(), ModalResult::Ok);
  const IniFile ini(TaxSettings::FilePath());
  EXPECT_EQ(ini.keys("SGS").size(), 37);
  for (const TaxSettings::KeyDefault& k : TaxSettings::Keys())
    EXPECT_EQ(ini.readString("SGS", k.key), k.value) << k.key.toStdString();
  // What the list window loads is what the window showed.
  const TSGSet loaded = TaxSettings::LoadTaxSettings();
  const TSGSet defaults = TaxSettings::Defaults();
  // Walks the key-to-member table, so a field added to that table is compared without a change
  // here.
  for (const auto& [key, member] : TSGSet::Keys()) EXPECT_EQ(loaded.*member, defaults.*member) << key.toStdString();
}

TEST_F(TFormSLTaxSetGui, EveryKeyRoundTripsThroughTheWindow) {
  // Nearly all values differ from the defaults, so a key the window failed to load would come back
  // changed. The ECASH section is there to prove that saving leaves other sections alone.
  program_.write("LOG/SLTYPE.INI",
                 "[ECASH]\nECASH_X=1\n[SGS]\nSGS_SFORM=5\nSGS_GFORM=4\nSGS_SLINEOK=Y\nSGS_SLINE=아래쪽\nSGS_DANOK=N\n"
                 "SGS_SEQOK=Y\nSGS_SSPCOK=Y\nSGS_DETOK=N\nSGS_GLINEOK=Y\nSGS_GLINE=명세아래\nSGS_GDATE=Y\n"
                 "SGS_GSPCOK=Y\nSGS_GTrmOK=Y\nSGS_GMISMODE=2\nSGS_HANName=N\nSGS_HANSpec=N\nSGS_ZEROHIDE=Y\n"
                 "SGS_NODANS=Y\nSGS_ZEROBUGA=Y\nSGS_BUGAOK=N\nSGS_BUGAPER=5\nSGS_ChangeNo=Y\nSGS_ORGDAN=Y\n"
                 "SGS_NEWDAN=Y\nSGS_FRNO=123-45-67891\nSGS_FRNOJONG=000-00-00000\nSGS_FRCOMP=우리안경\n"
                 "SGS_FRNAME=김대표\nSGS_FRADDR1=서울 중구\nSGS_FRADDR2=1층\nSGS_FRUP=소매\nSGS_FRJONG=안경\n"
                 "SGS_FRTEL1=02-111-2222\nSGS_FRTEL2=02-333-4444\nSGS_FRCONTACT=박담당\nSGS_FRMOBILE=010-1-2\n"
                 "SGS_FREMAIL=a@b.kr\n");
  const QHash<QString, QString> before = TaxSettings::ReadAll();
  auto form = open();
  // The stored form number counts from one and the combo box from zero: SGS_SFORM=5 selects index
  // 4.
  EXPECT_EQ(child<QComboBox>(form.get(), "ComboBoxSForm")->currentIndex(), 4);
  EXPECT_TRUE(child<QRadioButton>(form.get(), "RadioButtonDetN")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(form.get(), "RadioButtonMis2")->isChecked());
  EXPECT_EQ(child<TxEdit>(form.get(), "xEditBugaPer")->text().trimmed(), "5");
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  EXPECT_EQ(TaxSettings::ReadAll(), before);
  EXPECT_EQ(stored("SGS_BUGAPER"), "5");
  EXPECT_EQ(IniFile(TaxSettings::FilePath()).readString("ECASH", "ECASH_X"), "1");
}

TEST_F(TFormSLTaxSetGui, ValuesOutOfRangeShowNothingSelectedAndSaveAsZeroOrEmpty) {
  // 6 lies past the last form, x is no number and 3 has no radio button.
  program_.write("LOG/SLTYPE.INI", "[SGS]\nSGS_SFORM=6\nSGS_GFORM=x\nSGS_GMISMODE=3\n");
  auto form = open();
  EXPECT_EQ(child<QComboBox>(form.get(), "ComboBoxSForm")->currentIndex(), -1);
  EXPECT_EQ(child<QComboBox>(form.get(), "ComboBoxGForm")->currentIndex(), -1);
  for (const char* name : {"RadioButtonMis0", "RadioButtonMis1", "RadioButtonMis2"})
    EXPECT_FALSE(child<QRadioButton>(form.get(), name)->isChecked()) << name;
  QTest::keyClick(form.get(), Qt::Key_F12);
  // Nothing selected is index -1, and the one-based number written for it is -1 + 1 = 0.
  EXPECT_EQ(stored("SGS_SFORM"), "0");
  EXPECT_EQ(stored("SGS_GFORM"), "0");
  EXPECT_EQ(stored("SGS_GMISMODE"), "");
}

TEST_F(TFormSLTaxSetGui, AWrongBusinessNumberShowsItsLabelAndRefusesTheSave) {
  MessageCapture messages;
  auto form = open();
  auto* pages = child<QTabWidget>(form.get(), "PageControl1");
  // The number's page must be in front: Qt reports a label on a hidden tab as not visible,
  // whatever its own state.
  pages->setCurrentIndex(3);
  TxEdit* no = child<TxEdit>(form.get(), "xEditFrNo");
  QLabel* error = child<QLabel>(form.get(), "LabelFrNoError");
  EXPECT_FALSE(error->isVisible());
  no->setFocus();
  no->setText("123-45-67890");
  QTest::keyClick(no, Qt::Key_Return);
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->text(), "사업자등록번호에 오류가 있습니다");
  no->setFocus();
  // The last digit is a check digit. With weights 1,3,7,1,3,7,1,3,5 the first nine digits give
  // 165, plus 4 for the tens of 9 × 5, so 169; 10 - 9 = 1, which makes ...67891 right and ...67890
  // wrong.
  no->setText("123-45-67891");
  QTest::keyClick(no, Qt::Key_Return);
  EXPECT_FALSE(error->isVisible());

  // A wrong number (the supplier's or the sub-business place's) is refused
  // on F12 wherever the user is: the supplier's page comes up with the
  // number in focus, and nothing is written.
  struct Case {
    const char* edit;
    const char* value;
  } cases[] = {{"xEditFrNo", "111-11-11112"}, {"xEditFrNoJong", "123-45-67890"}};
  for (const Case& c : cases) {
    messages.clear();
    child<TxEdit>(form.get(), c.edit)->setText(QLatin1String(c.value));
    // Leaves the supplier's page first, so that finding it in front afterwards proves the refused
    // save switched to it.
    pages->setCurrentIndex(0);
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_TRUE(form->isVisible()) << c.edit;
    ASSERT_EQ(messages.count(), 1) << c.edit;
    EXPECT_TRUE(messages.texts()[0].startsWith("사업자등록번호에 오류가 있습니다")) << c.edit;
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetSupplier") << c.edit;
    EXPECT_EQ(QApplication::focusWidget(), child<TxEdit>(form.get(), c.edit)) << c.edit;
    EXPECT_FALSE(program_.exists("LOG/SLTYPE.INI")) << c.edit;
    // Emptied so that the next case has just one wrong number; an empty number does not block the
    // save.
    child<TxEdit>(form.get(), c.edit)->setText(QString());
  }
  no->setText("111-11-11119");
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  EXPECT_EQ(stored("SGS_FRNO"), "111-11-11119");
}

TEST_F(TFormSLTaxSetGui, OpenedForTheSupplierItShowsTheSuppliersPage) {
  auto form = std::make_unique<TFormSLTaxSet>();
  // Set before show(), which is why this test does not use open().
  form->OpenOnSupplier = true;
  form->show();
  ASSERT_TRUE(MakeActive(form.get()));
  EXPECT_EQ(child<QTabWidget>(form.get(), "PageControl1")->currentWidget()->objectName(), "TabSheetSupplier");
  EXPECT_EQ(QApplication::focusWidget(), child<TxEdit>(form.get(), "xEditFrComp"));
}

TEST_F(TFormSLTaxSetGui, EscWritesNothing) {
  auto form = open();
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_EQ(form->result(), ModalResult::Cancel);
  // The folder started without the file, so its absence shows that nothing was saved.
  EXPECT_FALSE(program_.exists("LOG/SLTYPE.INI"));
}

}  // namespace
