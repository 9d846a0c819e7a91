#include "messaging/TFormSLSmsHelp.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/settings/ShopName.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WindowState.h"
#include "messaging/TxSMS.h"
#include "messaging/mail/LowerCaseEdit.h"
#include "messaging/sms/SmsComponents.h"
#include "messaging/sms/SmsPages.h"

namespace {

const QString kSms = QStringLiteral("SMS");

// The provider radio buttons in the order shown, with the code each writes.
struct Provider {
  const char* name;
  const char* caption;
  const char* code;
};
constexpr Provider kProviders[] = {{"RadioButtonS1", "1. 슈어엠 ", "1"},
                                   {"RadioButtonS4", "2. 엠소프트 ", "4"},
                                   {"RadioButtonS2", "3. 슈어엠2", "2"},
                                   {"RadioButtonS3", "4. 나무넷", "3"},
                                   {"RadioButtonS5", "5. 문자네2012 ", "5"}};

QString UserIni() { return xLocalSettingsFile(QStringLiteral("SLUSER.INI")); }

// The Windows component a service code sends through ("" none: the service
// speaks over the network itself).
QString ComponentClassOf(const char* code) {
  if (qstrcmp(code, "1") == 0 || qstrcmp(code, "2") == 0) return QStringLiteral("SMSCALL.SMSCALLMSG");
  if (qstrcmp(code, "3") == 0) return QStringLiteral("NamooSMSCOM.sms");
  return QString();
}
QString YesNo(const QCheckBox* box) { return box->checkState() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

TFormSLSmsHelp::TFormSLSmsHelp(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLSmsHelp"));
  setWindowTitle(QStringLiteral(" 문자메시지 회원가입 "));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_, 1);

  // Page 1: the service and the accounts.
  auto* first = new QWidget(this);
  auto* grid = new QGridLayout(first);
  grid->addWidget(new QLabel(QStringLiteral("문자메시지 서비스는 아래의 [회원가입] 버튼으로 가입하셔야 합니다.\n"
                                            "각 회사의 홈페이지에서 직접 가입하면 이 프로그램에서 사용할 수 없습니다."),
                             first),
                  0, 0, 1, 4);
  struct Row {
    const char* radio;
    const char* idName;
    const char* passName;
    const char* idKey;
    const char* passKey;
    const char* joinName;
    const char* path;
    SmsService service;
    bool lower;
    bool enabled;
  };
  const Row rows[] = {
      {"RadioButtonS1", "xEditSMS_SID", "xEditSMS_SPW", "UserSID", "UserSPASS", "SpeedButtonSJoin1",
       "/client/kestrova/regist.asp", SmsService::SureM, false, true},
      {"RadioButtonS4", "xEditSMS_4ID", "xEditSMS_4PW", "User4ID", "User4PASS", "SpeedButton4Join", "/member/join.asp",
       SmsService::MSoft, false, true},
      {"RadioButtonS2", "xEditSMS_MID", "xEditSMS_MPW", "UserMID", "UserMPASS", "SpeedButtonSJoin2",
       "/client/kestrova1/regist.asp", SmsService::SureM, false, false},
      {"RadioButtonS3", "xEditSMS_NID", "xEditSMS_NPW", "UserNID", "UserNPASS", "SpeedButtonNJoin",
       "/gotoRedirect.asp?IDX=008&M=JOIN", SmsService::Namoo, true, false},
      {"RadioButtonS5", "xEditSMS_5ID", "xEditSMS_5PW", "User5ID", "User5PASS", "SpeedButtonSJoin5",
       "/member/n_Agree.asp", SmsService::Munjane, false, false},
  };
  int r = 1;
  for (const Provider& p : kProviders) {
    const Row* row = nullptr;
    for (const Row& candidate : rows)
      if (qstrcmp(candidate.radio, p.name) == 0) row = &candidate;
    auto* radio = new QRadioButton(QString::fromUtf8(p.caption), first);
    radio->setObjectName(QString::fromLatin1(p.name));
    radios_ << radio;
    QLineEdit* id = row->lower ? new LowerCaseEdit(first) : new QLineEdit(first);
    id->setObjectName(QString::fromLatin1(row->idName));
    QLineEdit* pass = row->lower ? new LowerCaseEdit(first) : new QLineEdit(first);
    pass->setObjectName(QString::fromLatin1(row->passName));
    pass->setEchoMode(QLineEdit::Password);
    accounts_.append({row->idKey, row->passKey, id, pass});
    QPushButton* join = xButton(first, QString::fromLatin1(row->joinName), QStringLiteral("회원가입"));
    join->setEnabled(row->enabled);
    const SmsService service = row->service;
    const QString path = QString::fromLatin1(row->path);
    connect(join, &QPushButton::clicked, this, [service, path] { xOpenSmsPage(service, path); });
    grid->addWidget(radio, r, 0);
    grid->addWidget(id, r, 1);
    grid->addWidget(pass, r, 2);
    grid->addWidget(join, r, 3);
    auto* cannot = new QLabel(QStringLiteral("이 PC에서는 보낼 수 없음"), first);
    cannot->setObjectName(QStringLiteral("LabelCannotSend") + QString::fromLatin1(p.name).mid(11));
    cannot->setStyleSheet(QStringLiteral("color: #b00000;"));
    cannot->setToolTip(QStringLiteral("이 서비스는 Windows 전용 구성요소로만 문자를 보냅니다."));
    cannot->hide();
    cannotSend_ << cannot;
    grid->addWidget(cannot, r, 4);
    ++r;
  }
  pages_->addTab(first, QStringLiteral(" 1.회원가입 및 로그인 "));

  // Page 2: sender and switches.
  auto* second = new QWidget(this);
  auto* v = new QVBoxLayout(second);
  auto* teleRow = new QHBoxLayout;
  okTele_ = new QCheckBox(QStringLiteral("1. 문자메시지 전송시에 보내는사람 전화번호를"), second);
  okTele_->setObjectName(QStringLiteral("CheckBoxOKTele"));
  okTele_->setTristate(true);
  tele_ = new QLineEdit(second);
  tele_->setObjectName(QStringLiteral("xEditUserTele"));
  teleRow->addWidget(okTele_);
  teleRow->addWidget(tele_);
  teleRow->addWidget(new QLabel(QStringLiteral("로 지정합니다"), second));
  v->addLayout(teleRow);
  answ_ = new QCheckBox(QStringLiteral("2. 전송버튼 클릭시에 \"확실히 전송하겠습니까 ?\" 라고 재확인합니다"), second);
  answ_->setObjectName(QStringLiteral("CheckBoxAnsw"));
  answ_->setTristate(true);
  dupe_ = new QCheckBox(QStringLiteral("3. 단체발송목록에서 중복된 전화번호는 제외합니다"), second);
  dupe_->setObjectName(QStringLiteral("CheckBoxDupe"));
  dupe_->setTristate(true);
  v->addWidget(answ_);
  v->addWidget(dupe_);
  v->addStretch(1);
  pages_->addTab(second, QStringLiteral(" 2. 기본설정 "));

  auto* bar = new QHBoxLayout;
  auto* help = xButton(this, QStringLiteral("SpeedButtonHelp"), QStringLiteral("도움말[F1]"));
  auto* ok = xButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("확인[Esc]"));
  connect(help, &QPushButton::clicked, this, [] { xOpenHelp(QStringLiteral("smshelp"), QStringLiteral("u")); });
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Save()) done(ModalResult::Ok);
  });
  bar->addWidget(help);
  bar->addStretch(1);
  bar->addWidget(ok);
  layout->addLayout(bar);
  xBindKey(this, QKeySequence(Qt::Key_Escape), ok);
  xBindKey(this, QKeySequence(Qt::Key_F1), help);
  resize(640, 360);
}

void TFormSLSmsHelp::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  xApplyFormColor(this, xReadColor());
  Load();
  pages_->setCurrentIndex(0);
}

void TFormSLSmsHelp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F3) {
    if (auto* join2 = findChild<QPushButton*>(QStringLiteral("SpeedButtonSJoin2"))) join2->setEnabled(true);
    return;
  }
  ModalDialog::keyPressEvent(event);
}

void TFormSLSmsHelp::Load() {
  xEnsureLocalSettingsFolder();
  const IniFile ini(UserIni());
  // The service this PC sends through now, the one a PC that never chose
  // uses included: closing with Esc keeps it.
  const QString code = TxSMS::ReadProvider();
  for (int i = 0; i < radios_.size(); ++i) {
    if (code == QLatin1String(kProviders[i].code)) radios_[i]->setChecked(true);
    const QString component = ComponentClassOf(kProviders[i].code);
    cannotSend_[i]->setVisible(!component.isEmpty() &&
                               SmsComponentHost::Current()->ClassValue(component).trimmed().isEmpty());
  }
  for (const Account& a : accounts_) {
    // A PC that never stored an account (nothing, or the "_" of a value
    // never set) shows empty edits, not a value that looks like one.
    a.id->setText(xNameOrBlank(ini.readString(kSms, QString::fromLatin1(a.idKey))));
    a.pass->setText(xNameOrBlank(ini.readString(kSms, QString::fromLatin1(a.passKey))));
  }
  tele_->setText(ini.readString(kSms, QStringLiteral("UserTele"), QStringLiteral("0")));
  const auto check = [&](QCheckBox* box, const char* key, const char* def) {
    box->setCheckState(ini.readString(kSms, QString::fromLatin1(key), QString::fromLatin1(def)) == QStringLiteral("Y")
                           ? Qt::Checked
                           : Qt::Unchecked);
  };
  check(okTele_, "OKTele", "N");
  check(answ_, "Answ", "N");
  check(dupe_, "Dupe", "Y");
}

bool TFormSLSmsHelp::Save() {
  QString error;
  if (!xEnsureLocalSettingsFolder()) {
    xMessage(QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(xLocalSettingsFolder())));
    return false;
  }
  // Each button writes its own code (the order shown is not the code
  // order); none checked writes "5".
  QString code = QStringLiteral("5");
  for (int i = 0; i < radios_.size(); ++i)
    if (radios_[i]->isChecked()) code = QString::fromLatin1(kProviders[i].code);
  // Every key in one rewrite: a full disk leaves them all old or all new.
  IniFile ini(UserIni());
  QList<IniFile::Entry> entries{{kSms, QStringLiteral("SMS"), code}};
  // The accounts in key order: SureM, SureM 2, Namoonet, M-Soft, Munjane.
  for (const char* key : {"UserSID", "UserMID", "UserNID", "User4ID", "User5ID"})
    for (const Account& a : accounts_)
      if (qstrcmp(a.idKey, key) == 0) {
        entries.append({kSms, QString::fromLatin1(a.idKey), a.id->text()});
        entries.append({kSms, QString::fromLatin1(a.passKey), a.pass->text()});
      }
  entries.append({kSms, QStringLiteral("UserTele"), tele_->text()});
  entries.append({kSms, QStringLiteral("OKTele"), YesNo(okTele_)});
  entries.append({kSms, QStringLiteral("Answ"), YesNo(answ_)});
  entries.append({kSms, QStringLiteral("Dupe"), YesNo(dupe_)});
  if (ini.readString(kSms, QStringLiteral("UserCash"), QStringLiteral("_")) != QStringLiteral("Y"))
    entries.append({kSms, QStringLiteral("UserCash"), QStringLiteral("N")});
  const bool ok = ini.writeEntries(entries, &error);
  if (!ok) xMessage(error);
  return ok;
}
