// The e-tax window by keys against the fake service: joining from the
// main menu's membership mode, a send from the list window's mode with its
// result line, the state check and the options at closing, the balance tab
// and "발행안함".
#include "etax/tax/TFormSLTaxBaro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "etax/tax/logic/EtaxMembers.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "logic/EtaxPeer.h"
#include "../../support/HeldRecordLock.h"
#include "platform/Clock.h"

namespace {

using etax_test::EtaxPeer;

// Each test first gives an EtaxPeer its answers and folder_ the files it needs, then builds the
// window, works it through widgets found by object name, and reads the outcome back from the
// stored data, the labels, the captured messages or the recorded calls.
class TaxBaroWindow : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)), 1); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  // The text replaces what the box held, because keys and insert both act on the selection. A
  // missing box fails here, but ASSERT leaves only this helper and the test goes on.
  void Type(TFormSLTaxBaro& w, const char* name, const QString& text) {
    auto* e = w.findChild<TxEdit*>(QLatin1String(name));
    ASSERT_TRUE(e) << name;
    e->setFocus();
    e->selectAll();
    // Korean text as an input method commits it; the rest key by key.
    bool ascii = true;
    // One character outside ASCII sends the whole text through insert, so "서울 중구 명동" goes in at
    // one stroke, spaces included.
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) QTest::keyClicks(e, text);
    else e->insert(text);
  }
  void Click(TFormSLTaxBaro& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QLatin1String(name));
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Appends one document with supply 1000 and VAT 100. Rows land in call order, which the lists
  // from States() and the record number locked in a later test rely on.
  void AddDocument(const QString& number, const QString& state) {
    Dataset t;
    ASSERT_TRUE(OpenSLTAXTable(folder_.data(), t, false, false).ok);
    ASSERT_TRUE(t.appendBlank().ok);
    t.setText("SLTAX01", number);
    t.setText("SLTAX02", "2024.03.15");
    t.setText("SLTAX29", state);
    t.setInteger("SLTAX13", 1000);
    t.setInteger("SLTAX14", 100);
    ASSERT_TRUE(t.unlockRecord().ok && t.commit().ok);
  }
  // Reads through its own Dataset, so it sees what reached the file and not what the window shows.
  // It uses EXPECT because ASSERT cannot stand in a function that returns a value.
  QStringList States() {
    Dataset t;
    EXPECT_TRUE(OpenSLTAXTable(folder_.data(), t, false, false).ok);
    QStringList s;
    for (t.first(); !t.eof(); t.next()) s << t.text("SLTAX29").trimmed();
    return s;
  }

  TempDataFolder folder_;
  MessageCapture messages_;
};

// The canned answers steer the path: "0" makes the check report no membership, "1" lets the join
// that follows succeed.
TEST_F(TaxBaroWindow, JoiningFromTheMembershipTab) {
  EtaxPeer peer(folder_);
  peer.result("CheckCorpIsMember", "0");
  peer.result("RegistCorp", "1");
  TFormSLTaxBaro w;
  // Has to be set before show(): the window then opens on tab 1 with sending disabled, while
  // without it the send test below starts on tab 0.
  w.MemberMode = true;
  w.show();
  EXPECT_EQ(w.windowTitle(), " 전자세금계산서");
  EXPECT_EQ(w.Tabs()->currentIndex(), 1);
  EXPECT_FALSE(w.findChild<QPushButton*>("SpeedButtonSend")->isEnabled());
  EXPECT_TRUE(w.findChild<TxEdit*>("xEditPW")->text().isEmpty()) << "no default password";
  Type(w, "xEditNO", "1234567890");
  Type(w, "xEditCOMP", "밝은안경");
  Type(w, "xEditNAME", "김대표");
  Type(w, "xEditPOST", "123456");
  Type(w, "xEditADDR1", "서울 중구 명동");
  Type(w, "xEditUP", "소매업");
  Type(w, "xEditJONG", "안경");
  Type(w, "xEditTEL1", "02-555-1234");
  Type(w, "xEditCONTACT", "이담당");
  Type(w, "xEditJUMIN", "8001011234567");
  Type(w, "xEditMOBILE", "010-1234-5678");
  Type(w, "xEditEMAIL", "shop@example.com");
  Click(w, "SpeedButtonCheck");
  ASSERT_FALSE(messages_.texts().isEmpty());
  EXPECT_TRUE(messages_.texts().last().startsWith("가입하지 않으셨습니다."));
  Type(w, "xEditID", "shop1");
  Type(w, "xEditPW", "pass1");
  Click(w, "SpeedButtonLoginNew");
  EXPECT_EQ(messages_.texts().last(), "정상적으로 회원가입이 되었습니다");
  // Loaded from the folder and not asked of the window, so a join that changed only the screen
  // would fail here.
  const EtaxMembers::Values stored = EtaxMembers::Load(folder_.data());
  EXPECT_EQ(stored.mode, "OK");
  EXPECT_EQ(stored.corpNum(), "1234567890");
  EXPECT_EQ(stored.pw, "pass1");
  // The stored password is shown masked, never in clear.
  auto* pw = w.findChild<TxEdit*>("xEditPW");
  EXPECT_EQ(pw->text(), "pass1");
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
  EXPECT_NE(pw->displayText(), "pass1");
  EXPECT_TRUE(w.findChild<TxEdit*>("xEditID")->isReadOnly());
  EXPECT_FALSE(w.findChild<QPushButton*>("SpeedButtonLoginNew")->isEnabled());
  EXPECT_TRUE(w.findChild<QPushButton*>("SpeedButtonBaroSite")->isEnabled());
  // The join must be the last call made, since the last body has to carry the number typed into
  // xEditJUMIN.
  EXPECT_EQ(EtaxPeer::Value(peer.calls().last().body, "JuminNum"), "8001011234567");
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

// The membership boxes open empty with what goes in them as hints, so that
// the shop types at once; a hint an earlier version saved as a value reads
// as nothing, and an untouched box neither saves nor sends its hint.
TEST_F(TaxBaroWindow, TheMembershipBoxesOpenEmptyWithTheirHints) {
  {
    // The directory must exist before the INI file is written, and the inner block ends ini's life
    // before the window is built.
    QDir().mkpath(folder_.dataFile("LOG"));
    IniFile ini(folder_.dataFile("LOG/SLETAX.INI"));
    // COMP and UP hold exactly their own hint texts and must open empty. JONG holds a word that is
    // not a hint, so it must survive and is checked apart from the table of boxes.
    for (const auto& [key, value] : {std::pair{"COMP", "회사명"}, {"UP", "업태"}, {"JONG", "소매"}})
      ASSERT_TRUE(ini.writeString("ETAX", QLatin1String(key), QString::fromUtf8(value)));
  }
  EtaxPeer peer(folder_);
  peer.result("CheckCorpIsMember", "0");
  TFormSLTaxBaro w;
  w.MemberMode = true;
  w.show();
  const struct Box {
    const char* name;
    const char* hint;
  } boxes[] = {{"xEditNO", "000-00-00000"}, {"xEditCOMP", "회사명"},     {"xEditNAME", "대표자명"},
               {"xEditPOST", "000-000"},     {"xEditADDR1", "행정주소"},   {"xEditADDR2", "상세주소"},
               {"xEditUP", "업태"},           {"xEditTEL1", "대표전화1"},  {"xEditTEL2", "대표전화2"},
               {"xEditCONTACT", "담당자명"},  {"xEditJUMIN", "000000-0000000"}, {"xEditMOBILE", "휴대폰"},
               {"xEditEMAIL", "이메일주소"}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    auto* e = w.findChild<TxEdit*>(QLatin1String(b.name));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->placeholderText(), QString::fromUtf8(b.hint));
    // A number box can return its hyphens and blanks from text() with nothing typed, so these are
    // removed before testing for empty.
    EXPECT_TRUE(e->text().remove('-').trimmed().isEmpty()) << e->text().toStdString();
    EXPECT_TRUE(e->showsHint());
  }
  EXPECT_EQ(w.findChild<TxEdit*>("xEditJONG")->text(), "소매") << "a value of the shop's own stays";
  // A value typed over a hint, the rest left: the check sends and the join
  // refuses nothing but what is empty.
  Type(w, "xEditNO", "1234567890");
  Click(w, "SpeedButtonCheck");
  EXPECT_EQ(EtaxPeer::Value(peer.calls().last().body, "CorpNum"), "1234567890");
  Click(w, "SpeedButtonLoginNew");
  EXPECT_EQ(messages_.texts().last(), "오류: 업체명") << "the hint is never taken for a name";
}

// F5 takes the two waiting documents from 연동예정 to 연동완료, and closing asks for their state and takes
// them on to 발행완료. The third starts there, so it is not listed.
TEST_F(TaxBaroWindow, SendingTheListWithF5AndCheckingStatesAtClosing) {
  EtaxPeer peer(folder_);
  EtaxMembers::Values m;
  m.no = "123-45-67890";
  m.id = "shop";
  m.pw = "secret";
  ASSERT_TRUE(EtaxMembers::Save(folder_.data(), m, true));
  AddDocument("0000000001", "연동예정");
  AddDocument("0000000002", "연동예정");
  AddDocument("0000000003", "발행완료");
  peer.result("CheckMgtNumIsExists", "2");
  peer.result("RegistTaxInvoice", "1");
  // Written out as XML because the state sits in an element nested inside the result, where
  // result() takes a plain value.
  peer.web.answerSoap(etax_test::kNamespace + "GetTaxInvoiceState",
                      "<GetTaxInvoiceStateResponse xmlns=\"" + etax_test::kNamespace +
                          "\"><GetTaxInvoiceStateResult><BarobillState>3011</BarobillState>"
                          "</GetTaxInvoiceStateResult></GetTaxInvoiceStateResponse>");
  TFormSLTaxBaro w;
  w.show();
  QApplication::setActiveWindow(&w);
  EXPECT_EQ(w.Tabs()->currentIndex(), 0);
  EXPECT_EQ(w.SendLabel(), "전송대상은 다음과 같습니다");
  EXPECT_EQ(w.SendListCount(), 2);
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_EQ(w.SendLabel(), "전송결과: 완료(2), 실패(0)");
  EXPECT_EQ(States(), QStringList({"연동완료", "연동완료", "발행완료"}));
  // Ticked after the send, so the "Y" read back below can only have been saved by closing.
  w.findChild<QCheckBox*>("CheckBoxFILE")->setChecked(true);
  w.close();
  // Closing: the options are saved and the registered documents checked.
  EXPECT_EQ(EtaxMembers::Load(folder_.data()).file, "Y");
  EXPECT_EQ(States(), QStringList({"발행완료", "발행완료", "발행완료"}));
}

// A document another PC holds while this one sends is left for later and
// counted in the result line.
TEST_F(TaxBaroWindow, TheResultLineCountsDocumentsAnotherPcHolds) {
  EtaxPeer peer(folder_);
  EtaxMembers::Values m;
  m.no = "123-45-67890";
  m.id = "shop";
  m.pw = "secret";
  ASSERT_TRUE(EtaxMembers::Save(folder_.data(), m, true));
  AddDocument("0000000001", "연동예정");
  AddDocument("0000000002", "연동예정");
  AddDocument("0000000003", "연동예정");
  peer.result("CheckMgtNumIsExists", "2");
  peer.result("RegistTaxInvoice", "1");
  // Another PC's lock is waited for briefly here, not a minute.
  struct QuickLocks {
    // Keeps the settings in force before the change. The destructor puts them back even when an
    // ASSERT leaves the block early, so later tests do not inherit the short wait.
    dbf::EngineOptions patient = Dataset::Environment();
    QuickLocks() {
      dbf::EngineOptions quick = patient;
      quick.lockTimeout = std::chrono::milliseconds(200);
      Dataset::SetEnvironment(quick);
    }
    ~QuickLocks() { Dataset::SetEnvironment(patient); }
  };
  {
    // Declared before the window, so the short wait is in force when the window is built and
    // lifted only after it is gone.
    QuickLocks quick;
    TFormSLTaxBaro w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.SendListCount(), 3);
    // Record 2 is the second document added. It is locked only after the window has listed all
    // three, so the send itself meets the lock: 2 done + 0 failed + 1 skipped = 3.
    HeldRecordLock other(folder_.dataFile("SLTAX.DBF"), 2);
    ASSERT_TRUE(other.held());
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.SendLabel(), "전송결과: 완료(2), 실패(0), 건너뜀(1)");
  }
  EXPECT_EQ(States(), QStringList({"연동완료", "연동예정", "연동완료"}));
}

// Both 연동예정 and 수정예정 count as waiting, so the list starts with two. Cancelling writes 발행안함 at
// once, before the window closes, and the record itself stays in the table.
TEST_F(TaxBaroWindow, NotToBeSentLeavesTheList) {
  EtaxPeer peer(folder_);
  AddDocument("0000000001", "연동예정");
  AddDocument("0000000002", "수정예정");
  TFormSLTaxBaro w;
  w.show();
  EXPECT_EQ(w.SendListCount(), 2);
  // The cancel action works on the current row, so a row has to be chosen before it is triggered.
  w.findChild<QTableView*>("DBGrid1")->setCurrentIndex(w.findChild<QTableView*>("DBGrid1")->model()->index(0, 0));
  w.findChild<QAction*>("PopUpCancel")->trigger();
  EXPECT_EQ(w.SendListCount(), 1);
  EXPECT_EQ(States(), QStringList({"발행안함", "수정예정"}));
  w.close();
}

TEST_F(TaxBaroWindow, TheBalanceTabShowsBalancePricesAndCounts) {
  EtaxPeer peer(folder_);
  peer.result("GetBalanceCostAmount", "10000");
  peer.results("GetChargeUnitCost", {"100", "20"});
  TFormSLTaxBaro w;
  w.MemberMode = true;
  w.show();
  w.Tabs()->setCurrentIndex(2);
  Click(w, "SpeedButtonCashShow");
  EXPECT_EQ(w.findChild<QLabel*>("LabelBalance")->text(), "   10,000 ( 원 )");
  // One sending of both kinds costs 100 + 20 = 120, and 10,000 / 120 = 83.3 with the fraction
  // dropped. Both labels pad their figure to nine places.
  EXPECT_EQ(w.findChild<QLabel*>("LabelCountBoth")->text(), "       83 ( 세금계산서+문자메시지 동시전송시 )");
  w.close();
}

}  // namespace
