// The anniversary list window: what it lists when shown, the range, marks,
// labels of the marked people to the PDF writer, group and single text
// messages, the reports and their spreadsheet rows, search, sort, the
// owner's record and this year's recompute.
#include "messaging/TFormDMMake.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "AnniversaryFixture.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PageFile.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/text/Cp949.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowState.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/TFormDMMakePSet.h"
#include "messaging/TFormDMSeek.h"
#include "messaging/TFormDMSort.h"
#include "messaging/TFormSLDM.h"
#include "messaging/sms/SmsProvider.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormSLScope94.h"

namespace {

// One row of the window's table. The entries in SetUp are filled by position, so the order of
// these fields must match them.
struct Person {
  const char* number;
  const char* name;
  const char* solar;  // SLDM05 of this year
  const char* mobile;
  // Stored in SLDM49: "1" agrees to text messages. "0" is listed as 제외 and is left out of a group
  // message.
  const char* consent;
  const char* flag;  // SLDM39
  // The default lets an entry leave the description out. One person has another, so that a range
  // by description can single out a row.
  const char* description = "생일기념";
};

// Fills the table with five owned rows and one without an owner, then leaves the window to open
// that table itself through its hooks. Dialogs are answered by RunDialog functions set just before
// the action that opens them, and message boxes by messages_. The tests call window_.show() before
// they touch the list.
class DMMakeWindow : public AnniversaryTable {
 protected:
  void SetUp() override {
    AnniversaryTable::SetUp();
    // The fixed day decides the default range, 2024.03.01 to 2024.03.31, and the year of the
    // recompute, so it has to be set before the window is shown.
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    const Person people[] = {
        {"1", "김철수", "2024.03.02", "010-5000-0001", "1", "2"},
        {"2", "이영희", "2024.03.15", "010-5000-0002", "0", "1"},
        {"3", "박민수", "2024.03.20", "010-5000-0003", "1", "3"},
        {"4", "최지우", "2024.04.02", "010-5000-0004", "1", "2"},
        {"5", "정하나", "2024.03.28", "010-5000-0005", "1", "0", "결혼기념"},
    };
    for (const Person& p : people) {
      // The rows go in with this year's fields already filled, so the list can be tested without a
      // recompute. SLMS00 is padded to ten characters, and the same padded text comes back as the
      // key of a recipient and as the number of a shown owner.
      Add({p.number, "1990.01.01", "양", p.description, "Y",
           {{"SLMS00", QString(p.number).rightJustified(10).toStdString()},
            {"SLMS06", p.name},
            {"SLDM05", p.solar},
            {"SLDM06", "2024.01.01"},
            {"SLDM04", " 35"},
            {"SLDM13", "M"},
            {"SLDM11", p.mobile},
            {"SLDM49", p.consent},
            {"SLDM39", p.flag},
            {"SLDM21", "111-111"},
            {"SLDM22", std::string("직장 ") + p.name},
            {"SLDM31", "222-222"},
            {"SLDM32", std::string("자택 ") + p.name}}});
    }
    Add({"", "1990.01.01", "양"});  // no owner: never listed
    // The fixture's own handle is closed here, since from now on the window opens the table
    // through OpenTable.
    slms_.close();
    window_.OpenTable = &OpenSLCTable;
    window_.KeyField = QStringLiteral("SLM05");
    // Owner 1 has another mobile number here than in the list, 010-9999-0001 against
    // 010-5000-0001, so a test can tell whether the recompute really fetched it. The other numbers
    // are not found.
    window_.ReadDMRecord = [](Dataset&, const QString& number, aDMRecord& r) {
      r = aDMRecord::NotFound();
      if (number.trimmed() == QLatin1String("1")) {
        r.name = U8("김철수");
        r.mobile = QStringLiteral("010-9999-0001");
        r.smsFlag = QStringLiteral("1");
        r.mailFlag = QStringLiteral("2");
      }
    };
  }
  // The window is closed first, while the replaced services still stand. After that the
  // process-wide settings are put back, since they would otherwise reach the next test; the
  // catalog in particular points at a member of this fixture.
  void TearDown() override {
    window_.close();
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    ReportViewers::SetSpreadsheetExport({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }
  // Read from the model in row order, so the result reflects both the query in force and the sort
  // order.
  QStringList Listed() const {
    QStringList names;
    for (int row = 0; row < window_.Model()->rowCount(); ++row)
      names << window_.Model()->CellText(row, "SLMS06").trimmed();
    return names;
  }
  // Finds the row by the name shown, so it works under any range or order. A name that is not
  // listed fails the test but does not stop it, and the current row stays as it was.
  void Select(const char* name) {
    const ListGridModel* m = window_.Model();
    for (int row = 0; row < m->rowCount(); ++row)
      if (m->CellText(row, "SLMS06").trimmed() == U8(name)) {
        window_.Grid()->setCurrentIndex(m->index(row, 3));
        return;
      }
    ADD_FAILURE() << name;
  }
  // ToggleMark works on the current row, so each name is selected right before its mark is set.
  void Mark(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      Select(n);
      window_.ToggleMark();
    }
  }
  // The range dialog answered with the given values.
  void AnswerRange(const char* from, const char* to, const char* description) {
    // The function runs later, inside SetRange, when this call has long returned. The pointers are
    // therefore captured by value, and the texts they point to must still exist then, as string
    // literals do.
    window_.RunDialog = [=](QDialog& d) {
      d.show();
      d.findChild<TxEdit*>("xEditFrom")->setText(U8(from));
      d.findChild<TxEdit*>("xEditTo")->setText(U8(to));
      d.findChild<TxEdit*>("xEditSLMS04")->setText(U8(description));
      // The click is handled before the result is read, so the window receives what the dialog
      // itself decided.
      d.findChild<QPushButton*>("ButtonOK")->click();
      return d.result();
    };
  }

  // Members are destroyed in reverse order: the window goes first, then the message capture and
  // the catalog it may still use.
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  TFormDMMake window_;
};

// The list's export is a print and the yearly recompute a change: both
// greyed for the clerk, who may only add.
TEST_F(DMMakeWindow, ThePopUpEntriesAskTheirRights) {
  RightsInUse();
  // The login is made before the window is shown, so the clerk's rights already hold when its
  // entries are enabled or greyed.
  TestLogin login(ClerkKeys());
  window_.show();
  const MenuSeen menu = RightClick(window_.Grid()->viewport());
  EXPECT_FALSE(menu.isEnabled("PopUpExcel"));
  EXPECT_FALSE(menu.isEnabled("PopUpAge"));
  EXPECT_FALSE(window_.findChild<QPushButton*>("BitBtnDM")->isEnabled());
}

// The table has six records, and the one without an owner is missing from the list. The range
// fields are preset to the current month but not yet applied: 최지우's 2024.04.02 is among the five
// rows.
TEST_F(DMMakeWindow, ShowingListsEveryRowWithAnOwnerAndADateWithAFreshMark) {
  window_.show();
  EXPECT_EQ(Listed().size(), 5);
  EXPECT_EQ(window_.findChild<QLabel*>("StaticTextRec")->text(), "5");
  EXPECT_EQ(window_.TitleText(), AnniversaryList::kHint);
  EXPECT_EQ(window_.Mark().size(), 4);
  EXPECT_EQ(window_.MarkedCount(), 0);
  EXPECT_EQ(window_.DateFrom, "2024.03.01");
  EXPECT_EQ(window_.DateTo, "2024.03.31");
  EXPECT_EQ(window_.Description, "_");
  const ListGridModel* m = window_.Model();
  // The column shows a word for the mailing flag. Rows 0, 1, 2 and 4 carry "2", "1", "3" and "0";
  // row 3 has the same flag as row 0.
  EXPECT_EQ(m->CellText(0, "SLDM39_N"), U8("자택"));
  EXPECT_EQ(m->CellText(1, "SLDM39_N"), U8("직장"));
  EXPECT_EQ(m->CellText(2, "SLDM39_N"), U8("모두"));
  EXPECT_EQ(m->CellText(4, "SLDM39_N"), U8("제외"));
  EXPECT_EQ(m->CellText(1, "SLDM49_N"), U8("제외"));
  EXPECT_EQ(window_.Grid()->currentIndex().row(), 4);  // the last row
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

// As a new user: a month's range, three people marked, their labels to the
// PDF writer.
TEST_F(DMMakeWindow, AMonthsRangeThenThreeMarkedPeopleGetTheirLabels) {
  window_.show();
  // An empty description sets no condition and adds nothing to the title, unlike "_", which is
  // searched for as it stands.
  AnswerRange("2024.03.01", "2024.03.31", "");
  window_.SetRange();
  EXPECT_EQ(Listed(), (QStringList{U8("김철수"), U8("이영희"), U8("박민수"), U8("정하나")}));
  EXPECT_EQ(window_.TitleText(), "2024.03.01~2024.03.31");
  EXPECT_EQ(window_.RecordCount(), 4);
  // SetRange has stored the dates by now, so the file is opened after it.
  const IniFile ini(xLocalSettingsFile("SLDMMAKE.INI"));
  EXPECT_EQ(ini.readString("DMMAKE", "FROMDATE"), "2024.03.01");
  EXPECT_EQ(ini.readString("DMMAKE", "TODATE"), "2024.03.31");

  // The marks are set after the range: they fall on rows 0 to 2 of the narrowed list, and 정하나
  // stays unmarked.
  Mark({"김철수", "이영희", "박민수"});
  EXPECT_EQ(window_.MarkedCount(), 3);
  EXPECT_EQ(window_.Model()->CellText(0, "SLDM99_N"), U8("선택"));

  LauncherCapture launcher;
  // The recording has to exist before anything is printed, and it collects the texts until the end
  // of the test.
  PrintRecording recording;
  // Two dialogs are nested here. PrintLabels opens the label window through this function, and the
  // label window opens its print dialog through its own RunDialog, so that one must be set before
  // PrintSelection. Any other dialog is answered with 0.
  window_.RunDialog = [this](QDialog& d) {
    auto* labels = qobject_cast<TFormSLDM*>(&d);
    if (!labels) return 0;
    labels->RunDialog = [](QDialog& print) {
      print.show();
      print.findChild<QPushButton*>("ButtonPrint")->click();
      print.hide();
      return print.result();
    };
    labels->show();
    labels->SelectPaper(1);
    // The question comes up inside PrintSelection, so the answer has to be queued ahead of it.
    messages_.answerNext(false);  // do not open the PDF
    labels->PrintSelection();
    return 1;
  };
  window_.PrintLabels();
  QStringList texts;
  for (const auto& t : recording.texts()) texts << t.text;
  // Flag "2" home, "1" work, "3" both.
  EXPECT_EQ(texts.filter(U8("자택 ")), (QStringList{U8("자택 김철수"), U8("자택 박민수")}));
  // 박민수 has flag "3" and so appears in both lists, with one label for each address: three people
  // give four labels.
  EXPECT_EQ(texts.filter(U8("직장 ")), (QStringList{U8("직장 이영희"), U8("직장 박민수")}));
  EXPECT_TRUE(texts.filter(U8("정하나")).isEmpty());
  // Four rows and not three: the selection of marked rows made for the labels must not stay on the
  // list.
  EXPECT_EQ(Listed().size(), 4);  // the range again
  EXPECT_TRUE(QDir(ReportEnv::DocFolder()).entryList({"*.PDF"}).size() == 1);
}

// Each range starts again from the whole table. The first one leaves the list empty, yet the next
// finds 정하나, which would fail if ranges were added up.
TEST_F(DMMakeWindow, RangesReplaceEachOtherAndABadDateIsRefused) {
  window_.show();
  AnswerRange("2024.03.01", "2024.03.31", "_");
  window_.SetRange();
  EXPECT_TRUE(Listed().isEmpty());  // nobody's description is "_"
  EXPECT_EQ(window_.findChild<QLabel*>("StaticTextRec")->text(), "0");
  EXPECT_EQ(window_.TitleText(), "2024.03.01~2024.03.31 / _");
  AnswerRange("2024.03.01", "2024.03.31", "결혼기념");
  window_.SetRange();
  EXPECT_EQ(Listed(), QStringList{U8("정하나")});
  AnswerRange("2024.13.01", "2024.03.31", "");
  window_.SetRange();
  // This is the first message of the test; the empty list above raised none. The refused range
  // leaves the earlier one in force, so 정하나 is still listed.
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains("2024.13.01"));
  EXPECT_EQ(Listed(), QStringList{U8("정하나")});
  window_.ShowAll();
  EXPECT_EQ(Listed().size(), 5);
  EXPECT_EQ(window_.TitleText(), AnniversaryList::kHint);
}

// Row 4 is the last of the five, so there is no next row for the selection to move to.
TEST_F(DMMakeWindow, SpaceOnTheLastRowMarksItAndStaysThere) {
  window_.show();
  Select("정하나");
  window_.ToggleMark();
  EXPECT_EQ(window_.MarkedCount(), 1);
  EXPECT_EQ(window_.Grid()->currentIndex().row(), 4);
  EXPECT_EQ(window_.Model()->CellText(4, "SLDM99_N"), U8("선택"));
}

TEST_F(DMMakeWindow, GroupTextGoesToTheMarkedPeopleWithConsent) {
  // The text-message settings are written before the send window is created and before the list
  // uses it.
  IniFile user(xLocalSettingsFile("SLUSER.INI"));
  ASSERT_TRUE(user.writeString("SMS", "OKTele", "Y"));
  ASSERT_TRUE(user.writeString("SMS", "UserTele", "02-111-2222"));
  ASSERT_TRUE(user.writeString("SMS", "User5ID", "shop"));
  ASSERT_TRUE(user.writeString("SMS", "User5Pass", "pw"));
  // Declared before the send window, so it is destroyed after it and is in place for everything
  // that window sends.
  SmsProviderCapture service;
  // SendGroup is not given this window; the list has to find it and bring it up, which the
  // visibility check confirms.
  TFormSLSmsMunjane send;
  window_.show();
  Mark({"김철수", "이영희", "박민수"});
  window_.SendGroup();
  ASSERT_TRUE(send.isVisible());
  // Three people are marked and one has consent "0", which leaves two. The field shows the group's
  // size in place of a number.
  EXPECT_EQ(send.findChild<QLineEdit*>("xEditTo")->text(), U8("단체발송(2)"));  // 이영희 said no
  EXPECT_EQ(send.Recipients().Items[0].Key, "         1");
  EXPECT_EQ(send.Recipients().Items[1].Key, "         3");
  send.MessageEditor()->setPlainText(U8("생일 축하드립니다"));
  send.Send();
  const std::vector<SmsMessage> sent = service.sent();
  // Stops the test on any other size, because the two entries are read by index below.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].recipient, "010-5000-0001");
  EXPECT_EQ(sent[1].recipient, "010-5000-0003");
  EXPECT_EQ(Listed().size(), 5);  // the list's own query again
  send.close();

  // One person: the current row.
  Select("최지우");
  // With a single recipient the field holds the mobile number itself. 최지우 is not marked: the
  // current row decides.
  window_.SendOne();
  EXPECT_EQ(send.findChild<QLineEdit*>("xEditTo")->text(), "010-5000-0004");
  send.close();
}

TEST_F(DMMakeWindow, ReportsPrintTheMarkedRowsWithTheirTitleAndSeparators) {
  window_.show();
  AnswerRange("2024.03.01", "2024.03.31", "");
  window_.SetRange();
  Mark({"김철수", "이영희"});
  QList<QStringList> pages;
  // The preview passes only a file name, so the pages are read at once inside the callback.
  ReportViewers::SetPreview([&pages](const QString& file, int) { pages = ReadPreviewPages(file); });
  QString rows;
  ReportViewers::SetSpreadsheetExport([&rows](const QString&, const QString& file) {
    const QList<QStringList> r = ReadRowFile(file);
    for (const QStringList& row : r) rows += row.join("|") + "\n";
  });
  // Prepares both answers for the next report: the button of the page setup and the form chosen in
  // the report's own dialog. It is called again before each PrintReport. The inner function copies
  // longForm because it runs after this one has returned.
  const auto answer = [this](bool longForm, const char* button) {
    TFormPrtPageSetUp::QueueAnswerForTesting({QString::fromLatin1(button), QString(), {}});
    window_.RunDialog = [longForm](QDialog& d) {
      d.show();
      d.findChild<QRadioButton*>(longForm ? "RadioButton1" : "RadioButton2")->setChecked(true);
      d.findChild<QPushButton*>("BitBtnOK")->click();
      return d.result();
    };
  };
  answer(true, "ButtonPreview");
  window_.PrintReport();
  ASSERT_GE(pages.size(), 1);
  const QStringList page = pages[0];
  const QString all = page.join("\n");
  EXPECT_TRUE(all.contains(U8("기념일현황 ( 2024.03.01~2024.03.31 )"))) << all.toStdString();
  // The title centred on the width of the header's fourth line.
  const QString title = U8("기념일현황 ( 2024.03.01~2024.03.31 )");
  // Widths are counted in Cp949 bytes, where a Hangul syllable takes two. The title has 5
  // syllables and 26 other characters, so 36 bytes; a header line of 100 bytes would give (100 -
  // 36) / 2 = 32 blanks.
  const int blanks = (static_cast<int>(Cp949::ByteLength(page[3])) - static_cast<int>(Cp949::ByteLength(title))) / 2;
  EXPECT_TRUE(page[1].startsWith(QString(blanks, ' ') + title)) << page[1].toStdString();
  // Header 7 lines, then row 1 (2 lines) without a separator, the
  // separator, row 2.
  ASSERT_GE(page.size(), 12);
  EXPECT_TRUE(page[7].startsWith(U8("  1  김철수"))) << page[7].toStdString();
  EXPECT_TRUE(page[8].contains(U8("자택 김철수")));
  EXPECT_TRUE(page[9].startsWith("----"));
  EXPECT_TRUE(page[10].startsWith(U8("  2  이영희")));
  EXPECT_TRUE(page[11].contains(U8("직장 이영희")));
  EXPECT_FALSE(all.contains(U8("박민수")));
  const IniFile ini(xLocalSettingsFile("DMMakePSet.INI"));
  // The long form chosen in the dialog is stored as "1".
  EXPECT_EQ(ini.readString("DMMakePSet", "RFORM"), "1");

  answer(true, "ButtonExcel");
  window_.PrintReport();
  EXPECT_TRUE(rows.startsWith(U8("성명|성|참고|연령|양력/음력/구분|전화번호#1|전화번호#2|휴대폰번호|고객분류|주소\n")))
      << rows.toStdString();
  // The export callback appends, so the long form's lines must go before the short form is
  // checked.
  rows.clear();
  answer(false, "ButtonExcel");
  window_.PrintReport();
  EXPECT_TRUE(rows.startsWith(U8("성명|성|참고|연령|양력/음력/구분|전화번호#1|전화번호#2\n"))) << rows.toStdString();
  // One line of captions and one for each of the two marked people.
  EXPECT_EQ(rows.count('\n'), 3);
  EXPECT_EQ(Listed().size(), 4);  // the range again
}

// The spreadsheet of the list carries each row's number, name, remark and
// calendar mark, as the list shows them.
TEST_F(DMMakeWindow, TheSpreadsheetHoldsTheNumberNameRemarkAndCalendarOfEachRow) {
  {
    // The block ends the life of this second handle before the window opens the table, and the
    // commit comes before that, so the window reads the changed record.
    Dataset slms;
    ASSERT_TRUE(OpenSLMSTable(data_.data(), slms, false, false).ok);
    // Record 2 is 이영희, who was added second. The record is locked before its fields are set and
    // unlocked again afterwards.
    ASSERT_TRUE(slms.go(2).ok && slms.lockRecord().ok);  // 이영희: a lunar day noted as her mother's
    ASSERT_TRUE(slms.setText("SLMS03", U8("음")).ok && slms.setText("SLMS08", U8("어머니")).ok);
    ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
  }
  window_.show();
  QTemporaryDir dir;
  SheetRows rows;
  window_.RunDialog = [&](QDialog& d) {
    auto* excel = qobject_cast<TFormDBF2Excel*>(&d);
    EXPECT_TRUE(excel);
    if (!excel) return 0;
    excel->OutputFile = dir.filePath("list.xlsx");
    excel->show();
    messages_.answerNext(false);
    excel->saveToSheet();
    // The rows are copied while the dialog is still there; the checks run after it has gone.
    rows = excel->resultRows();
    excel->reject();
    return 0;
  };
  auto* item = window_.findChild<QAction*>("PopUpExcel");
  ASSERT_TRUE(item);
  item->trigger();
  ASSERT_GE(rows.size(), 2);
  const QStringList captions = rows[0];
  // Finds the column by its caption in the first row, then the first row with a cell equal to the
  // name, plain or preceded by " =". An absent name fails the test and gives an empty text.
  const auto cell = [&](const QString& name, const char* caption) {
    const int column = captions.indexOf(U8(caption));
    EXPECT_GE(column, 0) << caption;
    for (const QStringList& row : rows)
      if (row.contains(name) || row.contains(QStringLiteral(" =") + name)) return row.value(column).trimmed();
    ADD_FAILURE() << name.toStdString();
    return QString();
  };
  const struct Case {
    const char* name;
    const char* number;
    const char* remark;
    const char* calendar;
  } cases[] = {{"김철수", "1", "", "양"}, {"이영희", "2", "어머니", "음"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cell(U8(c.name), "고객정보").toStdString(), c.name);
    EXPECT_EQ(cell(U8(c.name), "고객번호").toStdString(), c.number);
    EXPECT_EQ(cell(U8(c.name), "참고사항").toStdString(), c.remark);
    // The calendar column has "음" as its caption, whichever of the two marks a row holds.
    EXPECT_EQ(cell(U8(c.name), "음").toStdString(), c.calendar);
  }
}

TEST_F(DMMakeWindow, SearchSortOwnerAndTheYearlyRecompute) {
  window_.show();
  // A name with one hit closes the search and the list goes there.
  window_.RunDialog = [](QDialog& d) {
    auto* seek = qobject_cast<TFormDMSeek*>(&d);
    seek->show();
    seek->SetKind(1);
    // Part of a name is enough: "박민" matches 박민수 alone, who stands in row 2 of the list.
    seek->Edit()->setText(U8("박민"));
    seek->Search();
    return seek->result();
  };
  window_.Search();
  EXPECT_EQ(window_.Grid()->currentIndex().row(), 2);

  // Key "3" orders by name and closes.
  window_.RunDialog = [](QDialog& d) {
    d.show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, "3");
    // sendEvent delivers the key before it returns, so the dialog has already closed when its
    // result is read.
    QApplication::sendEvent(&d, &key);
    return d.result();
  };
  window_.Sort();
  EXPECT_EQ(window_.Table().orderName(), "SLMS06");
  EXPECT_EQ(Listed().first(), U8("김철수"));

  QStringList shown;
  // Stands in for the program's record window and notes what it was asked to show: the number
  // padded to ten characters, and the kind "M" from SLDM13.
  window_.OnShowRecord = [&shown](QObject*, const QString&, const QString& number, const QString& kind,
                                  const QString&, const QString&) {
    shown << number << kind;
    return true;
  };
  Select("이영희");
  window_.ShowOwner();
  EXPECT_EQ(shown, (QStringList{"         2", "M"}));

  // The recompute asks before it changes anything, so the yes must be waiting.
  messages_.answerNext(true);
  window_.RecomputeYear();
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].startsWith(U8("올해(2024)를 기준으로")));
  // Table() reads the record of the current row, so the row is chosen again after the recompute.
  // Its base date 1990.01.01 is solar and becomes 2024.01.01, and the mobile number now comes from
  // ReadDMRecord.
  Select("김철수");
  EXPECT_EQ(window_.Table().raw("SLDM05"), "2024.01.01");
  EXPECT_EQ(window_.Table().raw("SLDM11").trimmed(), "010-9999-0001");
  window_.close();
  // The sort order is read after the window has closed; it is kept as the key pressed above.
  EXPECT_EQ(xReadSortOrder("DMMake7"), "3");
}

}  // namespace
