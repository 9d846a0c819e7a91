/*
 * Runs the dialog in which the user types an SMTP account, tries it with a sample message and
 * stores it. Each showing loads the five edits from the stored account, and from then on the edits
 * are the working copy. SendTest reads account, recipient and text from them, so an account can be
 * tried before it is stored, while OpenMailProgram needs just the address and the memo. Save
 * writes the edits back and closes the dialog if that succeeds. The memo text is not stored.
 */
#include "messaging/TFormSLMailHelp.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/files/OutsidePrograms.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCall.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/mail/LowerCaseEdit.h"
#include "messaging/mail/MailAccount.h"
#include "messaging/mail/MailSend.h"

TFormSLMailHelp::TFormSLMailHelp(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLMailHelp"));
  setWindowTitle(QStringLiteral(" 이메일 회원가입 및 이용안내"));
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("PageControl1"));
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));
  tabs->addTab(page, QStringLiteral(" 1.회원가입 및 로그인 "));
  layout->addWidget(tabs, 1);

  auto* v = new QVBoxLayout(page);
  auto* note = new QLabel(QStringLiteral(
                              "프로그램에서 직접 메일을 보내려면 SMTP 방식으로 메일을 보낼 수 있는 메일계정이 필요합니다.\n"
                              "포털사이트의 메일서비스(SMTP 사용 설정)나 회사의 메일서버 계정을 아래에 입력하십시오."),
                          page);
  note->setWordWrap(true);
  v->addWidget(note);

  auto* grid = new QGridLayout;
  // Builds one grid row of caption, edit and example; `lower` picks a LowerCaseEdit instead of a
  // plain QLineEdit. The page is the parent of the three widgets, so the returned pointer stays
  // valid for as long as the page does.
  auto edit = [&](int row, const char* name, const QString& caption, const QString& example, bool lower) {
    QLineEdit* e = lower ? new LowerCaseEdit(page) : new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    e->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    grid->addWidget(new QLabel(caption, page), row, 0);
    grid->addWidget(e, row, 1);
    grid->addWidget(new QLabel(example, page), row, 2);
    return e;
  };
  site_ = edit(0, "xEditMail_Site", QStringLiteral("SMTP 서 버 명"), QStringLiteral("예) smtp.메일회사.com"), false);
  port_ = edit(1, "xEditMail_Port", QStringLiteral("SMTP 포트번호"), QStringLiteral("예) 25"), true);
  user_ = edit(2, "xEditMail_User", QStringLiteral("회원 아 이 디"), QStringLiteral("예) 메일계정의 아이디"), false);
  pass_ = edit(3, "xEditMail_Pass", QStringLiteral("회원 비밀번호"), QStringLiteral("예) 메일계정의 비밀번호"), true);
  pass_->setEchoMode(QLineEdit::Password);
  addr_ = edit(4, "xEditMail_Addr", QStringLiteral("나의 메일주소"), QStringLiteral("예) 나의아이디@메일회사.com"), true);
  grid->setColumnStretch(1, 1);
  v->addLayout(grid);
  // editingFinished comes when the edit loses the focus or Return is pressed, not on setText, so
  // filling the edits in showEvent does not rewrite the stored address.
  connect(user_, &QLineEdit::editingFinished, this, &TFormSLMailHelp::UserLeft);

  v->addWidget(new QLabel(TestMailSubject(), page));
  memo_ = new QPlainTextEdit(page);
  memo_->setObjectName(QStringLiteral("MemoMail"));
  memo_->setPlainText(MailSampleBody());
  v->addWidget(memo_, 1);
  auto* tests = new QHBoxLayout;
  auto* smtp = xButton(page, "SpeedButtonTest", QStringLiteral("SMTP 방식"));
  auto* look = xButton(page, "SpeedButtonLook", QStringLiteral("아웃룩(OutLook) 방식"));
  connect(smtp, &QPushButton::clicked, this, &TFormSLMailHelp::SendTest);
  connect(look, &QPushButton::clicked, this, &TFormSLMailHelp::OpenMailProgram);
  tests->addWidget(smtp);
  tests->addWidget(look);
  tests->addStretch(1);
  v->addLayout(tests);

  auto* buttons = new QHBoxLayout;
  auto* help = xButton(this, "SpeedButtonHelp", QStringLiteral("도움말[F1]"));
  auto* ok = xButton(this, "BitBtnOk", QStringLiteral("확인[Esc]"));
  connect(help, &QPushButton::clicked, this, &TFormSLMailHelp::ShowHelp);
  // Save closes the dialog itself, and does so on success alone. Wiring the button to accept() as
  // well would close the dialog even after a failed write.
  connect(ok, &QPushButton::clicked, this, &TFormSLMailHelp::Save);
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  xBindKey(this, QKeySequence(Qt::Key_F1), help);

  WindowStateKeeper::Install(this, QString(), 0, 0);
  resize(620, 520);
}

// Runs on each show, so values left unsaved by an earlier showing give way to the stored ones. The
// edits are filled before the base class handles the event.
void TFormSLMailHelp::showEvent(QShowEvent* event) {
  const MailAccount a = ReadMailAccount(MailDefaults::Dialog);
  site_->setText(a.site);
  port_->setText(a.port);
  user_->setText(a.user);
  pass_->setText(a.pass);
  addr_->setText(a.addr);
  ModalDialog::showEvent(event);
}

// QDialog answers a plain Esc with reject(), so the key must be caught before the base class sees
// it. It is swallowed even when Save fails, which leaves the dialog open with the typed values.
void TFormSLMailHelp::keyPressEvent(QKeyEvent* event) {
  // Esc confirms as "확인[Esc]" does; only the close box cancels.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Save();
    return;
  }
  ModalDialog::keyPressEvent(event);
}

// The braces fill MailAccount by position (site, port, user, password, address), as in SendTest; a
// change to that order has to be made in both places. A failed write returns without done(), so
// nothing typed is lost.
bool TFormSLMailHelp::Save() {
  QString error;
  if (!WriteMailAccount({site_->text(), port_->text(), user_->text(), pass_->text(), addr_->text()}, &error)) {
    xMessage(error);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}

void TFormSLMailHelp::UserLeft() { addr_->setText(AddressAfterUser(site_->text(), user_->text(), addr_->text())); }

// Account, recipient and text are copied out of the widgets before the wait starts, so the sending
// lambda touches no widget.
void TFormSLMailHelp::SendTest() {
  const MailAccount account{site_->text(), port_->text(), user_->text(), pass_->text(), addr_->text()};
  const QString to = addr_->text();
  const QString body = memo_->toPlainText();
  QString failure;
  // A false result means the wait was cancelled, and `failure` is then left unread. After a
  // completed wait an empty `failure` stands for success.
  if (!xWaitCall(this, QStringLiteral("시험 메일을 보내는 중입니다."),
                 [&](WaitProgress&) { failure = SendTestMail(account, to, body); })) {
    xMessage(QStringLiteral("시험 메일 보내기를 취소하였습니다."));
    return;
  }
  xMessage(failure.isEmpty() ? QStringLiteral("성공적으로 메일을 보냈습니다") : failure);
}

void TFormSLMailHelp::OpenMailProgram() {
  xLauncher()->openUrl(MailtoUrl(MailtoLink(addr_->text(), TestMailSubject(), memo_->toPlainText())));
}

void TFormSLMailHelp::ShowHelp() { xOpenHelp(QStringLiteral("mailhelp"), QStringLiteral("u")); }
