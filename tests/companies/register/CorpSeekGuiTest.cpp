// The company quick search, sort picker, browse-all list and duplicate list,
// and the company window's F5, F6 and F7, driven through their keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "support/CompanyFixture.h"
#include "companies/register/RunCorpSeek.h"
#include "companies/register/TFormCorpAll.h"
#include "companies/register/TFormCorpDupe.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/TFormCorpSeek.h"
#include "companies/register/TFormCorpSort.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "../../library/support/MakeActive.h"

namespace {

using CompanyFixture::Number;
// The expected hits and counters rest on this number: "업체001" must match exactly 0010 to 0019, 12
// must exist and 99 must not.
constexpr int kCompanies = 30;

// Types into the focused edit: ASCII through the keyboard, Korean as an
// input method hands it over.
void Type(QWidget* edit, const QString& text) {
  bool ascii = true;
  // One character outside ASCII sends the whole text down the input method path. Mixed text is not
  // split.
  for (QChar c : text) ascii = ascii && c.unicode() < 128;
  if (ascii) {
    QTest::keyClicks(edit, text);
    return;
  }
  QInputMethodEvent commit;
  commit.setCommitString(text);
  // sendEvent delivers at once, so the text is in the edit when the function returns and a key may
  // follow directly.
  QApplication::sendEvent(edit, &commit);
}

// The window's keys reach it while it is the active window (again after a
// modal dialog closed).
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QApplication::setActiveWindow(w->window());
  QTest::keyClick(w, Qt::Key(key), mods);
}

// Runs `action` on the next modal dialog once it is shown.
void OnNextModal(std::function<void(QWidget*)> action) {
  // The timer fires when an event loop next runs, which is the dialog's own loop. It must
  // therefore be set before the key or call that opens the dialog, as that one does not return
  // until the dialog closes. The action is captured by value because this function has ended by
  // then.
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    // A failed check here leaves only the lambda: the action is skipped and the test goes on.
    ASSERT_NE(modal, nullptr);
    action(modal);
  });
}

// Every test gets a data folder of its own with the generated companies, and opens the dialogs
// directly or through the company window. The dialogs share object names for their label, grid and
// edit, so the static finders take a plain QWidget and also serve a modal dialog whose type the
// test does not name. Tests that need the table open it themselves from xDataPath().
class CorpDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CompanyFixture::Generate(folder_.data(), kCompanies);  // "업체0001 상사" ...
  }
  static QLabel* Msg(QWidget* w) { return w->findChild<QLabel*>("LabelMsg"); }
  static QTableView* Grid(QWidget* w) { return w->findChild<QTableView*>("DBGrid1"); }
  static TxEdit* Input(QWidget* w) { return w->findChild<TxEdit*>("xEditData"); }
  static void Show(QWidget& w) {
    // The focus checks and keys of the tests need an active window, and show() alone does not
    // promise one.
    w.show();
    EXPECT_TRUE(MakeActive(&w));
  }

  TempDataFolder folder_;
  MessageCapture messages_;
};

TEST_F(CorpDialogsTest, SearchWithManyHitsGoesToTheGridAndTheNextShowingRestoresIt) {
  // Kept outside the block because the first dialog is destroyed at its end. What the second one
  // restores must come from stored settings.
  quint32 chosen = 0;
  {
    TFormCorpSeek seek;
    Show(seek);
    EXPECT_EQ(seek.windowTitle(), " 빠른검색");
    EXPECT_EQ(Input(&seek)->text(), "_");  // first use on this PC
    EXPECT_TRUE(seek.findChild<QRadioButton*>("RadioButtonR0")->isChecked());
    EXPECT_EQ(Msg(&seek)->text(), "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
    EXPECT_TRUE(Input(&seek)->hasFocus());
    Type(Input(&seek), "업체001");  // in place of the selected "_"
    Key(Input(&seek), Qt::Key_Return);  // 0010 to 0019
    EXPECT_TRUE(seek.isVisible());
    EXPECT_EQ(Msg(&seek)->text(), "해당자료가 10개 존재합니다.");
    EXPECT_EQ(Grid(&seek)->model()->rowCount(), 10);
    EXPECT_TRUE(Grid(&seek)->hasFocus());
    // The grid starts on the first hit, 0010, so two steps down reach 0012.
    Key(Grid(&seek), Qt::Key_Down);
    Key(Grid(&seek), Qt::Key_Down);
    Key(Grid(&seek), Qt::Key_Return);
    EXPECT_EQ(seek.result(), ModalResult::Ok);
    EXPECT_EQ(seek.CompanyNo, Number(12));
    EXPECT_EQ(seek.CompanyName, "업체0012 상사");
    EXPECT_EQ(seek.Phone, CompanyFixture::GeneratedPhone(12).leftJustified(14));
    chosen = seek.RecordNo;
  }
  TFormCorpSeek again;
  again.FilterCount = 1;
  // Company 1 is not among the ten hits, so if this selection took part, the row count below would
  // not be 10.
  again.FilterText = "SLM05 = \"         1\"";  // another caller's selection does not count
  Show(again);
  EXPECT_EQ(Input(&again)->text(), "업체001");
  EXPECT_EQ(Grid(&again)->model()->rowCount(), 10);
  // The cast is unchecked and holds only while the grid shows the DatasetGridModel directly,
  // without a proxy model between.
  auto* model = static_cast<DatasetGridModel*>(Grid(&again)->model());
  EXPECT_EQ(model->RecNoAt(Grid(&again)->currentIndex().row()), chosen);
  // The column of the order yellow.
  EXPECT_EQ(model->data(model->index(0, model->ColumnOf("SLM05")), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(model->data(model->index(0, model->ColumnOf("SLM01")), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  // Up and Down outside the grid move one company and give it the focus.
  Key(Input(&again), Qt::Key_Up);
  EXPECT_TRUE(Grid(&again)->hasFocus());
  // Generated companies have consecutive record numbers, so the record before 0012 is 0011, the
  // company that F12 then hands over.
  EXPECT_EQ(model->RecNoAt(Grid(&again)->currentIndex().row()), chosen - 1);
  Key(&again, Qt::Key_F12);
  EXPECT_EQ(again.CompanyNo, Number(11));
}

TEST_F(CorpDialogsTest, NumberSearchClosesAtOnceOrSaysTheNumberIsMissing) {
  TFormCorpSeek seek;
  Show(seek);
  // A leading slash searches by company number in place of text.
  Type(Input(&seek), "/99");
  Key(Input(&seek), Qt::Key_Return);
  EXPECT_TRUE(seek.isVisible());
  EXPECT_EQ(Msg(&seek)->text(), "관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
  Key(&seek, Qt::Key_F8);
  EXPECT_EQ(Msg(&seek)->text(), "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
  Type(Input(&seek), "/7");
  // A number has at most one hit here, so the dialog accepts it without a stop in the grid.
  Key(Input(&seek), Qt::Key_Return);
  EXPECT_FALSE(seek.isVisible());
  EXPECT_EQ(seek.result(), ModalResult::Ok);
  EXPECT_EQ(seek.CompanyNo, Number(7));
  // "9" is only the fallback for a missing entry, so reading "0" shows that the dialog wrote the
  // count itself.
  EXPECT_EQ(xReadString("CorpSeek", "COUNT", "9"), "0");
}

TEST_F(CorpDialogsTest, OkAfterASearchWithoutHitsChoosesNothing) {
  TFormCorpSeek seek;
  Show(seek);
  // The digit counts from one and the button names from zero, so Alt+3 checks R2.
  Key(&seek, Qt::Key_3, Qt::AltModifier);
  EXPECT_TRUE(seek.findChild<QRadioButton*>("RadioButtonR2")->isChecked());
  Type(Input(&seek), "없는내용");
  Key(Input(&seek), Qt::Key_Return);
  EXPECT_EQ(Msg(&seek)->text(), "해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
  EXPECT_EQ(Grid(&seek)->model()->rowCount(), 0);
  Key(&seek, Qt::Key_F12);
  EXPECT_EQ(seek.result(), ModalResult::Cancel);
  // Record number 0 with an empty company number stands for no choice, the same state RunCorpSeek
  // leaves in its pick after Esc.
  EXPECT_EQ(seek.RecordNo, 0u);
  EXPECT_TRUE(seek.CompanyNo.isEmpty());
  EXPECT_EQ(xReadFound("CorpSeek"), 2);
}

TEST_F(CorpDialogsTest, RunCorpSeekHandsOverTheFieldsOrNothing) {
  // The same pick serves both calls on purpose: the cancelled one has to clear what the first one
  // filled in.
  CompanyPick pick;
  OnNextModal([](QWidget* modal) {
    Type(Input(modal), "/3");
    Key(Input(modal), Qt::Key_Return);
  });
  EXPECT_TRUE(RunCorpSeek(0, QString(), pick));
  EXPECT_EQ(pick.companyNo, Number(3));
  EXPECT_EQ(pick.dmAddress1, "서울 중구 명동");
  OnNextModal([](QWidget* modal) { Key(modal, Qt::Key_Escape); });
  EXPECT_FALSE(RunCorpSeek(0, QString(), pick));
  EXPECT_EQ(pick.recordNo, 0u);
  EXPECT_TRUE(pick.companyNo.isEmpty());
}

TEST_F(CorpDialogsTest, SortKeysPickTheirItemOrNoneAndClose) {
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(xDataPath(), slc, false, false).ok);
  // All cases run on one table, so each starts from the order the last one left. '9' has to
  // replace 3, and 'E' has to replace 1, which shows that a key without an item really sets 9 and
  // does not just keep the order.
  const struct {
    char key;
    int order;
  } cases[] = {{'3', 3}, {'9', 9}, {':', 9}, {'A', 9}, {'1', 1}, {'E', 9}};
  for (const auto& c : cases) {
    TFormCorpSort sort;
    sort.Table = &slc;
    Show(sort);
    QTest::keyClick(&sort, c.key);
    EXPECT_FALSE(sort.isVisible()) << c.key;
    EXPECT_EQ(sort.result(), ModalResult::Ok);
    EXPECT_EQ(slc.order(), c.order) << c.key;
  }
  TFormCorpSort sort;
  sort.Table = &slc;
  Show(sort);
  // The last case left order 9, and a newly opened picker checks the item of the table's current
  // order.
  EXPECT_TRUE(sort.findChild<QRadioButton*>("RadioGroupSortItem9")->isChecked());
  Key(&sort, Qt::Key_Escape);
  EXPECT_EQ(sort.result(), ModalResult::Ok);
}

TEST_F(CorpDialogsTest, BrowseAllSearchesSortsAndCountsOnTheCallersTable) {
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(xDataPath(), slc, false, false).ok);
  // The list opens on the record where the caller's table stands, hence 30 / 30.
  ASSERT_TRUE(slc.last().ok);
  TFormCorpAll all;
  all.Table = &slc;
  Show(all);
  EXPECT_EQ(all.RowCount(), kCompanies);
  EXPECT_EQ(all.findChild<QLabel*>("StaticTextRec")->text(), "30 / 30");
  OnNextModal([](QWidget* modal) {
    Type(Input(modal), "/12");
    Key(Input(modal), Qt::Key_Return);
  });
  Key(&all, Qt::Key_F5);
  // Read from the caller's table: the list moves this very dataset and not a copy, so the found
  // company is current here too.
  EXPECT_EQ(slc.raw("SLM05"), Number(12));
  EXPECT_EQ(all.Counter(), "12 / 30");
  OnNextModal([](QWidget* modal) { Key(modal, Qt::Key_1); });
  Key(&all, Qt::Key_F6);
  EXPECT_EQ(slc.order(), 1);
  EXPECT_EQ(slc.raw("SLM05"), Number(12));  // the record stays
  auto* model = static_cast<DatasetGridModel*>(Grid(&all)->model());
  EXPECT_EQ(model->data(model->index(0, model->ColumnOf("SLM01")), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  Key(Grid(&all), Qt::Key_Down);
  // The order is by name now, but the generated names carry the running number, so the next
  // company is still 13.
  EXPECT_EQ(slc.raw("SLM05"), Number(13));
  QString printed;
  // Takes the place of the card print and notes only which record it was handed, so no print
  // dialog opens.
  all.PrintCards = [&printed](Dataset& table) { printed = table.raw("SLM05"); };
  Key(&all, Qt::Key_F9);  // the card of the company the list stands on
  EXPECT_EQ(printed, Number(13));
  Key(&all, Qt::Key_Escape);
  // Esc also ends with Ok, and the table keeps the position reached in the list.
  EXPECT_EQ(all.result(), ModalResult::Ok);
  EXPECT_EQ(slc.raw("SLM05"), Number(13));
}

TEST_F(CorpDialogsTest, DuplicateListFindsATelephoneTypedWithBlanksAndADash) {
  TFormCorpDupe dupe;
  // The first five characters are dropped and blanks are put around the dash, so a rest such as
  // 1234-5678 is searched as "1234 - 5678".
  dupe.DupeText = CompanyFixture::GeneratedPhone(21).mid(5).replace(QLatin1Char('-'), QStringLiteral(" - "));
  Show(dupe);
  EXPECT_EQ(dupe.RowCount(), 1);
  auto* model = static_cast<DatasetGridModel*>(Grid(&dupe)->model());
  EXPECT_EQ(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(218, 237, 250));
  Key(Grid(&dupe), Qt::Key_Return);
  EXPECT_EQ(dupe.result(), ModalResult::Ok);
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(xDataPath(), slc, false, false).ok);
  // The table is opened separately here, so RecordNo must identify the record without the dialog's
  // own dataset or row.
  ASSERT_TRUE(slc.go(dupe.RecordNo).ok);
  EXPECT_EQ(slc.raw("SLM05"), Number(21));

  TFormCorpDupe none;
  none.DupeText = "없는 업체";
  Show(none);
  EXPECT_EQ(none.RowCount(), 0);
  Key(&none, Qt::Key_F12);  // nothing to go to
  EXPECT_TRUE(none.isVisible());
  Key(&none, Qt::Key_Escape);
  EXPECT_EQ(none.result(), ModalResult::Cancel);
}

TEST_F(CorpDialogsTest, CompanyWindowSearchesSortsAndBrowsesWithF5F6F7) {
  TFormCorpMain w;
  Show(w);
  // Reads the edit anew at each call, as the window's company changes between the checks.
  auto shown = [&] { return w.findChild<TxEdit*>("xEditSLM05")->text(); };
  OnNextModal([](QWidget* modal) {
    Type(Input(modal), "/5");
    Key(Input(modal), Qt::Key_Return);
  });
  Key(&w, Qt::Key_F5);
  EXPECT_EQ(shown(), Number(5));
  OnNextModal([](QWidget* modal) { Key(modal, Qt::Key_3); });
  Key(&w, Qt::Key_F6);
  // Key 3 in the picker is the order by company number. The list opened with F7 below runs in this
  // order.
  EXPECT_EQ(w.findChild<QLabel*>("StaticTextLAST")->text(), "관리번호순");
  EXPECT_EQ(shown(), Number(5));
  OnNextModal([](QWidget* modal) {
    // The list opens on company 5, so one step down is 6. Esc closes it without going back, and
    // the window then shows the company the list stood on.
    Key(Grid(modal), Qt::Key_Down);
    Key(modal, Qt::Key_Escape);
  });
  Key(&w, Qt::Key_F7);
  EXPECT_EQ(shown(), Number(6));
  EXPECT_EQ(w.findChild<QLabel*>("StaticTextRec")->text(), "6 / 30");
}

}  // namespace
