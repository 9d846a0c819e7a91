// The company window on a data folder of generated companies: browse state,
// the keys, new / change / delete, positioning from other windows and from
// a received call, and the settings it applies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../../library/support/TestLogin.h"
#include "support/CompanyFixture.h"
#include "companies/register/TFormCorpMain.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/settings/Rights.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "../../library/support/MakeActive.h"

namespace {

using CompanyFixture::Number;
constexpr int kCompanies = 40;

class CorpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1);
    CompanyFixture::Generate(folder_.data(), kCompanies);
  }
  void TearDown() override {
    window_.reset();
    Clock::SetFixedForTesting(QDateTime());
  }
  TFormCorpMain& Open() {
    window_ = std::make_unique<TFormCorpMain>();
    window_->show();
    EXPECT_TRUE(MakeActive(window_.get()));
    return *window_;
  }
  TxEdit* Edit(const char* field) { return window_->findChild<TxEdit*>(QStringLiteral("xEdit") + QLatin1String(field)); }
  QPushButton* Button(const char* name) { return window_->findChild<QPushButton*>(QLatin1String(name)); }
  QLabel* Label(const char* name) { return window_->findChild<QLabel*>(QLatin1String(name)); }
  QString Word() { return window_->findChild<QGroupBox*>("GroupBoxBase")->title(); }
  QString Shown(const char* field) { return Edit(field)->text(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(window_.get(), Qt::Key(key), mods); }
  // Types ASCII through the keyboard; Korean text as an input method
  // hands it over.
  void Type(const char* field, const QString& text) {
    TxEdit* e = Edit(field);
    e->setFocus();
    e->selectAll();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(e, text);
      return;
    }
    e->del();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(e, &commit);
  }

  TempDataFolder folder_{300};
  MessageCapture messages_;
  std::unique_ptr<TFormCorpMain> window_;
};

TEST_F(CorpWindowTest, ShowsTheLastCompanyInBrowseStateWithFixedCaptions) {
  TFormCorpMain& w = Open();
  EXPECT_EQ(w.windowTitle(), " 업체 자료관리");
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies));
  EXPECT_EQ(Shown("SLM01"), CompanyFixture::GeneratedName(kCompanies));
  EXPECT_EQ(Label("StaticTextRec")->text(), QStringLiteral("%1 / %1").arg(kCompanies));
  EXPECT_EQ(Label("StaticTextSORT")->text(), "정렬순서");
  EXPECT_EQ(Label("StaticTextLAST")->text(), "업체명순");  // order 1 when none is remembered
  EXPECT_TRUE(Edit("SLM01")->isReadOnly());
  EXPECT_FALSE(Button("BitBtnSaveOk")->isEnabled());
  EXPECT_TRUE(Button("BitBtnExit")->isEnabled());
  EXPECT_FALSE(Button("SpeedButtonASD")->isEnabled());
  // Without CORPMAIN.INI: fixed captions, the post-code mask, Korean input
  // in the edits with a HAN key and red labels for the seven tests.
  EXPECT_EQ(Label("StaticTextSLM07")->text(), "*구분일자");
  EXPECT_EQ(Label("StaticTextSLC43")->text(), "기타 - 2");
  EXPECT_EQ(Edit("SLM21")->textFormat(), "###-###");
  EXPECT_EQ(Edit("SLC43")->inputMethodHints(), Qt::ImhNone);
  for (const char* red : {"StaticTextSLM01", "StaticTextSLM13", "StaticTextSLM12", "StaticTextSLM27", "StaticTextSLM28",
                          "StaticTextSLM34", "StaticTextSLM35"})
    EXPECT_EQ(Label(red)->palette().color(QPalette::WindowText), QColor(Qt::red)) << red;
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(CorpWindowTest, SettingsRelabelRowsAndSetMaskAndInputMode) {
  folder_.program().write("LOG/CORPMAIN.INI",
                          "[SET]\nNOZIP=Y\nCHK43=Y\nFLD43=거래은행\nHAN43=N\nDUP01=N\nCHK07=Y\nFLD07=가입일자\n");
  Open();
  EXPECT_EQ(Label("StaticTextSLC43")->text(), "거래은행");
  EXPECT_EQ(Label("StaticTextSLC42")->text(), "기타 - 3");
  EXPECT_EQ(Label("StaticTextSLM07")->text(), "*가입일자");
  EXPECT_EQ(Edit("SLC43")->inputMethodHints(), Qt::ImhPreferLatin);
  EXPECT_EQ(Edit("SLC42")->inputMethodHints(), Qt::ImhNone);
  EXPECT_EQ(Edit("SLM21")->textFormat(), "");
  EXPECT_EQ(Label("StaticTextSLM01")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(CorpWindowTest, PageKeysMoveAndF2TypedCompanyIsSavedWithF12) {
  Open();
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies - 1));
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);  // stays on the last
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies));

  Key(Qt::Key_F2);
  EXPECT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies + 1));
  EXPECT_EQ(Label("StaticTextSORT")->text(), "LastNo");
  EXPECT_EQ(Label("StaticTextLAST")->text(), Number(kCompanies));
  EXPECT_EQ(Shown("SLM07"), "2026.03.05");
  EXPECT_EQ(Shown("SLM12").left(2), "01");
  EXPECT_FALSE(Edit("SLM05")->isReadOnly());
  EXPECT_FALSE(Button("SpeedButtonNew")->isEnabled());
  // Page keys do nothing while typing.
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Word(), "입력");
  Type("SLM01", "새로운 상사");
  Type("SLC08", "김대표");
  // Alt+M: a blank line at the end of the memo, then the note.
  window_->findChild<QPlainTextEdit*>("Memo1")->setPlainText("이전 메모");
  Key(Qt::Key_M, Qt::AltModifier);
  auto* memo = window_->findChild<QPlainTextEdit*>("Memo1");
  EXPECT_TRUE(memo->hasFocus());
  memo->insertPlainText("첫 거래");
  EXPECT_EQ(memo->toPlainText(), "이전 메모\n첫 거래");
  Key(Qt::Key_F12);
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies + 1));
  EXPECT_EQ(Shown("SLM01"), "새로운 상사");
  EXPECT_EQ(Label("StaticTextRec")->text(), QStringLiteral("1 / %1").arg(kCompanies + 1));  // first by name
  EXPECT_EQ(CompanyFixture::Events(folder_.data()), QStringList{QStringLiteral("SLC 입력 %1").arg(kCompanies + 1)});
}

// Text typed of blanks and punctuation alone is stored as typed; only the
// masked boxes left empty (dates, post codes, telephones) are stored blank.
TEST_F(CorpWindowTest, TextOfBlanksAndPunctuationIsStoredAsTyped) {
  Open();
  Key(Qt::Key_F2);
  ASSERT_EQ(Word(), "입력");
  Type("SLM01", " - ");
  Type("SLC20", "  :  ");
  Type("SLC41", "./");
  Edit("SLM07")->setText(QString());
  Key(Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
  ASSERT_TRUE(slc.setOrder(QStringLiteral("SLM05")).ok);
  bool found = false;
  ASSERT_TRUE(slc.seekExact(Number(kCompanies + 1), &found).ok && found);
  EXPECT_EQ(slc.raw(QStringLiteral("SLM01")).trimmed(), "-");
  EXPECT_TRUE(slc.raw(QStringLiteral("SLM01")).startsWith(" - "));
  EXPECT_EQ(slc.text(QStringLiteral("SLC20")), "  :");
  EXPECT_EQ(slc.text(QStringLiteral("SLC41")), "./");
  for (const char* blank : {"SLM07", "SLC09", "SLM21", "SLM31", "SLM27", "SLM13"})
    EXPECT_EQ(slc.raw(QLatin1String(blank)).trimmed(), "") << blank;
}

// A new company's mobile boxes hold the preset "01" with the caret after
// it: a number typed in full there is shown and stored as typed, as is one
// typed after the preset; F12 straight from the box stores it so too.
TEST_F(CorpWindowTest, AMobileNumberTypedInFullIsStoredAsTyped) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"01098765432", "010-9876-5432"},
      {"01012345678", "010-1234-5678"},
      {"098765432", "010-9876-5432"},
      {"0111234567", "011-123-4567"},
  };
  Open();
  int n = kCompanies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Key(Qt::Key_F2);
    ASSERT_EQ(Word(), "입력");
    Type("SLM01", QStringLiteral("휴대폰 %1").arg(QLatin1String(c.typed)));
    for (const char* mobile : {"SLM12", "SLM13"}) {
      Edit(mobile)->setFocus();
      QApplication::processEvents();  // the caret goes after the preset
      QTest::keyClicks(Edit(mobile), QLatin1String(c.typed));
    }
    Edit("SLM01")->setFocus();  // the first box is left, the second not
    EXPECT_EQ(Shown("SLM12").trimmed(), QLatin1String(c.stored));
    Edit("SLM13")->setFocus();
    Key(Qt::Key_F12);
    ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
    ++n;
    Dataset slc;
    ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
    ASSERT_TRUE(slc.setOrder(QStringLiteral("SLM05")).ok);
    bool found = false;
    ASSERT_TRUE(slc.seekExact(Number(n), &found).ok && found);
    EXPECT_EQ(slc.text(QStringLiteral("SLM12")).trimmed(), QLatin1String(c.stored));
    EXPECT_EQ(slc.text(QStringLiteral("SLM13")).trimmed(), QLatin1String(c.stored));
  }
}

TEST_F(CorpWindowTest, F3ChangesAndEscCancelsWithItsQuestion) {
  Open();
  Key(Qt::Key_PageUp);
  Key(Qt::Key_F3);
  EXPECT_EQ(Word(), "수정");
  EXPECT_TRUE(Edit("SLM05")->isReadOnly());
  Type("SLM01", "바뀐 이름");
  // Esc asks; No keeps the entry.
  messages_.answerNext(false);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Word(), "수정");
  messages_.answerNext(true);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM01"), CompanyFixture::GeneratedName(kCompanies - 1));
  EXPECT_EQ(messages_.texts().value(0), "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");

  Key(Qt::Key_F3);
  Type("SLM01", "바뀐 이름");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM01"), "바뀐 이름");
  EXPECT_EQ(CompanyFixture::Events(folder_.data()), QStringList{QStringLiteral("SLC 수정 %1").arg(kCompanies - 1)});
}

TEST_F(CorpWindowTest, F4DeletesAfterTheQuestion) {
  Open();
  messages_.answerNext(false);
  Key(Qt::Key_F4);
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies));
  messages_.answerNext(true);
  Key(Qt::Key_F4);
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies - 1));
  EXPECT_TRUE(messages_.texts().value(0).startsWith("확실히 삭제하겠습니까 ?"));
  EXPECT_EQ(CompanyFixture::Events(folder_.data()), QStringList{QStringLiteral("SLC 삭제 %1").arg(kCompanies)});
  // Esc in browse state closes the window.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
}

// A new company typed with the number of a company deleted before is
// asked about as that company's number, by its name, and on No nothing is
// saved; a live company's number gets the plain question.
TEST_F(CorpWindowTest, ANumberADeletedCompanyHoldsIsAskedAboutAsTheDeletedCompanys) {
  Open();
  messages_.answerNext(true);
  Key(Qt::Key_F4);  // the last company goes
  ASSERT_EQ(Shown("SLM05"), Number(kCompanies - 1));
  const struct Case {
    int number;
    QString question;
  } cases[] = {
      {kCompanies, QStringLiteral("관리번호는\r중복되어서는 안됩니다.!\r\r삭제된 업체(%1)의 번호입니다.\r"
                                  "그 업체의 사원정보, 거래내역, 메모 등이 이 번호로 남아 있습니다.\r\r"
                                  "새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?")
                       .arg(CompanyFixture::GeneratedName(kCompanies))},
      {3, QStringLiteral("관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    messages_.clear();
    Key(Qt::Key_F2);
    Type("SLM05", QString::number(c.number));
    Type("SLM01", "새 업체");
    messages_.answerNext(false);
    Key(Qt::Key_F12);
    EXPECT_EQ(Word(), "입력");
    EXPECT_EQ(messages_.texts().value(0).toStdString(), c.question.toStdString());
    messages_.answerNext(true);
    Key(Qt::Key_Escape);
    ASSERT_EQ(Word(), "조회");
  }
  EXPECT_EQ(CompanyFixture::Events(folder_.data()), QStringList{QStringLiteral("SLC 삭제 %1").arg(kCompanies)});
}

TEST_F(CorpWindowTest, ADateThatDoesNotExistStopsTheSaveAtItsEdit) {
  Open();
  Key(Qt::Key_F3);
  Type("SLC09", "20250230");
  Key(Qt::Key_F12);
  EXPECT_EQ(Word(), "수정");
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts().value(0).contains("없는 날짜"));
  EXPECT_TRUE(Edit("SLC09")->hasFocus());
  EXPECT_TRUE(CompanyFixture::Events(folder_.data()).isEmpty());
}

TEST_F(CorpWindowTest, GoToCompanyPositionsColoursTheTelephoneAndFilesTheCall) {
  CompanyFixture::AddCall(folder_.data(), "c1", "0212345678");
  QWidget opener;
  TFormCorpMain& w = Open();
  const QString phone = CompanyFixture::GeneratedPhone(7);
  EXPECT_TRUE(w.GoToCompany(&opener, phone, Number(7), "c1"));
  EXPECT_TRUE(w.OpenedByGoTo);
  EXPECT_EQ(w.OpenerForm.data(), &opener);
  EXPECT_EQ(Shown("SLM05"), Number(7));
  EXPECT_EQ(Edit("SLM27")->color(), QColor(216, 228, 248));
  EXPECT_EQ(w.CallSerial(), "c1");
  Key(Qt::Key_F3);
  Key(Qt::Key_F12);
  EXPECT_TRUE(CompanyFixture::CallOwner(folder_.data(), "c1").startsWith(Number(7) + "|" + CompanyFixture::GeneratedName(7) + "|C|"));
  // An unknown number leaves the window where it was, keeping the serial.
  CompanyFixture::AddCall(folder_.data(), "c2", "0311112222");
  EXPECT_TRUE(w.GoToCompany(&opener, QString(), "999", "c2"));
  EXPECT_EQ(Shown("SLM05"), Number(7));
  EXPECT_EQ(w.CallSerial(), "c2");
}

// A pending entry whose save is refused stays: the window does not move and
// says so to its caller.
TEST_F(CorpWindowTest, GoToCompanyWithARefusedPendingSaveStaysOnTheEntry) {
  TFormCorpMain& w = Open();
  Key(Qt::Key_F2);
  Type("SLM05", "5");
  Type("SLM01", "입력 중인 업체");
  messages_.answerNext(false);  // the number is taken: no new number
  EXPECT_FALSE(w.GoToCompany(nullptr, QString(), Number(3), QString()));
  EXPECT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM01"), "입력 중인 업체");
  EXPECT_EQ(messages_.texts().value(0), "관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?");
  // Yes: saved under the next number, then the window moves.
  messages_.answerNext(true);
  EXPECT_TRUE(w.GoToCompany(nullptr, QString(), Number(3), QString()));
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(3));
  EXPECT_EQ(CompanyFixture::Events(folder_.data()), QStringList{QStringLiteral("SLC 입력 %1").arg(kCompanies + 1)});
}

TEST_F(CorpWindowTest, NewCompanyFromCallPutsTheNumberWhereItBelongs) {
  CompanyFixture::AddCall(folder_.data(), "c9", "01098765432");
  TFormCorpMain& w = Open();
  EXPECT_TRUE(w.NewCompanyFromCall("01098765432", "c9"));
  EXPECT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM12"), "010-9876-5432 ");
  EXPECT_EQ(w.CallSerial(), "c9");
  Type("SLM01", "전화온 업체");
  Key(Qt::Key_F12);
  EXPECT_EQ(CompanyFixture::CallOwner(folder_.data(), "c9"), Number(kCompanies + 1) + "|전화온 업체|C|");
  // A landline goes to the business telephone.
  EXPECT_TRUE(w.NewCompanyFromCall("0212345678", "c10"));
  EXPECT_EQ(Shown("SLM27"), "02  -1234-5678");
  EXPECT_EQ(Shown("SLM12").trimmed(), "01 -");
  messages_.answerNext(true);
  Key(Qt::Key_Escape);
}

TEST_F(CorpWindowTest, RightsDecideTheButtonsAndPageKeys) {
  QDir().mkpath(folder_.dataFile("LOG"));
  IniFile shared(folder_.dataFile("LOG/SLUSER.INI"));
  ASSERT_TRUE(shared.writeString("PASS", "PassNoUse", "N"));
  LoginKeys keys = AdminKeys();
  keys.add = keys.admin = false;
  TestLogin login(keys);
  Open();
  EXPECT_FALSE(Button("SpeedButtonNew")->isEnabled());
  EXPECT_FALSE(Button("SpeedButtonSET")->isEnabled());
  EXPECT_TRUE(Button("SpeedButtonRep")->isEnabled());
  EXPECT_TRUE(Button("SpeedButtonMEM")->isEnabled());
  Key(Qt::Key_F2);
  EXPECT_EQ(Word(), "조회");
  Key(Qt::Key_PageUp);  // without the add right the page keys do nothing
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies));
}

// The company window is also reached from Ringwatch (a new company from a
// call, the company of a call): those jumps and the window's actions ask the
// rights of its buttons, also when the PC's login changed while the window
// stayed open.
TEST_F(CorpWindowTest, JumpsAndActionsAskTheRightsOfTheButtons) {
  RightsInUse();
  TestLogin login(AdminKeys());
  TFormCorpMain& w = Open();
  EXPECT_TRUE(Button("SpeedButtonNew")->isEnabled());
  LoginKeys none = AdminKeys();
  none.add = none.change = none.del = none.print = false;
  login.As(none);
  messages_.clear();
  EXPECT_FALSE(w.NewCompanyFromCall(QStringLiteral("0212345678"), QStringLiteral("77")));
  EXPECT_EQ(Word(), "조회");
  w.ChangeCompany();
  w.DeleteCompany();
  w.OpenMemoPad();
  w.OpenEmployees();
  EXPECT_EQ(messages_.texts(), QStringList({xNoRightText(Right::Add), xNoRightText(Right::Change),
                                            xNoRightText(Right::Delete), xNoRightText(Right::Change),
                                            xNoRightText(Right::Change)}));
  EXPECT_EQ(Word(), "조회");
  EXPECT_TRUE(w.GoToCompany(nullptr, QString(), Number(3), QString()));
  for (const char* name : {"SpeedButtonNew", "SpeedButtonRep", "SpeedButtonDel", "SpeedButtonPRT", "SpeedButtonMEM"})
    EXPECT_FALSE(Button(name)->isEnabled()) << name;
}

TEST_F(CorpWindowTest, ClosingInAnEntryDropsItAndTheNextShowBrowses) {
  Open();
  Key(Qt::Key_F2);
  window_->close();
  EXPECT_TRUE(messages_.texts().isEmpty());
  window_->show();
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(kCompanies));
  EXPECT_TRUE(CompanyFixture::Events(folder_.data()).isEmpty());
}

}  // namespace
