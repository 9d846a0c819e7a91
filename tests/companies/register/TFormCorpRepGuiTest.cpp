// The company register at work: the list with its calculated columns and
// colours, marks and the bulk-action bracket (marked within a selection,
// one unmarked again, none marked, after F12), the selection builder's
// settings after Cancel, F7 and its refusal, and deleting.
#include "companies/register/TFormCorpRep.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "support/CompanyFixture.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/TFormCorpScope.h"
#include "companies/register/logic/CorpScope.h"
#include "library/data/Openers.h"
#include "library/data/ReachableRecords.h"
#include "library/renumber/TFormChangeNo.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/IniFile.h"
#include "library/sheet/SheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

using CompanyFixture::Number;

class CorpRegisterGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset slc;
    ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
    // number, class, mailing flag, SMS consent
    const struct {
      int n;
      const char* kind;
      const char* mail;
      const char* sms;
    } rows[] = {{1, "도매", "1", "1"}, {2, "소매", "", "0"}, {3, "도매", "0", "1"}, {4, "도매", "3", "1"},
                {5, "소매", "2", "1"}};
    for (const auto& r : rows) {
      CompanyFixture::AddCompany(slc, r.n, CompanyFixture::Card(CompanyFixture::GeneratedName(r.n)));
      ASSERT_TRUE(slc.lockRecord().ok);
      ASSERT_TRUE(slc.setText("SLM04", QString::fromUtf8(r.kind)).ok);
      ASSERT_TRUE(slc.setText("SLM39", r.mail).ok);
      ASSERT_TRUE(slc.setText("SLM49", r.sms).ok);
      ASSERT_TRUE(slc.unlockRecord().ok && slc.commit().ok);
    }
    slc.close();
    rep_.show();
    ASSERT_TRUE(rep_.Table().isOpen());
  }
  void TearDown() override { rep_.close(); }

  ListGridModel* model() { return rep_.Model(); }
  int RowOf(int number) {
    for (int row = 0; row < model()->rowCount(); ++row)
      if (model()->CellText(row, "SLM05") == Number(number)) return row;
    return -1;
  }
  QStringList Listed() {
    QStringList numbers;
    for (int row = 0; row < model()->rowCount(); ++row) numbers << model()->CellText(row, "SLM05").trimmed();
    numbers.sort();
    return numbers;
  }
  QStringList Chosen() {
    QStringList numbers;
    for (int row = 0; row < model()->rowCount(); ++row)
      if (model()->CellText(row, "SLM99_N") == "선택") numbers << model()->CellText(row, "SLM05").trimmed();
    numbers.sort();
    return numbers;
  }
  void Select(int number) { rep_.GoToRecord(model()->RecNoAt(RowOf(number))); }
  QString Counter() { return rep_.findChild<QLabel*>("StaticTextRec")->text(); }
  // The companies the export would write now.
  QStringList Exported() {
    QStringList numbers;
    rep_.RunDialog = [&numbers, this](QDialog& d) {
      auto* excel = qobject_cast<TFormDBF2Excel*>(&d);
      EXPECT_TRUE(excel);
      if (!excel) return 0;
      EXPECT_EQ(excel->Fields.size(), 33);
      EXPECT_EQ(excel->SaveName, "CorpRepx1");
      Dataset& t = rep_.Table();
      for (t.first(); !t.eof(); t.next()) numbers << t.text("SLM05").trimmed();
      return 0;
    };
    rep_.ExportToSheet();
    numbers.sort();
    return numbers;
  }
  void SelectClass(const QString& kind) {
    CorpScope::Conditions c;
    c.ticked[CorpScope::kClass] = true;
    c.from[CorpScope::kClass] = kind;
    ASSERT_TRUE(CorpScope::Save(c));
    rep_.RunDialog = [](QDialog& d) {
      d.show();  // the dialog reads SLSCOPE.INI
      d.done(1);
      return d.result();
    };
    rep_.findChild<QPushButton*>("BitBtnScope")->click();
  }

  TempDataFolder folder_;
  MessageCapture messages_;
  TFormCorpRep rep_;
};

TEST_F(CorpRegisterGui, ListsEveryCompanyWithItsCalculatedColumnsAndColours) {
  EXPECT_EQ(rep_.windowTitle(), " 업체자료 관리대장");
  EXPECT_EQ(Listed(), QStringList({"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Counter(), "5 / 5");  // the last company of the name order
  const struct {
    int n;
    const char* mail;
    const char* sms;
  } cells[] = {{1, "사업", ""}, {2, "오류", "제외"}, {3, "제외", ""}, {4, "모두", ""}, {5, "본사", ""}};
  for (const auto& c : cells) {
    EXPECT_EQ(model()->CellText(RowOf(c.n), "SLM39_N"), QString::fromUtf8(c.mail)) << c.n;
    EXPECT_EQ(model()->CellText(RowOf(c.n), "SLM49_N"), QString::fromUtf8(c.sms)) << c.n;
  }
  const auto colour = [this](int column) {
    return model()->data(model()->index(0, column), Qt::BackgroundRole).value<QColor>();
  };
  EXPECT_EQ(colour(model()->ColumnOf("SLM01")), QColor(Qt::yellow));  // the name order
  EXPECT_EQ(colour(12), QColor(218, 237, 250));
  EXPECT_EQ(colour(model()->ColumnOf("SLM05")), QColor(Qt::white));
}

TEST_F(CorpRegisterGui, BulkActionsCoverTheMarkedCompaniesWithinTheSelection) {
  SelectClass("도매");
  EXPECT_EQ(Listed(), QStringList({"1", "3", "4"}));
  EXPECT_EQ(Chosen(), QStringList({"1", "3", "4"}));
  EXPECT_EQ(Counter(), "3");
  ASSERT_FALSE(messages_.texts().isEmpty());
  EXPECT_EQ(messages_.texts().last(), xMarkAllMessage(5, 3));

  Select(3);
  QTest::keyClick(rep_.Grid(), Qt::Key_Space);  // unmark one
  EXPECT_EQ(rep_.MarkedCount(), 2);
  EXPECT_EQ(Exported(), QStringList({"1", "4"}));
  EXPECT_EQ(Listed(), QStringList({"1", "3", "4"})) << "the selection comes back";

  // Every mark taken away one by one: the actions cover the selection again.
  for (int n : {1, 4}) {
    Select(n);
    QTest::keyClick(rep_.Grid(), Qt::Key_Space);
  }
  EXPECT_EQ(rep_.MarkedCount(), 0);
  EXPECT_EQ(Exported(), QStringList({"1", "3", "4"}));

  // F12: no selection, no marks; the actions cover the whole table.
  rep_.findChild<QPushButton*>("BitBtnScopeClear")->click();
  EXPECT_EQ(Listed(), QStringList({"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Chosen(), QStringList());
  EXPECT_EQ(Counter(), "5 / 5");
  EXPECT_EQ(Exported(), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(CorpRegisterGui, MarksOfAnEarlierShowingDoNotCount) {
  Select(2);
  QTest::keyClick(rep_.Grid(), Qt::Key_Space);
  EXPECT_EQ(Chosen(), QStringList({"2"}));
  EXPECT_EQ(Exported(), QStringList({"2"}));
  rep_.close();
  rep_.show();
  EXPECT_EQ(Chosen(), QStringList());
  EXPECT_EQ(rep_.MarkedCount(), 0);
  EXPECT_EQ(Exported(), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(CorpRegisterGui, TheSelectionBuilderKeepsItsValuesAfterCancel) {
  TFormCorpScope scope;
  scope.show();
  EXPECT_EQ(scope.findChild<TxEdit*>("xEditFSLM01")->text(), "_");
  scope.findChild<QCheckBox*>("CheckBoxSLC06")->setChecked(true);
  scope.findChild<TxEdit*>("xEditFSLC06")->setText("01");
  scope.findChild<QPushButton*>("BitBtnCancel")->click();
  EXPECT_EQ(scope.Expression, R"( ( SLC06 = "01" ))");
  const IniFile ini(CorpScope::SettingsFile());
  EXPECT_EQ(ini.readString("CORPSCOPE", "CSLC06"), "Y");
  EXPECT_EQ(ini.readString("CORPSCOPE", "FSLC06"), "01");
  EXPECT_EQ(ini.keys("CORPSCOPE").size(), 16);
  TFormCorpScope again;
  again.show();
  EXPECT_TRUE(again.findChild<QCheckBox*>("CheckBoxSLC06")->isChecked());
  EXPECT_EQ(again.findChild<TxEdit*>("xEditFSLC06")->text(), "01");
  again.close();
}

TEST_F(CorpRegisterGui, F12InTheSelectionBuilderConfirms) {
  TFormCorpScope scope;
  scope.show();
  QApplication::setActiveWindow(&scope);
  QTest::keyClick(scope.findChild<TxEdit*>("xEditFSLM01"), Qt::Key_F12);
  EXPECT_EQ(scope.result(), ModalResult::Ok);
}

TEST_F(CorpRegisterGui, F7ShowsTheCompanyUnlessTheCompanyWindowIsInUse) {
  TFormCorpMain main;
  FormCorpMain = &main;
  main.show();  // opened from the menu
  Select(4);
  rep_.findChild<QPushButton*>("BitBtnInfo")->click();
  ASSERT_FALSE(messages_.texts().isEmpty());
  EXPECT_EQ(messages_.texts().last(), TFormCorpRep::CompanyWindowBusyText());
  main.hide();
  messages_.clear();
  rep_.findChild<QPushButton*>("BitBtnInfo")->click();
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(main.OpenedByGoTo);
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  // Opened by the register: F7 goes on showing companies there.
  Select(2);
  rep_.findChild<QPushButton*>("BitBtnInfo")->click();
  EXPECT_TRUE(messages_.texts().isEmpty());
  main.close();
  FormCorpMain = nullptr;
}

TEST_F(CorpRegisterGui, DeleteRemovesTheCompanyRecordAloneAfterAsking) {
  Select(3);
  messages_.answerNext(false);
  rep_.findChild<QPushButton*>("BitBtnDel")->click();
  EXPECT_EQ(Listed().size(), 5);
  messages_.answerNext(true);
  rep_.findChild<QPushButton*>("BitBtnDel")->click();
  EXPECT_EQ(Listed(), QStringList({"1", "2", "4", "5"}));
  EXPECT_EQ(CompanyFixture::Events(folder_.data()), QStringList());
}

// The counter counts the companies the user can reach: deleted ones (by
// this window or another, kept in the table until it is packed) neither
// count nor push the others' places, in a short list, in a long one that is
// read as it is shown, and in one so large that its deleted records are
// found in the background.
TEST_F(CorpRegisterGui, TheCounterLeavesDeletedCompaniesOut) {
  const struct Case {
    const char* label;
    int added;          // companies added before the round
    bool inBackground;  // the table counts as large
  } cases[] = {{"five companies", 0, false}, {"three hundred (read as shown)", 295, false},
               {"read in the background", 0, true}};
  int next = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rep_.close();
    qint64 live = 0;
    {
      Dataset slc;
      ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
      for (int i = 0; i < c.added; ++i, ++next)
        CompanyFixture::AddCompany(slc, next, CompanyFixture::Card(CompanyFixture::GeneratedName(next)));
      // Another PC deletes the first and the last company of the name order.
      ASSERT_TRUE(slc.setOrder("SLM01").ok);
      for (bool first : {true, false}) {
        ASSERT_TRUE((first ? slc.first() : slc.last()).ok);
        ASSERT_TRUE(slc.deleteRecord().ok && slc.commit().ok);
      }
      live = slc.countVisible();
    }
    ASSERT_GT(live, 2);
    ReachableRecords::SetAtOnceBytesForTesting(c.inBackground ? 1 : 0);
    rep_.show();
    const QString last = QStringLiteral("%1 / %1").arg(live);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Counter() == last; }, 10000)) << Counter().toStdString();
    rep_.findChild<QToolButton*>("NavFirst")->click();
    EXPECT_EQ(Counter(), QStringLiteral("1 / %1").arg(live)) << "the first company left, not 2";
    rep_.findChild<QToolButton*>("NavNext")->click();
    EXPECT_EQ(Counter(), QStringLiteral("2 / %1").arg(live));
    // Deleted here: one fewer.
    messages_.answerNext(true);
    rep_.findChild<QPushButton*>("BitBtnDel")->click();
    const QString fewer = QStringLiteral(" / %1").arg(live - 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Counter().endsWith(fewer); }, 10000)) << Counter().toStdString();
    ReachableRecords::SetAtOnceBytesForTesting(0);
  }
}

TEST_F(CorpRegisterGui, F2RenumbersTheCompanyWithItsLedger) {
  {
    Dataset ledger;
    ASSERT_TRUE(OpenSLLSTTable(folder_.data(), ledger, false, false).ok);
    ASSERT_TRUE(ledger.appendBlank().ok);
    ASSERT_TRUE(ledger.setText("SLLST01", Number(2) + "C").ok);
    ASSERT_TRUE(ledger.unlockRecord().ok && ledger.commit().ok);
  }
  Select(2);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TFormChangeNo*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    dialog->findChild<TxEdit*>("xEditANo")->setText("40");
    dialog->findChild<QPushButton*>("BitBtnOK")->click();
  });
  rep_.findChild<QPushButton*>("BitBtnSeq")->click();
  EXPECT_EQ(Listed(), QStringList({"1", "3", "4", "40", "5"}));
  Dataset ledger;
  ASSERT_TRUE(OpenSLLSTTable(folder_.data(), ledger, false, false).ok);
  ASSERT_TRUE(ledger.first().ok);
  EXPECT_EQ(ledger.raw("SLLST01").trimmed(), Number(40).trimmed() + "C");
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

// The register's labels are a print; its buttons and pop-up entries follow
// the PC's login when the window is shown, the menu when it opens, and a
// button left enabled by an earlier login refuses when it is pressed.
TEST_F(CorpRegisterGui, TheLabelsAndThePopUpEntriesAskTheirRights) {
  RightsInUse();
  TestLogin login(AdminKeys());
  rep_.close();
  rep_.show();
  QPushButton* labels = rep_.findChild<QPushButton*>("BitBtnPrtDM");
  EXPECT_TRUE(labels->isEnabled());
  login.As(ClerkKeys());
  bool dialog = false;
  rep_.RunDialog = [&dialog](QDialog&) { return dialog = true, 0; };
  labels->click();
  EXPECT_EQ(messages_.texts(), QStringList{xNoRightText(Right::Print)});
  const MenuSeen menu = RightClick(rep_.Grid()->viewport());
  EXPECT_FALSE(menu.isEnabled("PopUpExcel"));
  EXPECT_FALSE(menu.isEnabled("PopUpImport"));
  EXPECT_TRUE(menu.isEnabled("PopUpMemoScan"));
  rep_.close();
  rep_.show();
  EXPECT_FALSE(labels->isEnabled());
  EXPECT_FALSE(dialog);
}

}  // namespace
