// The buyer window and the line window of the paper tax documents, driven
// by their keys: states, the number right-aligned on leaving, the
// registration-number label, saves with their refusals, delete with the
// party's lines, the company import, find and sort; line figures with their
// limits, a typed VAT kept, the 32-bit refusal, and the print of one
// document handed to the printer with this buyer's lines of that number
// only (or the message that the prints are not available yet).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QRadioButton>
#include <QDate>

#include <functional>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "../support/CompanyFixture.h"
#include "companies/paper/PaperDocs.h"
#include "companies/paper/PaperPrints.h"
#include "companies/paper/PaperSettings.h"
#include "companies/paper/TFormSGFound.h"
#include "companies/paper/TFormSGItem.h"
#include "companies/paper/TFormSGList.h"
#include "companies/paper/TFormSGMain.h"
#include "companies/paper/TFormSGSet.h"
#include "companies/paper/TFormSLScope02.h"
#include "companies/register/TFormCorpSeek.h"
#include "library/settings/IniFile.h"
#include <QComboBox>
#include "companies/paper/TFormSGSort.h"
#include "companies/paper/TFormSLScope41.h"
#include "library/data/Openers.h"
#include "library/data/SupplierSamples.h"
#include "library/dates/DateCheck.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

using PaperDocs::PartyNo;

// Runs `act` on the next modal dialog once it is shown.
void OnNextDialog(const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

struct RecordingPrinter : PaperPrints::Printer {
  struct Seen {
    QString object, docNo, kind;
    QStringList lines;  // "<LST01 trimmed>/<LST02>"
    QString buyer;      // ASDOC01 of the buyer table's record
  };
  std::shared_ptr<QList<Seen>> seen = std::make_shared<QList<Seen>>();
  void PrintDocument(const PaperPrints::DocumentJob& job) override {
    Seen s{job.object, job.docNo, job.receiptKind, {}, job.buyers->raw("ASDOC01")};
    for (job.lines->first(); !job.lines->eof(); job.lines->next())
      s.lines << job.lines->text("LST01").trimmed() + "/" + job.lines->text("LST02");
    seen->append(s);
  }
  void PrintIssueList(const PaperPrints::IssueListJob& job) override {
    Seen s{job.byBuyer ? "TSLPrt48" : "TSLPrt44", job.title, job.subtotalMode, {}, {}};
    for (job.lines->first(); !job.lines->eof(); job.lines->next())
      s.lines << job.lines->text("LST01").trimmed() + "/" + job.lines->text("LST02");
    seen->append(s);
  }
};

class PaperWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shop's own name and number are set, as a shop that prints has them.
    folder_.program().write("LOG/SGMAIN.INI", "[SGS]\nSGS_FRNO=211-83-12341\nSGS_FRCOMP=SHOP\n");
    Dataset buyers, lines;
    ASSERT_TRUE(OpenASDOCTable(folder_.data(), buyers, true, false));
    ASSERT_TRUE(OpenASDOCLSTTable(folder_.data(), lines, true, false));
    for (const auto& [no, name, kind] : {std::tuple{"1", "갑상사", ""}, {"2", "을상사", ""}, {"3", "등록업체", "C"}}) {
      ASSERT_TRUE(buyers.appendBlank());
      buyers.setText("ASDOC01", PartyNo(no));
      buyers.setText("ASDOC03", QString::fromUtf8(name));
      buyers.setText("ASDOC35", kind);
      buyers.unlockRecord();
      buyers.commit();
    }
    for (const auto& [no, doc] : {std::pair{"1", "1"}, {"1", "10"}, {"2", "1"}, {"2", "5"}}) {
      PaperDocs::Line l;
      l.docNo = doc;
      l.year = "2026";
      l.month = "03";
      l.day = "05";
      l.figures.supply = "1000";
      l.figures.vat = "100";
      ASSERT_TRUE(PaperDocs::SaveLine(lines, true, PartyNo(no), l));
    }
  }
  void TearDown() override {
    item_.reset();
    main_.reset();
    PaperPrints::Install(nullptr);
  }

  TFormSGMain& OpenMain(bool fromMenu = false) {
    main_ = std::make_unique<TFormSGMain>();
    main_->OpenedFromMenu = fromMenu;
    main_->show();
    EXPECT_TRUE(MakeActive(main_.get()));
    return *main_;
  }
  // The line window of buyer `no`, shown as its caller would (not modal, so
  // the test drives it).
  TFormSGItem& OpenItem(const char* no) {
    buyerTable_ = std::make_unique<Dataset>();
    EXPECT_TRUE(OpenASDOCTable(folder_.data(), *buyerTable_, true, false));
    bool found = false;
    buyerTable_->seek(PartyNo(no), &found);
    item_ = std::make_unique<TFormSGItem>();
    item_->BuyerNo = buyerTable_->raw("ASDOC01");
    item_->BuyerName = buyerTable_->raw("ASDOC03");
    item_->BuyerTable = buyerTable_.get();
    item_->show();
    EXPECT_TRUE(MakeActive(item_.get()));
    return *item_;
  }
  QWidget* Window() { return item_ ? static_cast<QWidget*>(item_.get()) : main_.get(); }
  TxEdit* Edit(const char* field) { return Window()->findChild<TxEdit*>(QStringLiteral("Edit") + QLatin1String(field)); }
  QPushButton* Button(const char* name) { return Window()->findChild<QPushButton*>(QLatin1String(name)); }
  QString Word() { return Window()->findChild<QGroupBox*>("GroupBoxInput")->title(); }
  // The window takes the keys again after a dialog closed.
  void Key(int key) {
    QApplication::setActiveWindow(Window());
    QTest::keyClick(Window(), Qt::Key(key));
  }
  void Type(const char* field, const QString& text, bool leave = true) {
    TxEdit* e = Edit(field);
    e->setFocus();
    e->selectAll();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(e, text);
    } else {
      e->del();
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(e, &commit);
    }
    if (leave) e->clearFocus();
  }
  QStringList LiveLines() {
    Dataset lines;
    EXPECT_TRUE(OpenASDOCLSTTable(folder_.data(), lines, false, false));
    lines.setOrder(0);
    QStringList out;
    for (lines.first(); !lines.eof(); lines.next()) out << lines.text("LST01").trimmed() + "/" + lines.text("LST02");
    return out;
  }

  TempDataFolder folder_{300};
  MessageCapture messages_;
  std::unique_ptr<TFormSGMain> main_;
  std::unique_ptr<Dataset> buyerTable_;
  std::unique_ptr<TFormSGItem> item_;
};

TEST_F(PaperWindows, BuyerWindowEntersANewBuyerByKeys) {
  TFormSGMain& w = OpenMain();
  EXPECT_EQ(w.windowTitle(), " 세금계산서/거래명세서 (업체정보)");
  EXPECT_EQ(Word(), "자료조회");
  EXPECT_EQ(Edit("ASDOC01")->text(), PartyNo("3"));
  EXPECT_EQ(w.Counter(), "3 / 3");
  EXPECT_FALSE(Button("BitBtnSaveOk")->isEnabled());
  EXPECT_FALSE(Button("SpeedButtonCorp")->isEnabled()) << "the import is offered only from the menu";

  Key(Qt::Key_F2);
  EXPECT_EQ(Word(), "신규입력");
  EXPECT_EQ(Edit("ASDOC01")->text(), "");
  Type("ASDOC01", "2");
  EXPECT_EQ(Edit("ASDOC01")->text(), PartyNo("2"));
  Type("ASDOC12", "123-45-67890");
  EXPECT_EQ(w.findChild<QLabel*>("LabelBizNo")->text(), "검증오류");
  Type("ASDOC03", "새 구매처");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "신규입력");
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].startsWith("이미 존재하는 관리번호입니다."));

  Type("ASDOC01", "12");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "자료조회");
  EXPECT_EQ(Edit("ASDOC01")->text(), PartyNo("12"));
  EXPECT_EQ(Edit("ASDOC03")->text(), "새 구매처");
  EXPECT_EQ(w.Counter(), "4 / 4");
  EXPECT_EQ(w.findChild<QLabel*>("LabelBizNo")->text(), "검증오류") << "an invalid number does not block the save";

  // Esc cancels an entry, then closes the window.
  Key(Qt::Key_F3);
  EXPECT_EQ(Word(), "자료수정");
  Type("ASDOC03", "바뀐 이름");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Word(), "자료조회");
  EXPECT_EQ(Edit("ASDOC03")->text(), "새 구매처");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(PaperWindows, BuyerWindowDeletesAPartyWithItsLinesAndRenumbersWithThem) {
  TFormSGMain& w = OpenMain();
  auto* grid = w.findChild<QTableView*>("DBGrid1");
  grid->setCurrentIndex(grid->model()->index(0, 0));
  EXPECT_EQ(Edit("ASDOC01")->text(), PartyNo("1"));
  Key(Qt::Key_F3);
  Type("ASDOC01", "11");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "자료조회");
  EXPECT_EQ(LiveLines(), QStringList({"11/1", "11/10", "2/1", "2/5"}));

  messages_.answerNext(true);
  Key(Qt::Key_F4);
  EXPECT_TRUE(messages_.texts().value(0).startsWith("확실히 삭제하겠습니까 ?"));
  EXPECT_EQ(LiveLines(), QStringList({"2/1", "2/5"}));
  EXPECT_EQ(w.Counter().section(" / ", 1), "2") << "the deleted party is not counted (its record stays till a pack)";
  EXPECT_EQ(w.findChild<QTableView*>("DBGrid1")->model()->rowCount(), 2);
}

TEST_F(PaperWindows, ImportFromTheCompaniesIsRefusedForANumberOnFile) {
  CompanyFixture::AddCompanies(folder_.data(), {3});
  TFormSGMain& w = OpenMain(true);
  ASSERT_TRUE(Button("SpeedButtonCorp")->isEnabled());
  OnNextDialog([](QWidget* dialog) {
    auto* seek = qobject_cast<TFormCorpSeek*>(dialog);
    ASSERT_TRUE(seek) << dialog->metaObject()->className();
    seek->Choose();
  });
  Key(Qt::Key_F9);
  EXPECT_EQ(Word(), "신규입력");
  EXPECT_EQ(Edit("ASDOC01")->text(), CompanyFixture::Number(3));
  EXPECT_EQ(Edit("ASDOC03")->text(), CompanyFixture::GeneratedName(3));
  EXPECT_EQ(Edit("ASDOC12")->text(), "");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "신규입력");
  EXPECT_TRUE(messages_.texts().value(0).startsWith("이미 존재하는 관리번호입니다.")) << "3 is a registration record";
  EXPECT_EQ(w.Counter(), "3 / 3");
}

TEST_F(PaperWindows, FindAndSortDialogs) {
  TFormSGMain& w = OpenMain();
  OnNextDialog([](QWidget* dialog) {
    auto* find = qobject_cast<TFormSGFound*>(dialog);
    ASSERT_TRUE(find);
    auto* text = find->findChild<TxEdit*>("EditFind");
    text->setText("을");
    find->Search();
    EXPECT_EQ(find->findChild<QLabel*>("LabelResult")->text(), "2, , 을상사");
    find->reject();
  });
  Key(Qt::Key_F5);
  EXPECT_EQ(Edit("ASDOC01")->text(), PartyNo("2"));

  OnNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_3); });
  Key(Qt::Key_F6);
  EXPECT_EQ(w.Table().order(), 2) << "\"3\" chooses the last of the two items";
  EXPECT_EQ(TFormSGSort::ItemOfKey(QChar('E'), 2), 2);
  EXPECT_EQ(TFormSGSort::ItemOfKey(QChar('1'), 2), 1);
  EXPECT_EQ(TFormSGSort::ItemOfKey(QChar('F'), 2), 0);
}

TEST_F(PaperWindows, LineWindowComputesAndSavesByKeys) {
  TFormSGItem& w = OpenItem("1");
  EXPECT_EQ(w.windowTitle(), " 세금계산서/거래명세서 - 갑상사");
  EXPECT_EQ(w.RowCount(), 2);
  EXPECT_EQ(w.LastDocumentText(), "5");
  EXPECT_EQ(Word(), "자료조회");

  Key(Qt::Key_F2);
  EXPECT_EQ(Word(), "신규입력");
  EXPECT_EQ(Edit("LST18")->text().trimmed(), "10");
  EXPECT_FALSE(Edit("LST18")->isEnabled());
  Type("LST02", "a7");
  EXPECT_EQ(Edit("LST02")->text(), "A7");
  Type("LST15", "100000");
  Type("LST16", "30000");
  EXPECT_EQ(messages_.texts(), QStringList{"공급가액의 최대범위(21억)를 넘어섰습니다."});
  EXPECT_EQ(Edit("LST15")->text().trimmed(), "1");
  EXPECT_EQ(Edit("LST16")->text().trimmed(), "1");
  EXPECT_EQ(Edit("LST17")->text().trimmed(), "1");
  EXPECT_EQ(Edit("LST19")->text().trimmed(), "0");
  messages_.clear();

  Type("LST15", "0");
  Type("LST17", "11000");
  w.includedBox()->click();
  EXPECT_EQ(Edit("LST19")->text().remove(',').trimmed(), "1000");
  Type("LST19", "999");  // typed over the computed VAT
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "자료조회");
  EXPECT_EQ(w.RowCount(), 3);
  EXPECT_EQ(w.Lines().integer("LST19"), 999);
  EXPECT_EQ(w.Lines().text("LST20"), "Y");
  EXPECT_EQ(w.Lines().text("LST02"), "A7");

  // A supply amount past the 32-bit range is refused and nothing is saved.
  Key(Qt::Key_F3);
  w.includedBox()->setChecked(false);
  Edit("LST17")->setText("9999999999");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "자료수정");
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].startsWith("공급가액:"));
  Key(Qt::Key_Escape);
  EXPECT_EQ(w.Lines().integer("LST17"), 11000);

  // F12 in browse state closes.
  Key(Qt::Key_F12);
  EXPECT_FALSE(w.isVisible());
}

// A line's date is refused as every window that stores a date refuses it;
// a month or day of one digit gets its leading zero.
TEST_F(PaperWindows, TheLineWindowRefusesADateThatDoesNotExist) {
  TFormSGItem& w = OpenItem("1");
  const struct Case {
    const char *year, *month, *day;
    const char* stored;  // "YYYY.MM.DD" as stored, or null when refused
  } cases[] = {
      {"2026", "13", "45", nullptr}, {"2026", "02", "29", nullptr}, {"2026", "00", "10", nullptr},
      {"2026", "04", "", nullptr},   {"26", "04", "01", nullptr},   {"2024", "02", "29", "2024.02.29"},
      {"2026", "5", "7", "2026.05.07"}, {"", "", "", "    .  .  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "." + c.month + "." + c.day);
    messages_.clear();
    const int before = w.RowCount();
    Key(Qt::Key_F2);
    Type("LST02", "D1");
    for (const auto& [field, text] : {std::pair{"LST10", c.year}, {"LST11", c.month}, {"LST12", c.day}}) {
      if (*text) {
        Type(field, QLatin1String(text));
      } else {  // the day's date the new line proposes, erased
        Edit(field)->setFocus();
        Edit(field)->selectAll();
        QTest::keyClick(Edit(field), Qt::Key_Delete);
      }
    }
    Key(Qt::Key_F12);
    if (!c.stored) {
      EXPECT_EQ(Word(), "신규입력") << "the input stays";
      const QString typed = Edit("LST10")->text() + "." + Edit("LST11")->text() + "." + Edit("LST12")->text();
      EXPECT_EQ(messages_.texts(), QStringList{xDateProblem("년월일", typed)});
      EXPECT_TRUE(messages_.texts().value(0).contains("없는 날짜입니다")) << messages_.texts().value(0).toStdString();
      EXPECT_EQ(w.RowCount(), before) << "nothing was saved";
      Key(Qt::Key_Escape);
    } else {
      EXPECT_EQ(Word(), "자료조회");
      EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
      EXPECT_EQ(w.Lines().raw("LST10") + "." + w.Lines().raw("LST11") + "." + w.Lines().raw("LST12"),
                QLatin1String(c.stored));
    }
  }
}

// No print reaches a line without a document number: the save says so
// and saves only when told to go on.
TEST_F(PaperWindows, ALineWithoutANumberIsSavedOnlyOnceTheShopKnowsItCannotBePrinted) {
  TFormSGItem& w = OpenItem("1");
  const int before = w.RowCount();
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "yes" : "no");
    messages_.clear();
    messages_.answerNext(goOn);
    if (Word() != "신규입력") Key(Qt::Key_F2);
    Type("LST13", QStringLiteral("번호 없는 품목"));
    Key(Qt::Key_F12);
    ASSERT_EQ(messages_.count(), 1);
    EXPECT_TRUE(messages_.shown()[0].question);
    EXPECT_EQ(messages_.texts()[0], PaperDocs::NoDocumentNoQuestion());
    EXPECT_EQ(Word(), goOn ? "자료조회" : "신규입력");
    EXPECT_EQ(w.RowCount(), goOn ? before + 1 : before);
  }
}

TEST_F(PaperWindows, LineWindowPrintsOneDocumentOfThisBuyer) {
  TFormSGItem& w = OpenItem("2");
  // Without a printer: the honest message.
  OnNextDialog([](QWidget* d) { qobject_cast<TFormSLScope41*>(d)->confirm(); });
  Key(Qt::Key_F7);
  EXPECT_EQ(messages_.texts(), QStringList{PaperPrints::NotReadyMessage()});
  messages_.clear();

  auto printer = std::make_unique<RecordingPrinter>();
  auto seen = printer->seen;
  PaperPrints::Install(std::move(printer));
  OnNextDialog([](QWidget* d) {
    auto* scope = qobject_cast<TFormSLScope41*>(d);
    scope->findChild<TxEdit*>("EditDocNo")->setText("1");
    scope->confirm();
  });
  Key(Qt::Key_F8);
  ASSERT_EQ(seen->size(), 1);
  EXPECT_EQ(seen->at(0).object, "TSLPrt46");
  EXPECT_EQ(seen->at(0).docNo, "1");
  EXPECT_EQ(seen->at(0).kind, "영수");
  EXPECT_EQ(seen->at(0).lines, QStringList{"2/1"}) << "never buyer 1's document 1 nor document 10";
  EXPECT_EQ(w.RowCount(), 2) << "the buyer's lines come back";

  OnNextDialog([](QWidget* d) {
    auto* scope = qobject_cast<TFormSLScope41*>(d);
    scope->findChild<TxEdit*>("EditDocNo")->setText("10");
    scope->confirm();
  });
  Key(Qt::Key_F7);
  EXPECT_EQ(messages_.texts(), QStringList{"해당하는 문서번호가 없습니다."});
  EXPECT_EQ(seen->size(), 1);
}

// The print dialog's number box takes the caret: typing goes into it; a
// line saved without a number proposes none, and a blank number is refused.
TEST_F(PaperWindows, ThePrintDialogTakesTypingAndRefusesABlankNumber) {
  {
    Dataset lines;
    ASSERT_TRUE(OpenASDOCLSTTable(folder_.data(), lines, true, false));
    PaperDocs::Line l;
    l.year = "2026";
    l.month = "03";
    l.day = "07";
    l.item = QStringLiteral("번호 없는 줄");
    ASSERT_TRUE(PaperDocs::SaveLine(lines, true, PartyNo("2"), l));
  }
  TFormSGItem& w = OpenItem("2");
  auto printer = std::make_unique<RecordingPrinter>();
  auto seen = printer->seen;
  PaperPrints::Install(std::move(printer));

  // Typed at a person's keys: the proposed number ("5", of the current
  // line) is replaced by what is typed.
  QString focused;
  OnNextDialog([&](QWidget* d) {
    ASSERT_TRUE(MakeActive(d));
    QWidget* box = QApplication::focusWidget();
    ASSERT_TRUE(box);
    focused = box->objectName();
    QTest::keyClicks(box, "1");
    QTest::keyClick(box, Qt::Key_F12);
  });
  w.Lines().last();
  ASSERT_EQ(w.Lines().text("LST02").trimmed(), "5");
  Key(Qt::Key_F7);
  EXPECT_EQ(focused, "EditDocNo");
  ASSERT_EQ(seen->size(), 1) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(seen->at(0).docNo, "1");
  EXPECT_EQ(seen->at(0).lines, QStringList{"2/1"});

  // The line without a number: no number is proposed, and a blank one is
  // refused, so the line cannot be printed.
  w.Lines().first();
  ASSERT_TRUE(w.Lines().text("LST02").trimmed().isEmpty());
  OnNextDialog([](QWidget* d) {
    auto* scope = qobject_cast<TFormSLScope41*>(d);
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->findChild<TxEdit*>("EditDocNo")->text(), "");
    scope->confirm();
  });
  Key(Qt::Key_F7);
  EXPECT_EQ(messages_.texts(), QStringList{"문서번호가 공백이면 안됩니다."});
  EXPECT_EQ(seen->size(), 1);
}

// With the settings' samples still as the shop's name and number the print
// asks first: yes opens the settings instead, no prints with them blank.
TEST_F(PaperWindows, APrintWithTheSuppliersSamplesAsksAndOffersTheSettings) {
  folder_.program().write("LOG/SGMAIN.INI", "[SGS]\n");
  TFormSGItem& w = OpenItem("2");
  w.ReadSettings();
  auto printer = std::make_unique<RecordingPrinter>();
  auto seen = printer->seen;
  PaperPrints::Install(std::move(printer));

  messages_.answerNext(true);
  bool settingsOpened = false;
  QString page;
  OnNextDialog([&](QWidget* d) {
    settingsOpened = qobject_cast<TFormSGSet*>(d) != nullptr;
    page = d->findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName();
    qobject_cast<QDialog*>(d)->reject();
  });
  Key(Qt::Key_F7);
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.shown()[0].question);
  EXPECT_EQ(messages_.texts()[0], xSupplierSampleQuestion());
  EXPECT_TRUE(settingsOpened);
  EXPECT_EQ(page, "TabSheetSupplier") << "the settings open where the supplier is entered";
  EXPECT_TRUE(seen->isEmpty()) << "cancelled settings print nothing";

  messages_.clear();
  messages_.answerNext(false);
  OnNextDialog([](QWidget* d) {
    auto* scope = qobject_cast<TFormSLScope41*>(d);
    ASSERT_TRUE(scope);
    scope->findChild<TxEdit*>("EditDocNo")->setText("1");
    scope->confirm();
  });
  Key(Qt::Key_F8);
  EXPECT_EQ(messages_.count(), 1);
  ASSERT_EQ(seen->size(), 1);

  // Saved settings: the print goes on, with the shop's own data.
  messages_.clear();
  messages_.answerNext(true);
  bool scopeShown = false;
  OnNextDialog([&](QWidget* d) {
    auto* set = qobject_cast<TFormSGSet*>(d);
    ASSERT_TRUE(set);
    set->findChild<TxEdit*>("EditSGS_FRCOMP")->setText(QStringLiteral("밝은안경"));
    set->findChild<TxEdit*>("EditSGS_FRNO")->setText("211-83-12341");
    OnNextDialog([&](QWidget* next) {
      auto* scope = qobject_cast<TFormSLScope41*>(next);
      ASSERT_TRUE(scope);
      scopeShown = true;
      scope->findChild<TxEdit*>("EditDocNo")->setText("1");
      scope->confirm();
    });
    ASSERT_TRUE(set->Save());
    set->done(ModalResult::Ok);
  });
  Key(Qt::Key_F7);
  EXPECT_TRUE(scopeShown);
  ASSERT_EQ(seen->size(), 2);
  EXPECT_EQ(w.SGSet.frComp, QStringLiteral("밝은안경"));
}

TEST_F(PaperWindows, IssueListNamesTheBuyersAndHandsTheRangeToThePrint) {
  {
    // A line whose buyer has no party.
    Dataset lines;
    ASSERT_TRUE(OpenASDOCLSTTable(folder_.data(), lines, true, false));
    PaperDocs::Line l;
    l.docNo = "9";
    l.year = "2026";
    l.month = "04";
    l.day = "01";
    ASSERT_TRUE(PaperDocs::SaveLine(lines, true, PartyNo("99"), l));
  }
  auto printer = std::make_unique<RecordingPrinter>();
  auto seen = printer->seen;
  PaperPrints::Install(std::move(printer));
  TFormSGList list;
  list.show();
  ASSERT_EQ(list.RowCount(), 5);
  QStringList names;
  for (int row = 0; row < list.RowCount(); ++row) names << list.Cell(row, "Doc03");
  EXPECT_EQ(names, QStringList({"갑상사", "갑상사", "을상사", "을상사", ""}));

  // The delete question of the orphan line, answered no.
  messages_.answerNext(false);
  list.DeleteLine();
  EXPECT_EQ(messages_.texts().value(0),
            "확실히 삭제하겠습니까 ?\r\r관리번호:         99\r업체상호: \r문서번호: 9\r년도월일: 2026.04.01\r");

  OnNextDialog([](QWidget* d) {
    auto* scope = qobject_cast<TFormSLScope02*>(d);
    ASSERT_TRUE(scope);
    scope->findChild<QRadioButton*>("RadioButtonMonth")->click();
    scope->findChild<TxEdit*>("EditName")->setText("을");
    scope->confirm();
  });
  list.PrintByDate();
  ASSERT_EQ(seen->size(), 1);
  EXPECT_EQ(seen->at(0).object, "TSLPrt44");
  EXPECT_EQ(seen->at(0).docNo, QStringLiteral("월별 발행내역 ( %1 )").arg(QDate::currentDate().toString("yyyy.MM")));
  EXPECT_EQ(seen->at(0).kind, "2");
  EXPECT_FALSE(list.Lines().hasQuery()) << "the list shows every line again";
  EXPECT_EQ(list.RowCount(), 5);
}

TEST_F(PaperWindows, SettingsRefuseAWrongRegistrationNumberAsTheElectronicOnesDo) {
  TFormSGSet set;
  set.show();
  ASSERT_TRUE(MakeActive(&set));
  auto* pages = set.findChild<QTabWidget*>("PageControl1");
  auto* no = set.findChild<TxEdit*>("EditSGS_FRNO");
  auto* error = set.findChild<QLabel*>("LabelFrNoError");
  ASSERT_TRUE(no && error);
  struct Case {
    const char* number;
    bool saved;
  } cases[] = {{"123-45-67890", false}, {"1234567890", false}, {"123-45-67891", true}, {"", true}, {"000-00-00000", true}};
  for (const Case& c : cases) {
    messages_.clear();
    pages->setCurrentIndex(0);
    no->setText(QLatin1String(c.number));
    EXPECT_EQ(set.Save(), c.saved) << c.number;
    EXPECT_EQ(messages_.count(), c.saved ? 0 : 1) << c.number;
    if (c.saved) {
      EXPECT_EQ(IniFile(PaperSettings::FilePath()).readString("SGS", "SGS_FRNO"), QLatin1String(c.number));
      continue;
    }
    EXPECT_TRUE(messages_.texts().value(0).startsWith("사업자등록번호에 오류가 있습니다")) << c.number;
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetSupplier") << c.number;
    EXPECT_TRUE(error->isVisible()) << c.number;
    EXPECT_NE(IniFile(PaperSettings::FilePath()).readString("SGS", "SGS_FRNO"), QLatin1String(c.number));
  }
  // Leaving the edit shows the error as the electronic settings do.
  pages->setCurrentWidget(set.findChild<QWidget*>("TabSheetSupplier"));
  no->setFocus();
  no->setText("123-45-67890");
  QTest::keyClick(no, Qt::Key_Tab);
  EXPECT_TRUE(error->isVisible());
}

TEST_F(PaperWindows, SettingsDialogShowsNoFormForUnknownValuesAndSavesTheLastItem) {
  IniFile ini(PaperSettings::FilePath());
  ASSERT_TRUE(ini.writeString("SGS", "SGS_SFORM", "7"));
  ASSERT_TRUE(ini.writeString("SGS", "SGS_GFORM", "2"));
  TFormSGSet set;
  set.show();
  EXPECT_EQ(set.taxForm()->currentIndex(), -1);
  EXPECT_EQ(set.statementForm()->currentIndex(), -1);
  EXPECT_TRUE(set.findChild<QCheckBox*>("CheckBoxSGS_HANName")->isChecked());
  ASSERT_TRUE(set.Save());
  EXPECT_EQ(ini.readString("SGS", "SGS_SFORM"), "3");
  EXPECT_EQ(ini.readString("SGS", "SGS_GFORM"), "1");
  EXPECT_EQ(ini.keys("SGS").size(), 22);
}

}  // namespace
