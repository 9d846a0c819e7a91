// The company window's side buttons (what each window is handed) and its
// entry aids: area codes from an address lookup, the road-name boxes and
// the duplicate test while a new company is typed.
#include <gtest/gtest.h>
#include <QTimer>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/CompanyFixture.h"
#include "companies/ledger/TFormSLLstMain.h"
#include "companies/register/TFormCorpDupe.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/logic/CorpEntryAids.h"
#include "companies/side/TFormSLCom.h"
#include "companies/side/TFormSLCorpMember.h"
#include "companies/side/TFormSLSaup.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TxSMS.h"
#include "platform/Clock.h"
#include "tools/address/TxZipCode.h"
#include "tools/calls/TFormSLTel.h"
#include "tools/documents/TFormSLDoc.h"
#include "tools/memo/TFormSLMemo.h"
#include "tools/picture/TFormSLImage.h"
#include "tools/related/TFormSLRelMain.h"
#include "tools/serials/TFormSLModelMain.h"
#include "../../library/support/MakeActive.h"

namespace {

using CompanyFixture::Number;
// Runs the real company window on a generated data folder and calls its methods directly, with its
// messages captured. The fixture fixes the clock, generates the companies and keeps the window; a
// test calls Open, sets edits by field name, and then reads the edits, the table or the side
// window that was filled. Side windows and the duplicate list are mostly replaced by unshown
// objects or callbacks, so few dialogs really open. Answers to questions and pick lists have to be
// queued before the call that asks.
constexpr int kCompanies = 12;

class CorpSideTest : public ::testing::Test {
 protected:
  // The clock is fixed before the companies are generated and before a window exists, so anything
  // either takes from it is the same on every run.
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1);
    CompanyFixture::Generate(folder_.data(), kCompanies);
  }
  // The window goes first, while the clock is still fixed and the data folder and message capture
  // still exist.
  void TearDown() override {
    window_.reset();
    Clock::SetFixedForTesting(QDateTime());
  }
  // The window has to be active because the tests send it focus and key presses. The check is an
  // EXPECT since gtest's ASSERT macros cannot be used in a function that returns a value.
  TFormCorpMain& Open() {
    window_ = std::make_unique<TFormCorpMain>();
    window_->show();
    EXPECT_TRUE(MakeActive(window_.get()));
    return *window_;
  }
  TxEdit* Edit(const char* field) { return window_->EditOf(QLatin1String(field)); }
  QString Shown(const char* field) { return Edit(field)->text(); }
  QString Word() { return window_->StateWord(); }
  void Set(const char* field, const QString& text) { Edit(field)->setText(text); }
  // Return is what sets off the entry aids on an edit, the duplicate test or the pick list;
  // setText alone stands for the typing.
  void Enter(const char* field) {
    Edit(field)->setFocus();
    QTest::keyClick(Edit(field), Qt::Key_Return);
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the window that
  // has its tables open.
  TempDataFolder folder_{300};
  MessageCapture messages_;
  std::unique_ptr<TFormCorpMain> window_;
};

// The Fill methods are called on side windows that are never shown, which tests the handover
// alone; only the serial-number register at the end is opened through its button.
TEST_F(CorpSideTest, EachSideWindowIsHandedTheCompanyShown) {
  TFormCorpMain& w = Open();
  // A newly opened window stands on the company with the highest number, here 12, and the expected
  // keys below depend on that.
  const QString no = Number(kCompanies);
  // The edits as the record shows them, with both addresses and the contact.
  w.ChangeCompany();
  Set("SLC08", "김대표");
  Set("SLC18", "이담당");
  Set("SLM12", "010-2222-3333");
  Set("SLM13", "010-4444-5555");
  Set("SLM18", "mail@corp.kr");
  Set("SLM40", "www.corp.kr");
  Set("SLM31", "100-200");
  Set("SLM32", "서울 중구 본사로");
  Set("SLM33", "7층");
  Set("SLM34", "02  -777-8888");
  Set("SLM35", "02  -777-8889");
  // Clearing the head office's box makes the business site the mailing address, which the picture,
  // employee and registration windows are expected to receive.
  w.MailBox(true)->setChecked(false);
  ASSERT_TRUE(w.Save()) << messages_.texts().join("|").toStdString();
  // Kept exactly as the edit shows it, because the side windows are compared with that text; only
  // the caption check further down trims it.
  const QString name = Shown("SLM01");

  TFormSLMemo memo;
  w.FillMemoPad(memo);
  EXPECT_TRUE(memo.MemoFileName.endsWith(QStringLiteral("/MEMO/SLC-%1.TXT").arg(kCompanies))) << memo.MemoFileName.toStdString();

  TFormSLImage picture;
  w.FillPicture(picture);
  EXPECT_EQ(picture.ImageKey, QStringLiteral("C%1").arg(kCompanies));
  EXPECT_EQ(picture.OwnerAddress1, "서울 중구 명동");  // the business site: its mail box is ticked

  TFormSLCorpMember employees;
  w.FillEmployees(employees);
  EXPECT_EQ(employees.CompanyNo, no);
  EXPECT_EQ(employees.CompanyName, name);
  EXPECT_EQ(employees.Address1, "서울 중구 명동");
  EXPECT_EQ(employees.Phone, Shown("SLM27"));
  // Nothing is saved after this tick, so the second FillEmployees must follow the box as it stands
  // on the window: post code, address, phone and fax all change to the head office's.
  w.MailBox(true)->setChecked(true);  // the head office gets the mail
  w.FillEmployees(employees);
  EXPECT_EQ(employees.PostCode, "100-200");
  EXPECT_EQ(employees.Address1, "서울 중구 본사로");
  EXPECT_EQ(employees.Address2, "7층");
  EXPECT_EQ(employees.Phone, Shown("SLM34"));
  EXPECT_EQ(employees.Fax, Shown("SLM35"));
  EXPECT_TRUE(employees.Phone.startsWith("02  -777-8888")) << employees.Phone.toStdString();

  TFormSLLstMain ledger;
  w.FillLedger(ledger);
  EXPECT_EQ(ledger.OwnerNo, no);
  EXPECT_EQ(ledger.OwnerKind, "C");

  TFormSLCom details;
  w.FillDetails(details);
  EXPECT_EQ(details.OwnerKey, no + "C");
  EXPECT_EQ(details.OwnerName, name);

  TFormSLModelMain serials;
  w.FillSerials(serials);
  EXPECT_EQ(serials.CompanyNo, no);
  EXPECT_EQ(serials.CompanyName, name);

  TFormSLRelMain related;
  w.FillRelated(related);
  EXPECT_EQ(related.OwnerKey, no + "C");

  TxSMS sms;
  w.FillText(sms);
  EXPECT_EQ(sms.Mode, "P");
  EXPECT_EQ(sms.Name, "이담당");           // the contact person,
  EXPECT_EQ(sms.Phone, Shown("SLM12"));   // not the representative
  EXPECT_TRUE(sms.Phone.startsWith("010-2222-3333")) << sms.Phone.toStdString();
  // Compares addresses: the text window must work on the company window's own open table, not on a
  // second opening of it.
  EXPECT_EQ(sms.SourceTable, &w.Model().companies());
  EXPECT_TRUE(sms.MessageText.isEmpty());

  TFormSLDoc documents;
  w.FillDocuments(documents);
  // The letter's place differs by window: documents put C before the number, while details and
  // related companies put it after. The picture key is C and the bare number, C12.
  EXPECT_EQ(documents.OwnerKey, "C" + no);
  EXPECT_EQ(documents.OwnerName, name);

  TFormSLTel calls;
  w.FillCalls(calls);
  EXPECT_EQ(calls.OwnerKind, "C");
  EXPECT_EQ(calls.OwnerNo, no);

  TFormSLMailSend mail;
  w.FillMail(mail);
  EXPECT_EQ(mail.Mode, "P");
  EXPECT_EQ(mail.Name, name);
  EXPECT_EQ(mail.Address, "mail@corp.kr");

  TFormSLSaup saup;
  w.FillRegistration(saup);
  EXPECT_EQ(saup.OwnerNo, no);
  EXPECT_EQ(saup.OwnerKind, "C");
  EXPECT_EQ(saup.CompanyName, name);
  EXPECT_EQ(saup.Representative, "김대표");
  EXPECT_EQ(saup.Address1, "서울 중구 명동");
  EXPECT_EQ(saup.ContactName, "이담당");
  EXPECT_EQ(saup.Mobile, Shown("SLM12"));
  EXPECT_EQ(saup.Email, "www.corp.kr");  // the home-page edit

  // The serial-number register opens on the company, with the company search.
  EXPECT_TRUE(static_cast<bool>(serials.OnSeekCompany));
  // Drops the messages of the earlier steps, so the last message check covers the opening of the
  // register only.
  messages_.clear();
  QString opened;
  // The click below does not return until the register closes, so the code that closes it must be
  // queued first. It runs inside the register's own event loop; if another window is active it
  // leaves the caption empty and the comparison fails. Capturing by reference works because the
  // click ends before the locals do.
  QTimer::singleShot(0, [&] {
    auto* register_ = qobject_cast<TFormSLModelMain*>(QApplication::activeModalWidget());
    if (!register_) return;
    opened = register_->windowTitle();
    register_->done(ModalResult::Cancel);
  });
  window_->findChild<QPushButton*>("SpeedButtonMOD")->click();
  EXPECT_EQ(opened, " 일련번호 출고현황 - " + name.trimmed());
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  EXPECT_FALSE(window_->findChild<QPushButton*>("SpeedButtonASD")->isEnabled());
}

TEST_F(CorpSideTest, AnAddressLookupReplacesTheAreaCodesAndKeepsTheLocalNumbers) {
  TFormCorpMain& w = Open();
  w.ChangeCompany();
  Set("SLM27", "02  -5551234");
  Set("SLM28", "02  -5551235");
  // A phone edit without a number still holds four blanks and the dash; the lookup fills in its
  // area code all the same, giving "031 -".
  Set("SLM29", "    -");
  TxZipCode zip;
  zip.Kind = 1;
  zip.ZipCode = "123-456";
  zip.Address1 = "경기 성남시 분당구 판교로 1";
  zip.Address2 = "(삼평동)";
  zip.DDD = "031";
  // The flag picks the address: false is the business site (SLM21 to SLM29), true the head office,
  // as with MailBox and RoadBox.
  w.ApplyZip(zip, false);
  // The edits hold the four-character area-code slot of their layout.
  EXPECT_EQ(Shown("SLM27").trimmed(), "031 -5551234");
  EXPECT_EQ(Shown("SLM28").trimmed(), "031 -5551235");
  EXPECT_EQ(Shown("SLM29").trimmed(), "031 -");
  EXPECT_EQ(Shown("SLM21"), "123-456");
  EXPECT_EQ(Shown("SLM22"), "경기 성남시 분당구 판교로 1");
  EXPECT_EQ(Shown("SLM23"), "(삼평동)");
  EXPECT_TRUE(w.RoadBox(false)->isChecked());
  EXPECT_EQ(Shown("SLM34").trimmed(), "-");  // the head office is left alone
  // The helper replaces all that stands before the dash, whatever its length, and does not pad:
  // 0331-123456 with 02 becomes 02-123456. The blank in "031 -" above comes from the edit.
  EXPECT_EQ(CorpEntryAids::WithAreaCode("02  -5551234", "031"), "031-5551234");
  EXPECT_EQ(CorpEntryAids::WithAreaCode("0331-123456", "02"), "02-123456");
}

TEST_F(CorpSideTest, TheRoadNameBoxInBrowseChangeAndNew) {
  // A company whose stored form is the road-name one, with the parcel form kept.
  {
    Dataset slc;
    // The record is prepared in a block of its own, so this dataset is gone before the window
    // opens the table and reads it.
    ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, true, false).ok);
    slc.setOrder(QStringLiteral("SLM05"));
    bool found = false;
    // A seek can succeed without finding anything, so both the result and the found flag are
    // tested before the record is locked.
    ASSERT_TRUE(slc.seekExact(Number(kCompanies), &found).ok && found);
    ASSERT_TRUE(slc.lockRecord().ok);
    // SLM80 marks the form in SLM21 to SLM23 as the road-name one; SLM81 to SLM83 hold the other
    // form, which the box brings into the same three edits.
    for (auto [f, v] : {std::pair{"SLM80", "Y"}, {"SLM21", "111-222"}, {"SLM22", "서울 중구 세종대로 1"},
                        {"SLM23", "(태평로)"}, {"SLM81", "100-101"}, {"SLM82", "서울 중구 태평로1가"}, {"SLM83", "31"}})
      ASSERT_TRUE(slc.setText(QLatin1String(f), QString::fromUtf8(v)).ok);
    ASSERT_TRUE(slc.unlockRecord().ok);
    ASSERT_TRUE(slc.commit().ok);
  }
  TFormCorpMain& w = Open();
  QCheckBox* box = w.RoadBox(false);
  // Browse: nothing happens (the box cannot even be clicked).
  EXPECT_FALSE(box->isEnabled());
  w.RoadBoxClicked(false);
  EXPECT_EQ(Shown("SLM22"), "서울 중구 세종대로 1");

  // Change, stored as road-name: clearing shows the parcel form kept,
  // ticking again the stored road-name form.
  w.ChangeCompany();
  ASSERT_TRUE(box->isChecked());
  box->click();
  EXPECT_EQ(Shown("SLM21"), "100-101");
  EXPECT_EQ(Shown("SLM22"), "서울 중구 태평로1가");
  EXPECT_EQ(Shown("SLM23"), "31");
  box->click();
  EXPECT_EQ(Shown("SLM22"), "서울 중구 세종대로 1");
  EXPECT_EQ(Shown("SLM23"), "(태평로)");
  // CancelEntry asks whether to drop the changes, so the yes is queued before the call.
  messages_.answerNext(true);
  w.CancelEntry();

  // New: the box keeps the state of the company shown before; clearing it
  // only moves on, and ticking it with an address the tables do not know
  // leaves the edits as typed.
  w.NewCompany();
  ASSERT_EQ(Word(), "입력");
  EXPECT_TRUE(box->isChecked());
  Set("SLM22", "어딘가 모르는 곳");
  box->click();
  EXPECT_EQ(Shown("SLM22"), "어딘가 모르는 곳");
  box->click();
  EXPECT_EQ(Shown("SLM22"), "어딘가 모르는 곳");
  EXPECT_EQ(messages_.count(), 1);  // the cancel question only
}

TEST_F(CorpSideTest, DuplicateTestsFollowTheirSettingsAndLeaveTheWindowAsItWas) {
  // Written before the window opens. Only two keys are given; the duplicate tests of the other
  // phone edits stay on by default.
  folder_.program().write("LOG/CORPMAIN.INI", "[SET]\nDUP28=N\nDUP35=N\n");
  TFormCorpMain& w = Open();
  w.Model().companies().go(5);
  w.ShowRecord();
  const int order = w.Model().companies().order();
  QStringList asked;
  // Stands in for showing the list: it notes the text searched for and answers Cancel, so the
  // entry goes on after each case.
  w.ShowDupe = [&asked](TFormCorpDupe& dupe) {
    asked << dupe.DupeText;
    return ModalResult::Cancel;
  };
  w.NewCompany();
  ASSERT_EQ(Word(), "입력");
  // Taken after NewCompany, so each case is compared with the record the table stood on when the
  // entry began.
  const quint32 at = w.Model().companies().recNo();
  const QString phone = CompanyFixture::GeneratedPhone(7);  // "02  -107-0007"
  struct Case {
    const char* field;
    QString typed;
    QString asked;  // "" when no list is shown
  } cases[] = {
      {"SLM01", CompanyFixture::GeneratedName(3), "업체0003상사"},
      {"SLM12", "01", "01"},  // the preset alone: most companies hold "01"
      {"SLM13", "010-9999-0000", ""},  // tested, not found: no list
      {"SLM27", phone, "021070007"},
      {"SLM29", phone, "021070007"},
      {"SLM28", phone, ""},  // DUP28 off
      {"SLM34", phone, "021070007"},
      {"SLM36", phone, "021070007"},
      {"SLM35", phone, ""},  // DUP35 off
      {"SLC08", "업체0003", ""},  // no test on this edit
      {"SLM01", "따옴\"표'상사", ""},  // quotes reach the query as text
  };
  for (const Case& c : cases) {
    asked.clear();
    Set(c.field, c.typed);
    Enter(c.field);
    // The whole list is compared, so a second showing for one Return fails as well as a missing
    // one.
    EXPECT_EQ(asked, c.asked.isEmpty() ? QStringList() : QStringList{c.asked}) << c.field;
    EXPECT_EQ(Word(), "입력") << c.field;
    // The search may change order, record and query while it runs, but must put all three back, or
    // the entry would go on at another place in the table.
    EXPECT_EQ(w.Model().companies().order(), order);
    EXPECT_EQ(w.Model().companies().recNo(), at);
    EXPECT_FALSE(w.Model().companies().hasQuery());
    Set(c.field, QString());
  }
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  messages_.answerNext(true);
  w.CancelEntry();
  EXPECT_EQ(Word(), "조회");
  // All twelve are visible again: no query was left hiding companies, and the dropped entry added
  // none.
  EXPECT_EQ(w.Model().companies().countVisible(), kCompanies);
}

TEST_F(CorpSideTest, PickingADuplicateAndDroppingTheEntryShowsThePickedCompany) {
  TFormCorpMain& w = Open();
  // The pick comes back as a record number in the dupe window, together with Ok; record 3 is
  // expected to be company 3.
  w.ShowDupe = [](TFormCorpDupe& dupe) {
    dupe.RecordNo = 3;
    return ModalResult::Ok;
  };
  w.NewCompany();
  Set("SLM01", CompanyFixture::GeneratedName(3));
  // Queued before Return, because the question comes up while the key press is being handled.
  messages_.answerNext(true);  // drop the entry
  Enter("SLM01");
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(3));
  EXPECT_EQ(w.Model().companies().countVisible(), kCompanies);  // nothing was added
}

TEST_F(CorpSideTest, StarredLabelsAndEnterInEmptyEditsOpenTheirPickLists) {
  TFormCorpMain& w = Open();
  PickListCapture capture;
  // Answers are used in the order queued: the first for Return in SLM04, the second for
  // PickPosition.
  capture.answerNext(true, "VIP고객");
  capture.answerNext(true, "대표이사겸공장장");
  w.ChangeCompany();
  Set("SLM04", "");
  Enter("SLM04");
  EXPECT_EQ(Shown("SLM04"), "VIP고객");
  w.PickPosition();
  // The title has eight characters, so left(10) keeps all of it.
  EXPECT_EQ(Shown("SLC19"), QStringLiteral("대표이사겸공장장").left(10));
  // The position list is asked for under the code SLM26, though the choice lands in SLC19.
  EXPECT_EQ(capture.codes(), QStringList({"SLM04", "SLM26"}));
  // A filled edit opens nothing.
  Enter("SLM04");
  EXPECT_EQ(capture.codes().size(), 2);
}

}  // namespace
