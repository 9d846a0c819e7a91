// The customer register at work: the list, the multiple selection with
// its marks, bulk actions on the selection, the registration-date range,
// renumbering from the F2 button, the birthday recalculation and the range
// delete.
#include "customers/windows/TFormANGuestRep.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../support/ListData.h"
#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "customers/logic/GuestScope.h"
#include "library/data/Openers.h"
#include "library/renumber/TFormChangeNo.h"
#include "library/sheet/SheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"
#include "library/settings/Folders.h"
#include "library/data/ReachableRecords.h"
#include "library/settings/IniFile.h"
#include "library/ui/TxEdit.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsProvider.h"
#include "platform/Clock.h"

namespace {

using CustomerFixture::Number;

class RegisterGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    ListData::Write(folder_.data());
    rep_.show();
    ASSERT_TRUE(rep_.Table().isOpen());
  }
  void TearDown() override {
    rep_.close();
    Clock::SetFixedForTesting(QDateTime());
  }
  ListGridModel* model() { return rep_.Model(); }
  QStringList Listed() {
    QStringList numbers;
    for (int row = 0; row < model()->rowCount(); ++row) numbers << model()->CellText(row, "SLM05").trimmed();
    return numbers;
  }
  QStringList Chosen() {
    QStringList numbers;
    for (int row = 0; row < model()->rowCount(); ++row)
      if (model()->CellText(row, "SLM99_N") == "선택") numbers << model()->CellText(row, "SLM05").trimmed();
    return numbers;
  }
  int RowOf(int number) {
    for (int row = 0; row < model()->rowCount(); ++row)
      if (model()->CellText(row, "SLM05") == Number(number)) return row;
    return -1;
  }
  void Select(int number) { rep_.GoToRecord(model()->RecNoAt(RowOf(number))); }
  // The rows the export would write now.
  qint64 ExportCount() {
    qint64 count = -1;
    rep_.RunDialog = [&count](QDialog& d) {
      auto* excel = qobject_cast<TFormDBF2Excel*>(&d);
      EXPECT_TRUE(excel);
      if (excel) {
        count = excel->Table->count();
        EXPECT_EQ(excel->Fields.size(), 23);
        EXPECT_EQ(excel->SaveName, "ANGuestRep4");
      }
      return 0;
    };
    rep_.ExportToSheet();
    return count;
  }

  TempDataFolder folder_;
  MessageCapture messages_;
  TFormANGuestRep rep_;
};

// The register's pop-up entries that change, export or delete ask their
// rights: the clerk, who may only add, finds them greyed.
TEST_F(RegisterGui, ThePopUpEntriesAskTheirRights) {
  RightsInUse();
  for (const bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "administrator" : "clerk");
    TestLogin login(admin ? AdminKeys() : ClerkKeys());
    const MenuSeen menu = RightClick(rep_.Grid()->viewport());
    for (const char* entry : {"PopUpExcel", "PopUpImport", "PopUpBirthday", "PopUpClear"})
      EXPECT_EQ(menu.isEnabled(entry), admin) << entry;
    EXPECT_TRUE(menu.isEnabled("PopUpSLMemoScan"));
  }
}

TEST_F(RegisterGui, ListsEveryCustomerWithItsCalculatedColumns) {
  EXPECT_EQ(rep_.windowTitle(), " 고객관리대장");
  EXPECT_EQ(Listed(), QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(rep_.findChild<QLabel*>("StaticTextRec")->text(), "4 / 4");  // the last record
  EXPECT_EQ(model()->CellText(RowOf(1), "SLM39_N"), "제외");
  EXPECT_EQ(model()->CellText(RowOf(2), "SLM39_N"), "");
  EXPECT_EQ(model()->CellText(RowOf(1), "ANM07"), "5,000");
  EXPECT_EQ(rep_.Mark().size(), 4);
  // The column of the active order is yellow.
  const int numberColumn = model()->ColumnOf("SLM05");
  EXPECT_EQ(model()->data(model()->index(0, numberColumn), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(model()->data(model()->index(0, numberColumn + 1), Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::white));
}

TEST_F(RegisterGui, MultipleSelectionMarksTheCustomersAndBulkActionsWorkOnTheMarks) {
  GuestScope::Criteria c;
  c.ticked[GuestScope::kName] = true;
  c.from[GuestScope::kName] = "김";
  ASSERT_TRUE(GuestScope::Save(c));
  rep_.RunDialog = [](QDialog& d) {
    d.show();  // the dialog reads ANSCOPE.INI
    d.done(1);
    return d.result();
  };
  rep_.findChild<QPushButton*>("BitBtnMulty")->click();
  EXPECT_EQ(Listed(), QStringList({"1", "3"}));
  EXPECT_EQ(Chosen(), QStringList({"1", "3"}));
  EXPECT_EQ(rep_.MarkedCount(), 2);
  EXPECT_EQ(rep_.HitCount(), 2);
  EXPECT_EQ(rep_.findChild<QLabel*>("StaticTextRec")->text(), "2");
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("2개의 자료가 선택되었습니다")) << messages_.texts()[0].toStdString();

  EXPECT_EQ(ExportCount(), 2);
  EXPECT_EQ(Listed(), QStringList({"1", "3"}));  // the filter is back
  // Space takes customer 1 out of the selection.
  Select(1);
  rep_.ToggleMark();
  EXPECT_EQ(Chosen(), QStringList({"3"}));
  EXPECT_EQ(rep_.MarkedCount(), 1);
  EXPECT_EQ(ExportCount(), 1);

  // Everything again: no mark is current, a bulk action takes every customer.
  rep_.findChild<QPushButton*>("BitBtnScopeClear")->click();
  EXPECT_EQ(Listed(), QStringList({"1", "2", "3", "4"}));
  EXPECT_TRUE(Chosen().isEmpty());
  EXPECT_EQ(rep_.HitCount(), 0);
  EXPECT_EQ(ExportCount(), 4);
  // Marks picked after that are the only ones a bulk action takes.
  Select(4);
  rep_.ToggleMark();
  EXPECT_EQ(ExportCount(), 1);
}

TEST_F(RegisterGui, TheMarkedCustomersReachTheTextServiceThroughTheSendWindow) {
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
    for (int n = 1; n <= 4; ++n) {
      bool found = false;
      ASSERT_TRUE(anm.seekExact(Number(n), &found).ok && found);
      ASSERT_TRUE(anm.lockRecord().ok);
      ASSERT_TRUE(anm.setText("SLM12", QStringLiteral("010-5000-000%1").arg(n)).ok);
      ASSERT_TRUE(anm.setText("SLM49", "1").ok);
      ASSERT_TRUE(anm.unlockRecord().ok);
      ASSERT_TRUE(anm.commit().ok);
    }
  }
  IniFile user(xLocalSettingsFile("SLUSER.INI"));
  ASSERT_TRUE(user.writeString("SMS", "OKTele", "Y"));
  ASSERT_TRUE(user.writeString("SMS", "UserTele", "02-111-2222"));
  ASSERT_TRUE(user.writeString("SMS", "User5ID", "shop"));
  ASSERT_TRUE(user.writeString("SMS", "User5Pass", "pw"));
  SmsProviderCapture service;
  TFormSLSmsMunjane window;  // this PC never chose a service: Munjane's window
  rep_.RefreshList();
  Select(1);
  rep_.ToggleMark();
  Select(3);
  rep_.ToggleMark();
  rep_.SendText();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditTo")->text(), "단체발송(2)");
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditFrom")->text(), "02-111-2222");
  EXPECT_EQ(window.Recipients().Items[1].Key.trimmed(), Number(3).trimmed());
  window.MessageEditor()->setPlainText(QStringLiteral("봄맞이 안내"));
  window.Send();
  const std::vector<SmsMessage> sent = service.sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].recipient, "010-5000-0001");
  EXPECT_EQ(sent[1].recipient, "010-5000-0003");
  EXPECT_EQ(sent[1].sender, "02-111-2222");  // Munjane gets the number as typed
  EXPECT_EQ(sent[1].text, QStringLiteral("봄맞이 안내"));
  window.close();
}

TEST_F(RegisterGui, RegistrationDateRangeFiltersWithoutTouchingTheMarks) {
  Select(2);
  rep_.ToggleMark();
  rep_.RunDialog = [](QDialog& d) {
    d.show();
    d.findChild<QRadioButton*>("RadioButton3")->click();
    d.findChild<TxEdit*>("xEditFrom")->setText("2024.01.01");
    d.findChild<TxEdit*>("xEditTo")->setText("2024.01.31");
    d.findChild<QPushButton*>("BitBtnOK")->click();
    return d.result();
  };
  rep_.findChild<QPushButton*>("BitBtnScope")->click();
  EXPECT_EQ(Listed(), QStringList({"1", "3"}));
  EXPECT_EQ(rep_.findChild<QLabel*>("StaticTextRec")->text(), "2");
  EXPECT_EQ(rep_.MarkedCount(), 1);
  // Customer 2 is marked but outside the filter: the action falls back to the filter.
  EXPECT_EQ(ExportCount(), 2);
}

TEST_F(RegisterGui, TheRenumberButtonMovesTheCustomerWithItsVisits) {
  Select(1);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TFormChangeNo*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    dialog->findChild<TxEdit*>("xEditANo")->setText("2");
    dialog->findChild<QPushButton*>("BitBtnOK")->click();  // refused: taken
    EXPECT_EQ(dialog->findChild<QLabel*>("LabelResult")->text(),
              "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");
    dialog->findChild<TxEdit*>("xEditANo")->setText("50");
    dialog->findChild<QPushButton*>("BitBtnOK")->click();
  });
  QPushButton* button = rep_.findChild<QPushButton*>("BitBtnSeq");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(Listed(), QStringList({"2", "3", "4", "50"}));
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(folder_.data(), ans, false, false).ok);
  ASSERT_TRUE(ans.setScope(Number(50), Number(50)).ok);
  EXPECT_EQ(ans.countVisible(), 2);
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(RegisterGui, BirthdayRecalculationAsksFirstAndKeepsTheFilter) {
  rep_.RunDialog = [](QDialog& d) {
    d.show();
    d.findChild<TxEdit*>("xEditDay")->setText("2024.01.20");
    d.findChild<QPushButton*>("BitBtnOK")->click();
    return d.result();
  };
  rep_.SetRegistrationRange();
  EXPECT_EQ(Listed(), QStringList({"3"}));

  messages_.answerNext(false);
  rep_.findChild<QAction*>("PopUpBirthday")->trigger();
  EXPECT_EQ(model()->CellText(0, "ANM09"), "");

  messages_.answerNext(true);
  rep_.findChild<QAction*>("PopUpBirthday")->trigger();
  EXPECT_TRUE(messages_.shown().last().question);
  EXPECT_EQ(model()->CellText(0, "ANM09"), "2024.03.03");
  EXPECT_EQ(model()->CellText(0, "ANM10"), "55");
  EXPECT_EQ(Listed(), QStringList({"3"}));
}

TEST_F(RegisterGui, RangeDeleteTakesTheTypedNumbers) {
  Select(2);
  QString preset;
  rep_.RunDialog = [&preset](QDialog& d) {
    d.show();
    preset = d.findChild<TxEdit*>("xEditFrom")->text();
    d.findChild<TxEdit*>("xEditTo")->setText("3");
    d.findChild<QPushButton*>("BitBtnOK")->click();
    return d.result();
  };
  rep_.findChild<QAction*>("PopUpClear")->trigger();
  EXPECT_EQ(preset.trimmed(), "2");
  EXPECT_EQ(Listed(), QStringList({"1", "4"}));
}

}  // namespace

#include "customers/windows/ListServices.h"
#include "customers/windows/TFormANGuest.h"

namespace {

TEST_F(RegisterGui, CustomerInformationOpensTheCustomerUnlessTheWindowIsInUse) {
  TFormANGuest guest;
  FormANGuest = &guest;
  guest.show();  // opened by the user from the menu
  ASSERT_TRUE(guest.Tables().isOpen());
  const QString shown = guest.Tables().customers.raw("SLM05");
  Select(2);
  rep_.findChild<QPushButton*>("BitBtnInfo")->click();
  EXPECT_EQ(messages_.texts(), QStringList({ListServices::CustomerWindowBusyText()}));
  EXPECT_EQ(guest.Tables().customers.raw("SLM05"), shown);

  guest.close();
  messages_.clear();
  Select(3);
  rep_.findChild<QPushButton*>("BitBtnInfo")->click();
  EXPECT_TRUE(guest.isVisible());
  EXPECT_TRUE(guest.OpenedByGoTo);
  EXPECT_EQ(guest.Tables().customers.raw("SLM05"), Number(3));
  // Positioned by the register, it may be moved again.
  Select(1);
  rep_.findChild<QPushButton*>("BitBtnInfo")->click();
  EXPECT_EQ(guest.Tables().customers.raw("SLM05"), Number(1));
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  guest.close();
  FormANGuest = nullptr;
}

// A register over more customers than it reads at once, with deleted
// customers in runs (one across pieces of the order, the last ones) and
// scattered: it shows the last customer, paints rows that follow one
// another, and read through it lists exactly what a walk of its order
// visits, the deleted customers never among them.
class LargeRegisterGui : public ::testing::Test {
 protected:
  void SetUp() override {
    CustomerFixture::Generate(folder_.data(), kCustomers);
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
    for (quint32 r = 1; r <= quint32(kCustomers); ++r) {
      if (!((r >= 100 && r <= 300) || r % 9 == 0 || r > quint32(kCustomers) - 5)) continue;
      ASSERT_TRUE(anm.go(r).ok);
      ASSERT_TRUE(anm.deleteRecord().ok);
      ASSERT_TRUE(anm.commit().ok);
    }
    rep_.show();
    ASSERT_TRUE(rep_.Table().isOpen());
    Dataset& shown = rep_.Table();
    walk_.clear();
    Dataset order;
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), order, true, false).ok);
    ASSERT_TRUE(order.setOrder(shown.order()).ok);
    for (DbResult r = order.first(); r && !order.eof(); r = order.next()) walk_.push_back(order.recNo());
  }
  void TearDown() override { rep_.close(); }
  // The record numbers of the rows the grid paints now.
  std::vector<quint32> Painted() {
    QTableView* grid = rep_.Grid();
    QCoreApplication::processEvents();
    grid->viewport()->repaint();
    std::vector<quint32> rows;
    const int top = grid->rowAt(0);
    int bottom = grid->rowAt(grid->viewport()->height() - 1);
    if (bottom < 0) bottom = rep_.Model()->rowCount() - 1;
    for (int row = top; row >= 0 && row <= bottom; ++row) {
      EXPECT_FALSE(rep_.Model()->data(rep_.Model()->index(row, 3)).toString().isEmpty()) << row;
      rows.push_back(rep_.Model()->RecNoAt(row));
    }
    return rows;
  }
  // Whether `rows` follow one another in the walk of the order.
  bool InWalk(const std::vector<quint32>& rows) {
    if (rows.empty()) return false;
    const auto at = std::find(walk_.begin(), walk_.end(), rows.front());
    return at != walk_.end() && size_t(walk_.end() - at) >= rows.size() && std::equal(rows.begin(), rows.end(), at);
  }

  static constexpr int kCustomers = 700;
  TempDataFolder folder_;
  MessageCapture messages_;
  TFormANGuestRep rep_;
  std::vector<quint32> walk_;
};

TEST_F(LargeRegisterGui, ShowsTheLastCustomerAndPaintsRowsInOrder) {
  ASSERT_GT(walk_.size(), 300u);
  EXPECT_EQ(rep_.Table().recNo(), walk_.back());
  EXPECT_EQ(rep_.Model()->RecNoAt(rep_.Grid()->currentIndex().row()), walk_.back());
  std::vector<quint32> painted = Painted();
  EXPECT_TRUE(InWalk(painted));
  EXPECT_EQ(painted.back(), walk_.back());
  // Dragged to the top, and into the middle of the run of deleted
  // customers.
  QScrollBar* bar = rep_.Grid()->verticalScrollBar();
  for (int value : {0, 110, 160}) {
    bar->setValue(value);
    painted = Painted();
    EXPECT_TRUE(InWalk(painted)) << value;
  }
  EXPECT_EQ(Painted().front(), walk_[160]);
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(LargeRegisterGui, ReadThroughItListsWhatTheWalkVisits) {
  ListGridModel* model = rep_.Model();
  std::vector<quint32> listed;
  for (int row = 0; row < model->rowCount(); ++row) listed.push_back(model->RecNoAt(row));
  EXPECT_EQ(listed, walk_);
  EXPECT_EQ(model->rowCount(), int(walk_.size()));
  for (size_t i = 0; i < walk_.size(); i += 37) EXPECT_EQ(model->RowOf(walk_[i]), int(i));
  for (quint32 deleted : {100u, 250u, 300u, 9u, 699u}) EXPECT_EQ(model->RowOf(deleted), -1) << deleted;
  // The scroll bar spans the rows left.
  QTableView* grid = rep_.Grid();
  QCoreApplication::processEvents();
  const int shown = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
  EXPECT_NEAR(grid->verticalScrollBar()->maximum(), model->rowCount() - shown, 1);
  // Going to a customer through the list's own step.
  rep_.GoToRecord(walk_[200]);
  EXPECT_EQ(model->RecNoAt(grid->currentIndex().row()), walk_[200]);
  EXPECT_EQ(rep_.Table().recNo(), walk_[200]);
}

// The counter counts what the walk visits (the deleted customers, about
// a third, neither counted nor pushing the places), at once and when the
// deleted ones are found in the background.
TEST_F(LargeRegisterGui, TheCounterCountsWhatTheWalkVisits) {
  auto counter = [this] { return rep_.findChild<QLabel*>("StaticTextRec")->text(); };
  const qint64 n = qint64(walk_.size());
  for (bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "in the background" : "at once");
    ReachableRecords::SetAtOnceBytesForTesting(inBackground ? 1 : 0);
    rep_.close();
    rep_.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter() == QStringLiteral("%1 / %1").arg(n); }, 10000))
        << counter().toStdString();
    for (size_t i : {size_t(0), size_t(1), size_t(98), size_t(99), size_t(200)}) {
      rep_.GoToRecord(walk_[i]);
      EXPECT_EQ(counter(), QStringLiteral("%1 / %2").arg(i + 1).arg(n)) << i;
    }
  }
  ReachableRecords::SetAtOnceBytesForTesting(0);
}

}  // namespace
