// The tax document entry window driven by keys: a new document typed and
// saved with F12, a document changed (a middle row blanked, the number
// changed or kept), cancelled with Esc, and its amount rules on the rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "etax/tax/TFormSLTaxItem.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"

namespace {

using namespace TaxDocs;

// The tests and the window work on the same two open tables: open() lends them to the form,
// store() fills them past the window, and seek() chooses the record a change starts from. What was
// saved is mostly read back through a second Dataset.
class TFormSLTaxItemGui : public ::testing::Test {
 protected:
  void SetUp() override {
    // This date is what a new document must propose as its issue date.
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    // seekExact looks a document up by its number, so the number order must be active before
    // seek() is called.
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
    ASSERT_TRUE(lines_.setOrder("SLTAXB01").ok);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // The fields are set before show(), because the form fills its edits from them when it opens. In
  // "수정" mode it takes the current record of tax_, so call seek() first. The tables are only
  // borrowed, so the returned form must be gone before the fixture is.
  std::unique_ptr<TFormSLTaxItem> open(const QString& mode, const TSGSet& set = TaxSettings::Defaults()) {
    auto form = std::make_unique<TFormSLTaxItem>();
    form->Mode = mode;
    form->TaxTable = &tax_;
    form->LineTable = &lines_;
    form->TaxSet = set;
    form->show();
    // Without an active window QApplication::focusWidget() gives null, and type() and enter() have
    // nothing to send keys to.
    EXPECT_TRUE(MakeActive(form.get()));
    return form;
  }
  // Types into the focused control, which must be `name`, then Enter.
  static void type(const char* name, const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // This makes each call check the Enter order as well: the previous Enter must have moved the
    // focus to exactly this edit.
    ASSERT_EQ(focused->objectName().toStdString(), name);
    // An empty text leaves the edit as it is, so type(name, "") accepts the value shown and moves
    // on. Any other text replaces the old value.
    if (auto* e = qobject_cast<TxEdit*>(focused); e && !text.isEmpty()) e->selectAll();
    keys(focused, text);
    QTest::keyClick(focused, Qt::Key_Return);
  }
  // Latin text as key presses, Korean as the input method commits it.
  static void keys(QWidget* target, const QString& text) {
    // Decided for each character, so "한빛 상사" arrives as commits with one key press for the space
    // between them.
    for (QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClicks(target, QString(c));
      } else {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(target, &commit);
      }
    }
  }
  static void enter(int times) {
    // The focus widget is fetched anew for each press, since every Enter may move it.
    for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  static TxEdit* edit(QWidget* form, const QString& name) {
    auto* e = form->findChild<TxEdit*>(name);
    EXPECT_NE(e, nullptr) << name.toStdString();
    return e;
  }
  // Returns the lines of all documents in number and row order, each as number and row, item,
  // amount and VAT. "1000-000012:c:3000:300" is row 2 of 1000-00001. A second Dataset is used so
  // that the current record of lines_ stays put.
  QStringList storedLines() {
    Dataset check;
    EXPECT_TRUE(OpenSLTAXBTable(xDataPath(), check, false, false).ok);
    EXPECT_TRUE(check.setOrder("SLTAXB01").ok);
    QStringList out;
    // The loop also ends when a read fails, not only at the end of the table.
    for (DbResult r = check.first(); r && !check.eof(); r = check.next())
      out << check.raw("SLTAXB01") + check.raw("SLTAXB02") + ":" + check.text("SLTAXB04") + ":" +
                 check.text("SLTAXB08") + ":" + check.text("SLTAXB10");
    return out;
  }
  // A document saved through the logic, for the change tests.
  void store(const QString& number, const QStringList& items) {
    TaxDocument d;
    d.header.number = number;
    d.header.issueDate = "2026.12.01";
    d.header.name = "한빛";
    // Row i+1 costs 1000 with quantity i+1, so every row has its own amount: five items give 1000
    // to 5000, in all 15,000 plus 1,500 VAT.
    for (int i = 0; i < items.size(); ++i) {
      TaxLine& l = d.rows[static_cast<size_t>(i)];
      l.item = items[i];
      l.price = 1000;
      l.quantity = i + 1;
      l.supply = 1000 * (i + 1);
      l.vat = 100 * (i + 1);
    }
    // The header takes the sums of its own lines, so a stored document starts out consistent.
    const Totals t = SumLines(d.rows);
    d.header.supply = t.supply;
    d.header.vat = t.vat;
    d.header.total = t.total;
    ASSERT_TRUE(SaveDocument(tax_, lines_, Mode::New, QString(), d, {}).ok);
  }
  // Moves the shared tax_ to the document. A search can succeed without a match, so found is
  // tested besides ok.
  void seek(const QString& number) {
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
  }

  TempDataFolder data_;
  Dataset tax_, lines_;
};

// Walks the whole form by Enter alone, with one row priced without VAT and one with VAT included,
// then compares the stored record field by field.
TEST_F(TFormSLTaxItemGui, ANewDocumentTypedByKeysIsSavedWithF12) {
  MessageCapture messages;
  auto form = open("신규");
  EXPECT_EQ(form->windowTitle(), " 거래내역");
  // With no documents stored the first number is proposed, and the date comes from the fixed
  // clock.
  EXPECT_EQ(edit(form.get(), "xEditSLTax01")->text(), "1000-00001");
  EXPECT_EQ(edit(form.get(), "xEditSLTax02")->text(), "2026.12.12");
  EXPECT_EQ(form->findChild<QLabel*>("StaticTextSLTax03")->text(), "업체번호");
  EXPECT_EQ(form->findChild<QComboBox*>("ComboBoxSLTax21")->currentText(), "청구");
  EXPECT_EQ(form->findChild<QComboBox*>("ComboBoxSLTax29")->currentText(), "연동예정");

  type("xEditSLTax01", "");
  type("xEditSLTax02", "");
  type("xEditSLTax03", "17");
  type("xEditSLTax04", "1234567890");  // fails the check digit: label only
  EXPECT_TRUE(form->findChild<QLabel*>("LabelSLTax04Error")->isVisible());
  type("xEditSLTax34", "");
  type("xEditSLTax05", "한빛 상사");
  enter(10);  // owner .. e-mail
  // Row 1: the date takes the issue date on entry.
  type("xEditDate01", "");
  type("xEditName01", "안경테");
  type("xEditSpec01", "");
  type("xEditDans01", "1005");
  type("xEditSuea01", "1");
  type("xEditKilo01", "EA");
  EXPECT_EQ(edit(form.get(), "xEditBuga01")->text().trimmed(), "100");  // 1,005 at 10 %: halves to even
  type("xEditBuga01", "");
  // Row 2, VAT included, ticked with the mouse.
  form->findChild<QCheckBox*>("CheckBoxC02")->click();
  type("xEditDate02", "");
  type("xEditName02", "렌즈");
  type("xEditSpec02", "");
  type("xEditDans02", "1000");
  type("xEditSuea02", "3");
  EXPECT_EQ(edit(form.get(), "xEditCost02")->text().trimmed(), "3,000");
  // The 3,000 contains its VAT: 3,000 / 11 = 272.7, shown as 272, which leaves 2,728 as supply.
  // The amount edit keeps the 3,000 as entered.
  EXPECT_EQ(edit(form.get(), "xEditBuga02")->text().trimmed(), "272");
  EXPECT_EQ(edit(form.get(), "xEditSLTax13")->text().trimmed(), "3,733");  // 1,005 + 2,728
  EXPECT_EQ(edit(form.get(), "xEditSLTax14")->text().trimmed(), "372");
  EXPECT_EQ(edit(form.get(), "xEditSLTax15")->text().trimmed(), "4,105");
  // No field is left by hand first: F12 must save from wherever the last Enter put the focus.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();

  Dataset check;
  ASSERT_TRUE(OpenSLTAXTable(xDataPath(), check, false, false).ok);
  ASSERT_TRUE(check.first().ok);
  EXPECT_EQ(check.raw("SLTAX01"), "1000-00001");
  // raw() shows the field with its padding: the number is stored right-aligned in ten places.
  EXPECT_EQ(check.raw("SLTAX03"), "        17");
  EXPECT_EQ(check.raw("SLTAX04"), "123-45-67890");
  EXPECT_EQ(check.raw("SLTAX34"), QString(12, QLatin1Char(' '))) << "an empty sub-business number is stored blank";
  EXPECT_EQ(check.text("SLTAX05"), "한빛 상사");
  // "C" goes with the label 업체번호 seen above. The test of the locked number has the other pair,
  // 관리번호 and "P".
  EXPECT_EQ(check.text("SLTAX22"), "C");
  EXPECT_EQ(check.integer("SLTAX15"), 4105);
  // One field combines the document number and the buyer's number, both without hyphens, and the
  // name without its space.
  EXPECT_EQ(check.text("SLTAX65"), "100000001,1234567890,한빛상사");
  EXPECT_EQ(storedLines(), QStringList({"1000-000011:안경테:1005:100", "1000-000012:렌즈:3000:272"}));
}

TEST_F(TFormSLTaxItemGui, EscCancelsAndSavesNothing) {
  MessageCapture messages;
  auto form = open("신규");
  type("xEditSLTax01", "");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(form->result(), ModalResult::Cancel);
  // tax_ is the very table the form was given, so a record appended before the cancel would show
  // here.
  EXPECT_TRUE(tax_.isEmpty());
}

TEST_F(TFormSLTaxItemGui, ChangeBlankingAMiddleRowLeavesTheOthersClosedUp) {
  store("1000-00001", {"a", "b", "c", "d", "e"});
  // A second document, to show that closing up the rows of the first leaves its neighbour's line
  // alone.
  store("1000-00002", {"x"});
  seek("1000-00001");
  MessageCapture messages;
  auto form = open("수정");
  EXPECT_EQ(form->OldNumber, "1000-00001");
  EXPECT_EQ(edit(form.get(), "xEditName05")->text(), "e");
  EXPECT_EQ(edit(form.get(), "xEditSuea05")->text().trimmed(), "5");
  EXPECT_EQ(edit(form.get(), "xEditSLTax15")->text().trimmed(), "16,500");
  TxEdit* item2 = edit(form.get(), "xEditName02");
  item2->setFocus();
  item2->selectAll();
  QTest::keyClick(item2, Qt::Key_Delete);
  // Leaving the blanked item takes the row out of the totals shown.
  QTest::keyClick(item2, Qt::Key_Tab);
  // Row 2 was worth 2,000 and 200, so 15,000 becomes 13,000 and 1,500 becomes 1,300.
  EXPECT_EQ(edit(form.get(), "xEditSLTax13")->text().trimmed(), "13,000");
  EXPECT_EQ(edit(form.get(), "xEditSLTax14")->text().trimmed(), "1,300");
  EXPECT_EQ(edit(form.get(), "xEditSLTax15")->text().trimmed(), "14,300");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  // Rows 3 to 5 move up to 2 to 4 with their amounts unchanged, so no gap is left in the row
  // numbers and no old row 5 remains.
  EXPECT_EQ(storedLines(), QStringList({"1000-000011:a:1000:100", "1000-000012:c:3000:300", "1000-000013:d:4000:400",
                                        "1000-000014:e:5000:500", "1000-000021:x:1000:100"}));
  // The header holds the sums of the lines it keeps.
  seek("1000-00001");
  EXPECT_EQ(tax_.integer("SLTAX13"), 13000);
  EXPECT_EQ(tax_.integer("SLTAX14"), 1300);
  EXPECT_EQ(tax_.integer("SLTAX15"), 14300);
}

// Changing to a number in use is refused outright, where a new document with a taken number is
// asked about instead, as the next test shows.
TEST_F(TFormSLTaxItemGui, ChangedNumberMovesTheDocumentAndAnotherDocumentsNumberIsRefused) {
  store("1000-00001", {"a", "b"});
  store("1000-00002", {"x"});
  seek("1000-00001");
  MessageCapture messages;
  auto form = open("수정");
  type("xEditSLTax01", "1000-00002");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(messages.texts(), QStringList({"문서번호는\r중복되어서는 안됩니다.!"}));
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "xEditSLTax01");
  // Nothing is selected here first, so the refusal must leave the edit ready for the new number to
  // replace the old one.
  QTest::keyClicks(QApplication::focusWidget(), "3000-00001");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  // Both lines have moved to the new number and none is left under 1000-00001.
  EXPECT_EQ(storedLines(), QStringList({"1000-000021:x:1000:100", "3000-000011:a:1000:100", "3000-000012:b:2000:200"}));

  // Keeping its own number saves.
  seek("3000-00001");
  // The number is found in the table here too, but it belongs to the document being changed, so it
  // must not count as a duplicate.
  auto again = open("수정");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(again->result(), ModalResult::Ok);
  EXPECT_EQ(storedLines().size(), 3);
}

TEST_F(TFormSLTaxItemGui, TakenNumberAsksAndNoKeepsTheWindowOpen) {
  store("1000-00001", {"a"});
  MessageCapture messages;
  auto form = open("신규");
  TxEdit* number = edit(form.get(), "xEditSLTax01");
  // The proposal is the number after the one stored, so the taken number has to be typed over it.
  EXPECT_EQ(number->text(), "1000-00002");
  number->selectAll();
  QTest::keyClicks(number, "1000-00001");
  edit(form.get(), "xEditName01")->setText("새것");
  // The answer is queued before the key press, because the question is asked and answered while
  // F12 is being handled.
  messages.answerNext(false);
  QTest::keyClick(number, Qt::Key_F12);
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.shown().front().question);
  EXPECT_EQ(storedLines().size(), 1);
  // A yes saves under the next free number, returned in NewNumber, and the document that holds
  // 1000-00001 keeps its line.
  messages.answerNext(true);
  QTest::keyClick(number, Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  EXPECT_EQ(form->NewNumber, "1000-00002");
  EXPECT_EQ(storedLines().last(), "1000-000021:새것:0:0");
}

TEST_F(TFormSLTaxItemGui, RowLimitsVatOffAndTheBalanceRule) {
  MessageCapture messages;
  TSGSet off = TaxSettings::Defaults();
  off.bugaOk = "N";
  auto form = open("신규", off);
  edit(form.get(), "xEditName01")->setText("렌즈");
  TxEdit* price = edit(form.get(), "xEditDans01");
  price->setFocus();
  // setText alone is not enough: the row is worked out when the focus leaves the edit, hence the
  // setFocus calls around each value.
  price->setText("1000000");
  TxEdit* quantity = edit(form.get(), "xEditSuea01");
  quantity->setFocus();  // leaves the price
  quantity->setText("3000");
  form->findChild<QCheckBox*>("CheckBoxC01")->setFocus();
  edit(form.get(), "xEditKilo01")->setFocus();  // leaves the quantity
  // 1,000,000 × 3,000 = 3,000,000,000 is over the limit of 2.1 billion, so the message appears and
  // the amount falls back to 1.
  EXPECT_EQ(messages.texts(), QStringList({"공급가액의 최대범위(21억)를 넘어섰습니다."}));
  EXPECT_EQ(edit(form.get(), "xEditCost01")->text().trimmed(), "1");
  EXPECT_EQ(edit(form.get(), "xEditBuga01")->text().trimmed(), "0");
  // With VAT switched off in the settings, ticking the row's VAT box must not bring any VAT back.
  form->findChild<QCheckBox*>("CheckBoxC01")->click();
  EXPECT_EQ(edit(form.get(), "xEditBuga01")->text().trimmed(), "0");

  // Previous unpaid 0: the paid amount leaves the balance alone.
  TxEdit* paid = edit(form.get(), "xEditSLTax17");
  TxEdit* balance = edit(form.get(), "xEditSLTax18");
  // A value no calculation here would give, so any recalculation of the balance would be noticed.
  balance->setText("777");
  paid->setFocus();
  paid->setText("100");
  balance->setFocus();
  EXPECT_EQ(balance->text().trimmed(), "777");
  // Once the previous unpaid amount is not zero, leaving its edit recalculates the balance and
  // overwrites the 777.
  TxEdit* unpaid = edit(form.get(), "xEditSLTax16");
  unpaid->setFocus();
  unpaid->setText("500");
  paid->setFocus();
  EXPECT_EQ(balance->text().trimmed(), "401");  // 1 + 500 - 100
}

TEST_F(TFormSLTaxItemGui, LockedNumberAndManagementNumberOfAStoredDocument) {
  store("1000-00001", {"a"});
  seek("1000-00001");
  // The record is locked for the write, then unlocked and committed, so that the window can lock
  // it again when saving.
  ASSERT_TRUE(tax_.lockRecord().ok);
  // A stored document with this field blank opens as 관리번호, and saving fills the field with "P".
  ASSERT_TRUE(tax_.setText("SLTAX22", "").ok);
  ASSERT_TRUE(tax_.unlockRecord().ok && tax_.commit().ok);
  TSGSet locked = TaxSettings::Defaults();
  locked.changeNo = "Y";
  MessageCapture messages;
  auto form = open("수정", locked);
  EXPECT_TRUE(edit(form.get(), "xEditSLTax01")->isReadOnly());
  EXPECT_EQ(form->findChild<QLabel*>("StaticTextSLTax03")->text(), "관리번호");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  seek("1000-00001");
  EXPECT_EQ(tax_.text("SLTAX22"), "P");
}

// The search is a callback set from outside. While it is unset the button only shows a message;
// once set, it hands back a record number and returns true when a document was chosen.
TEST_F(TFormSLTaxItemGui, CopyOfAnEarlierBuyerSaysWhenTheSearchIsNotThereAndCopiesOtherwise) {
  store("1000-00001", {"a"});
  MessageCapture messages;
  auto form = open("신규");
  form->findChild<QPushButton*>("BitBtnCopyTax")->click();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().front().contains("아직 준비되지 않았습니다"));
  form->OnSeekTaxDocument = [this](quint32& recNo) {
    recNo = 1;
    return true;
  };
  form->findChild<QPushButton*>("BitBtnCopyTax")->click();
  EXPECT_EQ(edit(form.get(), "xEditSLTax05")->text(), "한빛");
  // Record 1 has the item "a", so an empty row here shows that only the buyer is copied, not the
  // lines.
  EXPECT_EQ(edit(form.get(), "xEditName01")->text(), "");
}

TEST_F(TFormSLTaxItemGui, EnterInAnEmptyIssueDateOpensTheCalendarAndItemsTakeTheIssueDate) {
  MessageCapture messages;
  int asked = 0;
  xSetDatePicker([&](QDate* picked) {
    ++asked;
    *picked = QDate(2026, 11, 30);
    return true;
  });
  auto form = open("신규");
  TxEdit* date = edit(form.get(), "xEditSLTax02");
  date->setFocus();
  date->setText("");
  // The mask keeps its dots even when the date is cleared, so an empty date is not an empty
  // string.
  EXPECT_EQ(date->text(), "    .  .  ");
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(date->text(), "2026.11.30");
  QTest::keyClick(date, Qt::Key_Return);  // a filled date only moves on
  EXPECT_EQ(asked, 1);
  // Leaving an item with a blank line date fills it in.
  TxEdit* item = edit(form.get(), "xEditName03");
  item->setFocus();
  item->setText("테");
  edit(form.get(), "xEditSpec03")->setFocus();
  EXPECT_EQ(edit(form.get(), "xEditDate03")->text(), "2026.11.30");
  // The picker is set for the whole program and refers to the local variable asked, so it must be
  // taken out before the test ends.
  xSetDatePicker({});
}

}  // namespace

// Sums and VATs wider than their edits: shown with all their digits (also
// after the edit is passed through), and a total a record cannot hold is
// refused at F12 with its value and nothing is stored.
TEST_F(TFormSLTaxItemGui, AmountsWiderThanTheirEditsAreShownWholeAndRefusedWhenTooLarge) {
  struct Case {
    const char* name;
    const char* rate;   // SGS_BUGAPER
    int rows;           // rows of item "A", each price × quantity
    const char* price;
    const char* quantity;
    const char* vatOfRow;
    // The sums are written as the edits show them, with thousands separators, so a digit cut off
    // at the edit's width would fail the comparison.
    const char* shown[3];  // xEditSLTax13..15
    const char* refusal;   // empty: saved
  };
  const Case cases[] = {
      {"six lines of 1,800,000,000", "10", 6, "900000000", "2", "180,000,000",
       {"10,800,000,000", "1,080,000,000", "11,880,000,000"},
       "공급가(10800000000)이(가) 저장할 수 있는 범위(-2147483648 ~ 2147483647)를 넘어 저장할 수 없습니다."},
      {"two lines of 1,800,000,000", "10", 2, "900000000", "2", "180,000,000",
       {"3,600,000,000", "360,000,000", "3,960,000,000"}, "공급가(3600000000)이(가)"},
      // A row VAT wider than its nine-place edit, the document within range.
      {"VAT of 1,000,000,000 at rate 100", "100", 1, "500000000", "2", "1,000,000,000",
       {"1,000,000,000", "1,000,000,000", "2,000,000,000"}, ""},
  };
  // The refused cases store nothing, so the table is still empty when the last case runs and its
  // document gets 1000-00001. A case that saves must therefore stay last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture messages;
    TSGSet set = TaxSettings::Defaults();
    set.bugaPer = c.rate;
    auto form = open("신규", set);
    for (int n = 1; n <= c.rows; ++n) {
      const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
      // A new form starts elsewhere, so the focus is put on the item by hand. The row's date is
      // passed over, and type() then follows the Enter order up to the quantity.
      edit(form.get(), "xEditName" + nn)->setFocus();
      type(("xEditName" + nn).toLatin1().constData(), "A");
      type(("xEditSpec" + nn).toLatin1().constData(), "");
      type(("xEditDans" + nn).toLatin1().constData(), c.price);
      type(("xEditSuea" + nn).toLatin1().constData(), c.quantity);
      // The Enter after the quantity has worked out the row, so its VAT can be read before the
      // next row begins.
      EXPECT_EQ(edit(form.get(), "xEditBuga" + nn)->text().trimmed(), c.vatOfRow);
    }
    // Passing through the totals (entered and left unchanged) keeps them whole.
    for (int i = 0; i < 3; ++i) {
      TxEdit* total = edit(form.get(), QStringLiteral("xEditSLTax%1").arg(13 + i));
      total->setFocus();
      EXPECT_EQ(total->text().trimmed(), c.shown[i]) << 13 + i;
    }
    edit(form.get(), "xEditSLTax16")->setFocus();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(edit(form.get(), QStringLiteral("xEditSLTax%1").arg(13 + i))->text().trimmed(), c.shown[i]) << 13 + i;

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    Dataset check;
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), check, false, false).ok);
    // An empty refusal text marks a case that must be saved.
    if (*c.refusal) {
      ASSERT_EQ(messages.texts().size(), 1);
      EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8(c.refusal))) << messages.texts()[0].toStdString();
      EXPECT_TRUE(form->isVisible()) << "the window stays open";
      // The focus goes to the edit whose value was refused, here the supply sum.
      EXPECT_EQ(QApplication::focusWidget(), edit(form.get(), "xEditSLTax13"));
      // On an empty table first() still succeeds and leaves the Dataset at its end, so eof() is
      // the test for nothing stored.
      ASSERT_TRUE(check.first().ok);
      EXPECT_TRUE(check.eof()) << "nothing stored";
      EXPECT_TRUE(storedLines().isEmpty());
    } else {
      EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
      EXPECT_EQ(form->result(), ModalResult::Ok);
      ASSERT_TRUE(check.first().ok && !check.eof());
      // Supply and VAT of 1,000,000,000 each add up to 2,000,000,000, just under the limit of
      // 2,147,483,647.
      EXPECT_EQ(check.integer("SLTAX13"), 1000000000);
      EXPECT_EQ(check.integer("SLTAX14"), 1000000000);
      EXPECT_EQ(check.integer("SLTAX15"), 2000000000);
      EXPECT_EQ(storedLines(), QStringList({"1000-000011:A:1000000000:1000000000"}));
    }
  }
}

// A stored amount wider than the edit (written by another program) opens
// whole and is refused at save instead of being stored cut; a stored sum
// that is not the lines' sum gives way to it.
TEST_F(TFormSLTaxItemGui, AStoredTotalWiderThanItsEditOpensWholeAndIsNotStoredCut) {
  store("1000-00001", {"a"});
  seek("1000-00001");
  ASSERT_TRUE(tax_.lockRecord().ok);
  // The table itself takes a number this wide; the limit is applied when the window saves. The one
  // line still adds up to 1000, so the stored sum is now wrong as well as too wide.
  ASSERT_TRUE(tax_.setInteger("SLTAX13", 12000000000LL).ok);
  ASSERT_TRUE(tax_.setInteger("SLTAX18", 13000000000LL).ok);
  ASSERT_TRUE(tax_.unlockRecord().ok && tax_.commit().ok);
  MessageCapture messages;
  auto form = open("수정");
  EXPECT_EQ(edit(form.get(), "xEditSLTax13")->text().trimmed(), "12,000,000,000");
  EXPECT_EQ(edit(form.get(), "xEditSLTax18")->text().trimmed(), "13,000,000,000");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  ASSERT_EQ(messages.texts().size(), 1);
  // Only the balance is refused. The supply sum of 12,000,000,000 has already given way to the
  // lines' 1000, so it fits.
  EXPECT_TRUE(messages.texts()[0].contains("결제잔액(13000000000)이(가)")) << messages.texts()[0].toStdString();
  seek("1000-00001");
  // The refused save must leave the stored balance with all its digits.
  EXPECT_EQ(tax_.integer("SLTAX18"), 13000000000LL);
  edit(form.get(), "xEditSLTax18")->setText("0");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(form->result(), ModalResult::Ok);
  seek("1000-00001");
  EXPECT_EQ(tax_.integer("SLTAX13"), 1000);
  EXPECT_EQ(tax_.integer("SLTAX18"), 0);
}
