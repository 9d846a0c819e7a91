/*
 * Drives the user registration window through its controls, then opens SLPASS21.DBF with the table
 * engine to judge a save by what reached the disk. The fixture supplies a data folder and captures
 * messages, and the forms live inside the test bodies. Window rows and table records correspond by
 * number, so what is typed in row 2 is looked for in record 2. A saved window ends with result 1,
 * while a cancelled one, or one whose table is missing, ends with 2. The login switches are kept
 * apart from the users, in LOG/SLUSER.INI.
 */
#include "shell/admin/TFormSLPass21.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "AdminGuiSupport.h"
#include "../../support/HeldRecordLock.h"
#include "../../library/support/TestLogin.h"
#include "dbf/Table.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

using admin_test::Click;
using admin_test::Find;

// Rows count from 1, the administrator's row, to 30.
QString Name(const char* kind, int row) { return TFormSLPass21::ControlName(QLatin1String(kind), row); }

class TFormSLPass21Gui : public ::testing::Test {
 protected:
  TxEdit* edit(TFormSLPass21& form, const char* kind, int row) { return Find<TxEdit>(&form, Name(kind, row)); }
  QLabel* flag(TFormSLPass21& form, const char* kind, int row) { return Find<QLabel>(&form, Name(kind, row)); }
  void click(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton); }

  // The stored table read with the engine and the table password.
  std::unique_ptr<dbf::Table> stored() {
    dbf::OpenOptions o;
    // Without the password the engine answers kEncrypted, as the round-trip test checks with
    // default options.
    o.password = "90210473";
    std::unique_ptr<dbf::Table> t;
    const dbf::Status s =
        dbf::Table::Open(QFile::encodeName(data.dataFile(QStringLiteral("SLPASS21.DBF"))).toStdString(), o, &t);
    // ASSERT_ macros need a function returning void, so a failed open is only recorded here.
    // Callers must check the pointer with ASSERT_TRUE before using it.
    EXPECT_TRUE(s.ok()) << s.ToString();
    return t;
  }
  // Moves the table to recno and leaves it there. Field bytes are decoded from CP949 so that
  // Korean text can be compared.
  static QString Text(dbf::Table& t, uint32_t recno, const char* field) {
    EXPECT_TRUE(t.GoTo(recno).ok());
    return Cp949::Decode(QByteArray::fromStdString(t.Text(t.FieldIndex(field))));
  }

  TempDataFolder data;
  MessageCapture messages;
};

TEST_F(TFormSLPass21Gui, UsersRoundTripThroughTheWindowAndTheEncryptedTable) {
  {
    // The inner block destroys the form before the table is opened again for checking.
    TFormSLPass21 form;
    form.show();
    ASSERT_TRUE(form.Loaded()) << messages.texts().join('\n').toStdString();
    admin_test::Screenshot(&form, QStringLiteral("users"));
    EXPECT_EQ(form.windowTitle(), " 로그인 - 사용자 등록(ID/Password)");
    EXPECT_TRUE(Find<QCheckBox>(&form, "CheckBoxPassNoUse")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(&form, "CheckBoxSeekLogOk")->isChecked());
    EXPECT_EQ(edit(form, "xEditUserName", 1)->text(), "전산관리자");
    EXPECT_EQ(flag(form, "StaticTextSup", 1)->text(), "가능");
    // Row 30 is the last one and was not touched: an unused row starts as stopped, in red.
    EXPECT_EQ(flag(form, "StaticTextEna", 30)->text(), "중지");
    EXPECT_EQ(flag(form, "StaticTextEna", 30)->palette().color(QPalette::WindowText), QColor(Qt::red));

    QTest::keyClicks(edit(form, "xEditUserID", 1), QStringLiteral("admin"));
    QTest::keyClicks(edit(form, "xEditUserPass", 1), QStringLiteral("0000"));
    // QTest::keyClicks can only send Latin-1 characters, so the Korean name goes in through
    // setText.
    edit(form, "xEditUserName", 2)->setText(QStringLiteral("김안경"));
    QTest::keyClicks(edit(form, "xEditUserID", 2), QStringLiteral("kim"));
    QTest::keyClicks(edit(form, "xEditUserPass", 2), QStringLiteral("Secret9"));
    // Add, Rep and Ena get one click and are stored below as 가능, 가능 and 사용. Del is not clicked and
    // must be stored as 불가.
    for (const char* kind : {"StaticTextAdd", "StaticTextRep", "StaticTextEna"}) click(flag(form, kind, 2));
    EXPECT_EQ(flag(form, "StaticTextAdd", 2)->text(), "가능");
    EXPECT_EQ(flag(form, "StaticTextAdd", 2)->palette().color(QPalette::WindowText), QColor(Qt::blue));
    click(flag(form, "StaticTextSup", 1));
    EXPECT_EQ(flag(form, "StaticTextSup", 1)->text(), "가능") << "the administrator's flags do not change";
    Find<QCheckBox>(&form, "CheckBoxPassNoUse")->setChecked(false);
    Find<QCheckBox>(&form, "CheckBoxSeekLogOk")->setChecked(true);
    // A Qt shortcut fires only in an active window, so activation is asserted before F12 is sent.
    ASSERT_TRUE(MakeActive(&form));
  QTest::keyClick(&form, Qt::Key_F12);
    EXPECT_EQ(form.result(), 1);
    EXPECT_FALSE(form.Loaded()) << "closing closes the table";
  }

  std::unique_ptr<dbf::Table> t = stored();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->encrypted());
  // Rows left empty are stored too: two rows were filled in, yet there are 30 records.
  EXPECT_EQ(t->RecCount(), 30u);
  EXPECT_EQ(Text(*t, 1, "USERNAME"), "전산관리자");
  EXPECT_EQ(Text(*t, 1, "USERID"), "admin");
  EXPECT_EQ(Text(*t, 1, "USERENA"), "사용");
  EXPECT_EQ(Text(*t, 2, "USERNAME"), "김안경");
  EXPECT_EQ(Text(*t, 2, "USERPASS"), "Secret9");
  EXPECT_EQ(Text(*t, 2, "USERADD"), "가능");
  EXPECT_EQ(Text(*t, 2, "USERREP"), "가능");
  EXPECT_EQ(Text(*t, 2, "USERDEL"), "불가");
  EXPECT_EQ(Text(*t, 2, "USERENA"), "사용");
  // Closes this handle before the same file is opened a second time.
  t.reset();
  std::unique_ptr<dbf::Table> plain;
  EXPECT_EQ(dbf::Table::Open(QFile::encodeName(data.dataFile("SLPASS21.DBF")).toStdString(), {}, &plain).code(),
            dbf::Status::Code::kEncrypted);
  const IniFile shared(data.dataFile(QStringLiteral("LOG/SLUSER.INI")));
  // The ticks are stored as letters: the cleared box gives N, the ticked one Y.
  EXPECT_EQ(shared.readString("PASS", "PassNoUse"), "N");
  EXPECT_EQ(shared.readString("PASS", "SeekLogOk"), "Y");

  // A second window has only the stored data to show, so these checks cover loading as well as
  // saving.
  TFormSLPass21 again;
  again.show();
  EXPECT_EQ(edit(again, "xEditUserPass", 2)->text(), "Secret9");
  EXPECT_EQ(flag(again, "StaticTextRep", 2)->text(), "가능");
  EXPECT_FALSE(Find<QCheckBox>(&again, "CheckBoxPassNoUse")->isChecked());
  Click(&again, "ButtonCancel");
  EXPECT_EQ(again.result(), 2);
}

TEST_F(TFormSLPass21Gui, WithoutTheAdministratorRightNothingCanBeSaved) {
  // A fresh folder has PassNoUse ticked, and the first test saves there without a login. With N
  // the rights of the login below count.
  IniFile(data.dataFile(QStringLiteral("LOG/SLUSER.INI"))).writeString("PASS", "PassNoUse", "N");
  LoginKeys keys = AdminKeys();
  keys.admin = false;
  TestLogin login(keys);
  TFormSLPass21 form;
  form.show();
  EXPECT_TRUE(form.Loaded());
  EXPECT_FALSE(Find<QPushButton>(&form, "ButtonOk")->isEnabled());
  ASSERT_TRUE(MakeActive(&form));
  // F12 is a second way to save, so disabling ButtonOk alone would not be enough.
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_TRUE(form.isVisible());
  std::unique_ptr<dbf::Table> t = stored();
  ASSERT_TRUE(t);
  // A save would have left 30 records; zero shows that loading the window adds none either.
  EXPECT_EQ(t->RecCount(), 0u);
}

// A save that cannot finish (another PC holds the lock of a record it has
// to add) tells the user once, keeps the window open with what was typed,
// and leaves no user behind in the table.
TEST_F(TFormSLPass21Gui, ASaveThatCannotFinishIsExplainedOnceAndLeavesNoUserBehind) {
  TFormSLPass21 form;
  form.show();
  ASSERT_TRUE(form.Loaded()) << messages.texts().join('\n').toStdString();
  edit(form, "xEditUserName", 2)->setText(QStringLiteral("김안경"));
  edit(form, "xEditUserID", 2)->setText(QStringLiteral("kim"));
  Find<QCheckBox>(&form, "CheckBoxPassNoUse")->setChecked(false);
  {
    // Record 5 is among the 30 a save writes, so the save fails on a table that is already open.
    // The lock ends with this block, before the second click on ButtonOk.
    HeldRecordLock other(data.dataFile(QStringLiteral("SLPASS21.DBF")), 5);
    ASSERT_TRUE(other.held());
    Click(&form, "ButtonOk");
  }
  ASSERT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
  const QString message = messages.texts().first();
  EXPECT_TRUE(message.contains(QStringLiteral("SLPASS21")) || message.contains(QStringLiteral("다른 사용자")))
      << message.toStdString();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(edit(form, "xEditUserID", 2)->text(), "kim");

  std::unique_ptr<dbf::Table> t = stored();
  ASSERT_TRUE(t);
  // Records may remain in the file as long as they carry the deletion mark. A table with no
  // records passes as well.
  for (uint32_t recno = 1; recno <= t->RecCount(); ++recno) {
    ASSERT_TRUE(t->GoTo(recno).ok());
    EXPECT_TRUE(t->Deleted()) << "record " << recno << " was left behind";
  }
  // The box was cleared in the window, but the stored switch must still be on; otherwise logins
  // would be required although no user was saved.
  EXPECT_TRUE(ReadUserSwitches().passNoUse) << "a failed save stores no login switch";

  // Once the other PC lets go the same window saves.
  Click(&form, "ButtonOk");
  EXPECT_EQ(form.result(), 1);
  t = stored();
  ASSERT_TRUE(t);
  // The retry must put row 2 into record 2 again, whatever the failed attempt left in the table.
  EXPECT_EQ(Text(*t, 2, "USERID"), "kim");
  EXPECT_FALSE(ReadUserSwitches().passNoUse);
}

TEST_F(TFormSLPass21Gui, AMissingTableIsExplainedAndTheWindowCloses) {
  QFile::remove(data.dataFile(QStringLiteral("SLPASS21.DBF")));
  TFormSLPass21 form;
  form.show();
  // Runs the event loop for 20 ms so that anything show() posted, such as a close, is done before
  // the checks.
  QTest::qWait(20);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("SLPASS21.DBF")));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), 2);
}

}  // namespace

// Names in the unnamed namespace are visible in the rest of the file, so the fixture can be used
// out here. The form is not shown, so the masking must already be set by its constructor.
TEST_F(TFormSLPass21Gui, PasswordsAreShownMasked) {
  TFormSLPass21 form;
  // Samples the administrator's row, an ordinary row and the last row.
  for (int row : {1, 2, 30}) {
    auto* pass = form.findChild<TxEdit*>(TFormSLPass21::ControlName("xEditUserPass", row));
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password) << row;
    EXPECT_EQ(form.findChild<TxEdit*>(TFormSLPass21::ControlName("xEditUserID", row))->echoMode(), QLineEdit::Normal);
  }
}
