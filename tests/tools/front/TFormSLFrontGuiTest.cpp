// The consultation log window over a fresh data folder.
#include "tools/front/TFormSLFront.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"

#include <QTest>
#include "tools/front/SLFrontLogic.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Drives the real window, with the dialogs' messages captured. Records of other users are written
// through a second open of the same table. Most checks compare three things that must agree: the
// edits, the list model and the stored record.
class FrontWindow : public ::testing::Test {
 protected:
  TFormSLFront& Open() {
    // The new window is built before the old one is destroyed, so tests that open again close the
    // first one beforehand. A reference from an earlier call is dead afterwards, which is why
    // those tests go on with window. The check below is an EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    window = std::make_unique<TFormSLFront>();
    window->show();
    EXPECT_TRUE(window->table().isOpen());
    return *window;
  }
  // A consultation written by another open of the table (another PC).
  void AddElsewhere(const QString& date, const QString& customer, const QString& number = {},
                    const QString& phone = {}, const QString& state = {}) {
    // A separate Dataset, so the window learns of the record only when it refreshes.
    Dataset other;
    ASSERT_TRUE(OpenSLFRONTTable(folder.data(), other, true, false));
    ASSERT_TRUE(other.appendBlank());
    other.setText("SLFRONT01", date);
    other.setText("SLFRONT02", "10:00");
    other.setText("SLFRONT04", customer);
    other.setText("SLFRONT10", number);
    other.setText("SLFRONT05", phone);
    other.setText("SLFRONT77", state);
    other.unlockRecord();
    ASSERT_TRUE(other.commit());
  }
  // Reads the stored field of the window's current record, not the edit on the screen.
  QString Current(const char* field) { return window->table().text(QLatin1String(field)); }

  TempDataFolder folder;
  MessageCapture messages;
  // Declared last and therefore destroyed first, while the message capture and the data folder
  // still exist.
  std::unique_ptr<TFormSLFront> window;
};

TEST_F(FrontWindow, ACallPresetsTheNextNewRecordEvenWithoutAnOwner) {
  TFormSLFront& w = Open();
  // A caller without a customer number or name still leaves the telephone as a preset.
  w.PresetFromCall("          ", "", "031-777-8888");
  EXPECT_EQ(w.PresetPhone, QStringLiteral("031-777-8888"));
  w.NewRecord();
  ASSERT_TRUE(w.editing());
  EXPECT_TRUE(w.edit("SLFRONT10")->text().trimmed().isEmpty());
  EXPECT_TRUE(w.edit("SLFRONT04")->text().isEmpty());
  // The first entry is ended before the next call, so the second NewRecord starts from the browse
  // state with the new presets.
  w.CancelEntry();
  w.PresetFromCall("        17", U("홍길동"), "010-1234-5678");
  w.NewRecord();
  EXPECT_EQ(w.edit("SLFRONT10")->text(), QStringLiteral("        17"));
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("홍길동"));
}

TEST_F(FrontWindow, NewRecordTakesThePresetsAndSavingWritesSearchTextAndMark) {
  TFormSLFront& w = Open();
  // No consultant remembered yet: the "_" of a name not set is never
  // proposed as one.
  EXPECT_EQ(w.rememberedConsultant(), QString());
  // A landline number goes to the telephone, so the mobile edit must still begin with its "01"
  // start. The blanks around the name are removed when it reaches the edit.
  w.PresetPhone = "02-555-1234";
  w.PresetInfo = U("  홍길동 ");
  w.PresetCustomerNo = "        17";
  w.NewRecord();
  ASSERT_TRUE(w.editing());
  EXPECT_EQ(w.entryCaption(), U("신규입력"));
  // The refresh timer rests during an entry and runs again after the save.
  EXPECT_FALSE(w.timer()->isActive());
  EXPECT_EQ(w.edit("SLFRONT03")->text(), QString());
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("홍길동"));
  EXPECT_TRUE(w.edit("SLFRONT12")->text().startsWith(QStringLiteral("01"))) << w.edit("SLFRONT12")->text().toStdString();
  EXPECT_EQ(w.edit("SLFRONT10")->text(), QStringLiteral("        17"));
  w.edit("SLFRONT03")->setText(U("김상담"));
  w.edit("SLFRONT06")->setText(U("보청기 건전지"));
  w.edit("SLFRONT12")->setText("010-1234-5678");
  w.memoBox()->setPlainText(U("첫 줄\n둘째 줄"));
  w.doneBox()->setChecked(true);
  ASSERT_TRUE(w.SaveRecord()) << messages.texts().join("|").toStdString();
  EXPECT_FALSE(w.editing());
  EXPECT_TRUE(w.timer()->isActive());
  // Name, subject and both numbers without blanks and dashes, the same form the search text
  // function builds.
  EXPECT_EQ(Current("SLFRONT65"), U("홍길동보청기건전지025551234,01012345678"));
  EXPECT_EQ(Current("SLFRONT99"), QStringLiteral("good"));
  EXPECT_EQ(Current("SLFRONT77"), U("완료"));
  EXPECT_EQ(w.table().memo("SLFRONT88"), U("첫 줄\r\n둘째 줄"));
  EXPECT_EQ(w.rememberedConsultant(), U("김상담"));
  EXPECT_EQ(w.model()->rowCount(), 1);

  // An edit saves over the same record and writes the mark again.
  Dataset other;
  ASSERT_TRUE(OpenSLFRONTTable(folder.data(), other, true, false));
  other.first();
  // The other open locks the record before changing it. Refresh then makes the window see the
  // damaged mark, so the later "good" can only come from the window's own save.
  other.lockRecord();
  other.setText("SLFRONT99", "xxxx");
  other.unlockRecord();
  other.commit();
  w.table().refresh();
  w.EditRecord();
  EXPECT_EQ(w.entryCaption(), U("자료수정"));
  w.edit("SLFRONT06")->setText(U("수리"));
  ASSERT_TRUE(w.SaveRecord());
  // Still one row: the edit wrote over the record and added none.
  EXPECT_EQ(w.model()->rowCount(), 1);
  EXPECT_EQ(Current("SLFRONT99"), QStringLiteral("good"));
  EXPECT_EQ(Current("SLFRONT06"), U("수리"));

  // The remembered consultant survives the window.
  w.close();
  Open();
  EXPECT_EQ(window->rememberedConsultant(), U("김상담"));
}

TEST_F(FrontWindow, ImpossibleDatesAndTimesAreNamedAndNothingIsSaved) {
  // 2023 has no 30 February, January has no 32nd and no hour is 25. Each case must fail on its own
  // field, so the message has to start with that field's caption and then quote the typed text.
  const struct {
    const char* field;
    const char* typed;
    const char* caption;
  } cases[] = {{"SLFRONT01", "2023.02.30", "상담일자"},
               {"SLFRONT07", "2024.01.32", "처리일자"},
               {"SLFRONT02", "25:10", "상담시간"}};
  TFormSLFront& w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    messages.clear();
    w.NewRecord();
    w.edit(QLatin1String(c.field))->setText(QLatin1String(c.typed));
    EXPECT_FALSE(w.SaveRecord());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(U(c.caption) + " '" + QLatin1String(c.typed)))
        << messages.texts()[0].toStdString();
    // After a refused save the entry stays open for correction, and no record has been added to
    // the table.
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(w.table().recordCount(), 0u);
    // Ends the refused entry, so the next case begins from the browse state.
    w.CancelEntry();
  }
}

TEST_F(FrontWindow, TelephonesLeftAtTheirEmptyMaskAreStoredBlank) {
  TFormSLFront& w = Open();
  w.NewRecord();  // the mobile shows its "01" preset, the telephone its empty mask
  w.edit("SLFRONT04")->setText(U("갑"));
  ASSERT_TRUE(w.SaveRecord()) << messages.texts().join("|").toStdString();
  // The untouched "01" and the empty mask count as no number. The search text below is therefore
  // only the name and the comma.
  EXPECT_EQ(w.table().raw("SLFRONT05").trimmed(), QString());
  EXPECT_EQ(w.table().raw("SLFRONT12").trimmed(), QString());
  EXPECT_EQ(Current("SLFRONT65"), U("갑,"));
}

TEST_F(FrontWindow, MobilePresetGoesToTheMobileEdit) {
  TFormSLFront& w = Open();
  w.PresetPhone = "010-9999-8888";
  w.NewRecord();
  EXPECT_EQ(w.edit("SLFRONT05")->text().trimmed(), QStringLiteral("-"));  // the empty mask
  EXPECT_EQ(w.edit("SLFRONT12")->text().trimmed(), QStringLiteral("010-9999-8888"));
}

TEST_F(FrontWindow, CancelAndCloseDiscardTheEntry) {
  AddElsewhere("2026.01.02", U("갑"));
  TFormSLFront& w = Open();
  w.NewRecord();
  w.reject();  // Esc in entry: back to browse, nothing written
  EXPECT_FALSE(w.editing());
  // After the cancel the edits show the record that was current before.
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("갑"));
  w.NewRecord();
  // Closing during an entry also drops it. The table is then opened separately, so the count of
  // one comes from the file and not from the window.
  w.close();
  Dataset check;
  ASSERT_TRUE(OpenSLFRONTTable(folder.data(), check, true, false));
  EXPECT_EQ(check.recordCount(), 1u);
}

TEST_F(FrontWindow, EscAndTheCloseButtonHideTheWindowWhichWorksWhenShownAgain) {
  AddElsewhere("2026.01.02", U("갑"));
  const struct {
    // Both ways run on the same window, so the second starts from one that was already hidden and
    // shown again.
    const char* how;
    std::function<void(TFormSLFront&)> press;
  } ways[] = {
      {"Esc", [](TFormSLFront& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"button", [](TFormSLFront& w) { w.findChild<QPushButton*>("BtnClose")->click(); }},
  };
  TFormSLFront& w = Open();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ASSERT_TRUE(w.isVisible());
    w.NewRecord();
    way.press(w);  // ends the entry only
    EXPECT_FALSE(w.editing());
    EXPECT_TRUE(w.isVisible());
    way.press(w);  // browse state: the window goes
    EXPECT_FALSE(w.isVisible());
    // Hiding closes the table and stops the timer. Showing must bring both back and fill the edits
    // again, otherwise NewRecord would work on a closed table.
    EXPECT_FALSE(w.table().isOpen());
    EXPECT_FALSE(w.timer()->isActive());

    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.table().isOpen());
    EXPECT_TRUE(w.timer()->isActive());
    EXPECT_EQ(w.edit("SLFRONT04")->text(), U("갑"));
    w.NewRecord();
    EXPECT_TRUE(w.editing());
    w.CancelEntry();
  }
}

TEST_F(FrontWindow, WidthIsKeptWithinItsBounds) {
  const struct {
    const char* stored;
    int width;
  } cases[] = {{"800", 1022}, {"1100", 1100}, {"2000", 1154}};
  for (const auto& c : cases) {
    // The width is stored before the window opens, because it is read then. On closing, the
    // bounded value is written back: a stored 800 becomes 1022.
    IniFile(xSLFrontIniFile()).writeString("SLFRONT", "WIDTH", QLatin1String(c.stored));
    TFormSLFront& w = Open();
    EXPECT_EQ(w.width(), c.width) << c.stored;
    w.close();
    EXPECT_EQ(IniFile(xSLFrontIniFile()).readString("SLFRONT", "WIDTH"), QString::number(c.width));
  }
}

TEST_F(FrontWindow, RefreshBringsOtherPCsRecordsButNeverMovesAnEntry) {
  AddElsewhere("2026.01.02", U("갑"));
  TFormSLFront& w = Open();
  EXPECT_EQ(w.model()->rowCount(), 1);
  AddElsewhere("2026.01.03", U("을"));
  // The timer's handler is called directly, so the test need not wait for it.
  w.TimerFrontTimer();
  EXPECT_EQ(w.model()->rowCount(), 2);
  // A refresh that finds a new record also moves to it, so the edits now show the newest customer.
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("을"));

  // With the clock stopped nothing comes in until it runs again.
  w.ToggleClock();
  AddElsewhere("2026.01.04", U("병"));
  w.TimerFrontTimer();
  EXPECT_EQ(w.model()->rowCount(), 2);
  w.ToggleClock();
  w.TimerFrontTimer();
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("병"));

  // During an entry the timer is off and the entry stays where it is.
  w.EditRecord();
  AddElsewhere("2026.01.05", U("정"));
  EXPECT_FALSE(w.timer()->isActive());
  w.TimerFrontTimer();
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("병"));
  // The list holds the three records known before the entry. The fourth appears only after the
  // cancel and the next refresh.
  EXPECT_EQ(w.model()->rowCount(), 3);
  w.CancelEntry();
  w.TimerFrontTimer();
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("정"));
}

TEST_F(FrontWindow, StateFiltersCountTheirRecords) {
  // Only the first record has the state 완료. An empty state counts as open, which gives two open
  // and one done.
  AddElsewhere("2026.01.02", U("갑"), {}, {}, U("완료"));
  AddElsewhere("2026.01.03", U("을"));
  AddElsewhere("2026.01.04", U("병"));
  TFormSLFront& w = Open();
  w.SetView(TFormSLFront::View::Open);
  EXPECT_EQ(w.hitCount(), 2);
  EXPECT_EQ(w.model()->rowCount(), 2);
  w.SetView(TFormSLFront::View::Done);
  EXPECT_EQ(w.hitCount(), 1);
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("갑"));
  w.close();
  Open();
  // The chosen view is remembered across windows, so the new one starts with the done records.
  EXPECT_EQ(window->view(), TFormSLFront::View::Done);
  window->SetView(TFormSLFront::View::All);
  // The hit count belongs to a filter. In the full view it is zero although three rows are listed.
  EXPECT_EQ(window->hitCount(), 0);
  EXPECT_EQ(window->model()->rowCount(), 3);
}

// A consultation another PC deleted stays in the table until it is packed;
// no counter counts it, nor the selection's message.
TEST_F(FrontWindow, CountersLeaveDeletedConsultationsOut) {
  AddElsewhere("2026.01.02", U("갑"), {}, {}, U("완료"));
  AddElsewhere("2026.01.03", U("을"));
  AddElsewhere("2026.01.04", U("병"));
  AddElsewhere("2026.01.05", U("정"));
  {
    Dataset other;
    ASSERT_TRUE(OpenSLFRONTTable(folder.data(), other, true, false));
    // Record 2 is the second one added, dated 2026.01.03. Records 1, 3 and 4 remain, and the last
    // two of them are open.
    ASSERT_TRUE(other.go(2) && other.deleteRecord() && other.commit());
  }
  TFormSLFront& w = Open();
  // The label is read anew at each call, since its text changes with every step.
  auto counter = [&w] { return w.findChild<QLabel*>("LabelCounter")->text(); };
  w.SetView(TFormSLFront::View::All);
  EXPECT_EQ(counter(), "3 / 3") << "on the last of three";
  w.table().go(3);
  w.ShowRecordFields();
  // Record 3 is the second that still counts, so the position skips the deleted one.
  EXPECT_EQ(counter(), "2 / 3");
  w.SetView(TFormSLFront::View::Open);
  // Under a filter the left number is the count of hits and no longer the position.
  EXPECT_EQ(counter(), "2 / 3") << "two open ones of the three the log holds";
  SLFrontCriteria c;
  // The range also covers the date of the deleted record, so a count that included it would give
  // three.
  c.date = true, c.dateFrom = "2026.01.03", c.dateTo = "2026.01.31";
  w.ApplySelection(xSLFrontScopeExpression(c));
  EXPECT_EQ(messages.texts().last(), U("전체 3개중에\r\r2개의 자료가 선택되었습니다.\r"));
  EXPECT_EQ(counter(), "2 / 3");
  // Deleted here.
  w.SetView(TFormSLFront::View::All);
  // The answer is queued before DeleteRecord asks its question.
  messages.answerNext(true);
  w.DeleteRecord();
  // Only the total after the slash is checked, not which record becomes current after the delete.
  EXPECT_EQ(counter().section(" / ", 1), "2");
}

TEST_F(FrontWindow, SameCustomerAndSameTelephoneViews) {
  // Records 1 and 3 share customer 7, and records 1 and 2 share a telephone. The last stands alone
  // and its number is too short to search with.
  AddElsewhere("2026.01.02", U("갑"), "         7", "02  -555-1234");
  AddElsewhere("2026.01.03", U("을"), "         8", "02  -555-1234");
  AddElsewhere("2026.01.04", U("갑"), "         7");
  AddElsewhere("2026.01.05", U("병"), "         9", "02-1");
  TFormSLFront& w = Open();
  // Last record: the only one of customer 9, and a telephone too short.
  EXPECT_FALSE(w.SameCustomer());
  EXPECT_EQ(messages.texts().last(), U("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
  // A search that finds nothing must leave both the view and the current record as they were.
  EXPECT_EQ(w.view(), TFormSLFront::View::All);
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("병"));
  EXPECT_FALSE(w.SameTelephone());
  EXPECT_TRUE(messages.texts().last().startsWith(U("현재 위치의 전화번호가 비정상적이므로")));

  // Moving the table alone does not update the window, so the fields are shown again after each
  // move.
  w.table().go(1);
  w.model()->Reload();
  w.ShowRecordFields();
  ASSERT_TRUE(w.SameCustomer());
  EXPECT_EQ(w.model()->rowCount(), 2);
  // This view lists its two records without setting a hit count, as the full view does.
  EXPECT_EQ(w.hitCount(), 0);
  w.table().go(1);
  w.ShowRecordFields();
  ASSERT_TRUE(w.SameTelephone()) << messages.texts().last().toStdString() << "[" << w.edit("SLFRONT05")->text().toStdString() << "]";
  EXPECT_EQ(w.model()->rowCount(), 2);  // the blank mobile mask takes no part
}

TEST_F(FrontWindow, SelectionOfTheCriteriaLimitsTheList) {
  AddElsewhere("2026.01.02", U("홍길동"));
  AddElsewhere("2026.02.03", U("김영희"));
  TFormSLFront& w = Open();
  SLFrontCriteria c;
  // Only the second record falls in February. The message gives the total first and the hits
  // second.
  c.date = true, c.dateFrom = "2026.02.01", c.dateTo = "2026.02.28";
  w.ApplySelection(xSLFrontScopeExpression(c));
  EXPECT_EQ(w.hitCount(), 1);
  EXPECT_EQ(w.model()->rowCount(), 1);
  EXPECT_EQ(messages.texts().last(), U("전체 2개중에\r\r1개의 자료가 선택되었습니다.\r"));
}

TEST_F(FrontWindow, DeletingAsksAndAnEmptyListSaysSo) {
  TFormSLFront& w = Open();
  w.DeleteRecord();
  // With no record to delete the window says so at once, and no answer has to be queued.
  EXPECT_EQ(messages.texts().last(), U("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  AddElsewhere("2026.01.02", U("갑"));
  w.TimerFrontTimer();
  messages.answerNext(true);
  w.DeleteRecord();
  EXPECT_EQ(w.model()->rowCount(), 0);
}

TEST_F(FrontWindow, EnterInAnEmptyEditPicksFromItsListOrTheCustomers) {
  // The clock is fixed because choosing a handler fills in the handling date and time from it. The
  // reset at the end keeps the fixed time from reaching later tests.
  Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 7), QTime(14, 5)));
  TFormSLFront& w = Open();
  int seeks = 0;
  // Stands in for the customer search and hands its result back through the references. The
  // unnamed parameters are outputs this test leaves alone.
  w.OnSeekCustomer = [&](int, const QString&, quint32& recNo, QString& number, QString& name, QString& phone1,
                         QString&, QString& mobile, QString&, QString&, QString&) {
    ++seeks;
    recNo = 3, number = "         3", name = U(" 홍길동 "), phone1 = "02  -555-1234", mobile = "010-1234-5678";
    return true;
  };
  w.NewRecord();
  PickListCapture picks;
  // Answers are used up in the order queued: the first serves SLFRONT06, the second SLFRONT09.
  picks.answerNext(true, U("보청기 상담"));
  picks.answerNext(true, U("이처리"));
  QTest::keyClick(w.edit("SLFRONT06"), Qt::Key_Return);
  QTest::keyClick(w.edit("SLFRONT09"), Qt::Key_Return);
  EXPECT_EQ(picks.codes(), (QStringList{"SLFRONT06", "SLFRONT09"}));
  EXPECT_EQ(w.edit("SLFRONT06")->text(), U("보청기 상담"));
  EXPECT_EQ(w.edit("SLFRONT09")->text(), U("이처리"));
  EXPECT_EQ(w.edit("SLFRONT07")->text(), QStringLiteral("2026.03.07"));
  EXPECT_EQ(w.edit("SLFRONT08")->text(), QStringLiteral("14:05"));
  // The edit is emptied because Enter opens the search only from an empty one. Once it is filled,
  // the same key leaves the count of seeks at one.
  w.edit("SLFRONT04")->setText(QString());
  QTest::keyClick(w.edit("SLFRONT04"), Qt::Key_Return);
  EXPECT_EQ(seeks, 1);
  EXPECT_EQ(w.edit("SLFRONT04")->text(), U("홍길동"));
  EXPECT_EQ(w.edit("SLFRONT10")->text(), QStringLiteral("         3"));
  // A filled edit only moves on.
  QTest::keyClick(w.edit("SLFRONT04"), Qt::Key_Return);
  EXPECT_EQ(seeks, 1);
  Clock::SetFixedForTesting(QDateTime());
}

}  // namespace

// Stands outside the unnamed namespace, whose names can still be used in the rest of the same
// source file.
TEST_F(FrontWindow, TheListMenuOffersItsEntriesInOrderWithTheFontLast) {
  TFormSLFront& w = Open();
  auto* grid = w.findChild<QTableView*>();
  ASSERT_NE(grid, nullptr);
  // The signal is sent by hand instead of by a right click, and the menu is then found by its
  // object name.
  emit grid->customContextMenuRequested(QPoint(1, 1));
  auto* menu = w.findChild<QMenu*>(QStringLiteral("MenuFront"));
  ASSERT_NE(menu, nullptr);
  QStringList leads;
  // Three characters cover the ampersand, the shortcut key and the dot, so the order is checked
  // without the full captions. There is no "&2." entry.
  for (QAction* a : menu->actions()) leads << a->text().left(3);
  EXPECT_EQ(leads, (QStringList{"&1.", "&3.", "&4.", "&5.", "&6.", "&7.", "&8.", "&a.", "&b."}));
  // Positions count from zero, so 7 is the eighth entry, the one marked "&a.".
  EXPECT_TRUE(menu->actions().at(7)->text().contains(U("폰트지정")));
  EXPECT_TRUE(menu->actions().at(7)->isEnabled());
  menu->close();
}
