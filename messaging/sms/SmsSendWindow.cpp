#include "messaging/sms/SmsSendWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/files/TextFiles.h"
#include "library/net/ServiceSettings.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/settings/ShopName.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/text/TextWrap.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCall.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "messaging/TFormSLSMSExcel.h"
#include "messaging/TFormSLSMSMessage.h"
#include "messaging/mail/MailTexts.h"
#include "messaging/sms/SmsPages.h"
#include "messaging/sms/SmsWindowLogic.h"
#include "messaging/sms/SuremProvider.h"
#include "platform/Clock.h"
#include "shell/dialogs/ProgressWindows.h"

namespace {

const QString kSms = QStringLiteral("SMS");

QString UserIni() { return xLocalSettingsFile(QStringLiteral("SLUSER.INI")); }
QString KeptIni() { return xLocalSettingsFile(QStringLiteral("SLSMSMSG.INI")); }
QString KeptTxt() { return xLocalSettingsFile(QStringLiteral("SLSMSMSG.TXT")); }

QStringList EditorLines(const QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// The digits of a telephone edit; "" when it holds none (xDigitsOnly would
// give "0", and a sender "0" must count as blank).
QString PhoneDigits(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits;
}

QString Thousands(qint64 n) { return QLocale(QLocale::English).toString(n); }

}  // namespace

const QStringList& SmsSendWindow::Symbols() {
  static const QStringList symbols = {
      QStringLiteral("→"), QStringLiteral("☎"), QStringLiteral("▲"), QStringLiteral("★"), QStringLiteral("◀"),
      QStringLiteral("●"), QStringLiteral("▶"), QStringLiteral("◆"), QStringLiteral("♣"), QStringLiteral("※"),
      QStringLiteral("☏"), QStringLiteral("△"), QStringLiteral("☆"), QStringLiteral("◁"), QStringLiteral("○"),
      QStringLiteral("▷"), QStringLiteral("◇"), QStringLiteral("♧"), QStringLiteral("♡"), QStringLiteral("♥"),
      QStringLiteral("◎"), QStringLiteral("◈"), QStringLiteral("♪"), QStringLiteral("♬")};
  return symbols;
}

SmsSendWindow::SmsSendWindow(SmsWindowDesign design, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), design_(std::move(design)) {
  setObjectName(design_.objectName);
  BuildUi();
  xRegisterSmsSendTarget(design_.service, this);
}

SmsSendWindow::~SmsSendWindow() { xForgetSmsSendTarget(this); }

void SmsSendWindow::BuildUi() {
  QString caption = design_.caption;
  if (design_.captionHasAddress) {
    const QString host = net::ServicePeer(xSmsNetService(design_.service), QStringLiteral("WEB")).host;
    if (!host.isEmpty()) caption += QStringLiteral("(%1)").arg(host);
  }
  setWindowTitle(caption);
  auto* outer = new QHBoxLayout(this);
  auto* leftColumn = new QVBoxLayout;
  leftColumn->setSpacing(4);
  outer->addLayout(leftColumn, 1);

  // Recipients and picture.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  list_ = new QListView(this);
  list_->setObjectName(QStringLiteral("ListBoxNames"));
  lines_ = new QStringListModel(this);
  list_->setModel(lines_);
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One fixed-pitch font for Latin and Hangul: a Korean name takes two
  // columns a syllable and the columns of every row line up.
  list_->setFont(UiFonts::Fixed(list_->font().pointSize()));
  list_->installEventFilter(this);
  pages_->addTab(list_, QStringLiteral("발송대상"));
  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("Image1"));
  image_->setAlignment(Qt::AlignCenter);
  pages_->addTab(image_, QStringLiteral("사진"));
  if (design_.picture) {
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    QAction* dele = menu->addAction(QStringLiteral("발송대상에서 제외/제외취소"));
    dele->setObjectName(QStringLiteral("PopUpDele"));
    dele->setShortcut(Qt::Key_F4);
    connect(dele, &QAction::triggered, this, &SmsSendWindow::ToggleExclusion);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(list_->viewport()->mapToGlobal(at)); });
  }
  // Low enough minimum heights of the list and the message that the whole
  // window fits a 768-pixel screen with a panel; taller screens stretch both.
  pages_->setMinimumHeight(80);
  leftColumn->addWidget(pages_, 1);

  base_ = new QGroupBox(QStringLiteral(" 전송정보 "), this);
  base_->setObjectName(QStringLiteral("GroupBoxBase"));
  auto* form = new QGridLayout(base_);
  to_ = new QLineEdit(this);
  to_->setObjectName(QStringLiteral("xEditTo"));
  from_ = new QLineEdit(this);
  from_->setObjectName(QStringLiteral("xEditFrom"));
  form->addWidget(new QLabel(QStringLiteral("  받을사람"), this), 0, 0);
  form->addWidget(to_, 0, 1, 1, 3);
  form->addWidget(new QLabel(QStringLiteral("보내는사람"), this), 1, 0);
  form->addWidget(from_, 1, 1, 1, 3);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoMessage"));
  memo_->installEventFilter(this);
  memo_->setMinimumHeight(memo_->fontMetrics().lineSpacing() * 4 + 2 * memo_->frameWidth() + 8);
  form->addWidget(memo_, 2, 0, 1, 4);
  form->setRowStretch(2, 1);
  form->setVerticalSpacing(3);
  counter_ = new QLabel(QStringLiteral("0"), this);
  counter_->setObjectName(QStringLiteral("LabelMessage"));
  form->addWidget(counter_, 3, 0);
  if (design_.pack) {
    auto* pack = new ClickLabel(QStringLiteral("PACK"), this);
    pack->setObjectName(QStringLiteral("StaticTextPack"));
    connect(pack, &ClickLabel::clicked, this, [this] { Pack(1); });
    form->addWidget(pack, 3, 1);
  }
  if (design_.picture) {
    pic_ = new ClickLabel(QStringLiteral("사진첨부"), this);
    pic_->setObjectName(QStringLiteral("StaticTextPic"));
    connect(pic_, &ClickLabel::clicked, this, &SmsSendWindow::ChoosePicture);
    form->addWidget(pic_, 3, 2);
  }
  if (design_.titleMax > 0) {
    auto* titleBox = new QGroupBox(QStringLiteral(" 문자 제목 "), this);
    auto* tl = new QHBoxLayout(titleBox);
    head_ = new QLineEdit(this);
    head_->setObjectName(QStringLiteral("xEditHead"));
    head_->setMaxLength(design_.titleMax);
    tl->addWidget(head_);
    form->addWidget(titleBox, 4, 0, 1, 4);
  }
  if (design_.radios) {
    sms_ = new QRadioButton(QStringLiteral("SMS전송"), this);
    sms_->setObjectName(QStringLiteral("RadioButtonSMS"));
    mms_ = new QRadioButton(QStringLiteral("MMS전송"), this);
    mms_->setObjectName(QStringLiteral("RadioButtonMMS"));
    auto* kindBox = new QWidget(this);
    auto* kl = new QHBoxLayout(kindBox);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(sms_);
    kl->addWidget(mms_);
    sms_->setChecked(true);
    form->addWidget(kindBox, 5, 0, 1, 4);
  }
  auto* whenBox = new QWidget(this);
  auto* wl = new QHBoxLayout(whenBox);
  wl->setContentsMargins(0, 0, 0, 0);
  now_ = new QRadioButton(QStringLiteral("즉시전송"), whenBox);
  now_->setObjectName(QStringLiteral("RadioButtonS0"));
  later_ = new QRadioButton(QStringLiteral("예약전송"), whenBox);
  later_->setObjectName(QStringLiteral("RadioButtonS1"));
  now_->setChecked(true);
  date_ = new QLineEdit(whenBox);
  date_->setObjectName(QStringLiteral("xEditDate"));
  date_->setInputMask(QStringLiteral("9999.99.99"));
  time_ = new QLineEdit(whenBox);
  time_->setObjectName(QStringLiteral("xEditTime"));
  time_->setInputMask(QStringLiteral("99:99"));
  for (QWidget* w : std::initializer_list<QWidget*>{now_, later_, date_, time_}) wl->addWidget(w);
  form->addWidget(whenBox, 6, 0, 1, 4);
  cost_ = new QLabel(QStringLiteral("0"), this);
  cost_->setObjectName(QStringLiteral("LabelCost"));
  count_ = new QLabel(QStringLiteral("0"), this);
  count_->setObjectName(QStringLiteral("LabelCount"));
  price_ = new QLabel(QStringLiteral("0"), this);
  price_->setObjectName(QStringLiteral("LabelDanga"));
  form->addWidget(new QLabel(QStringLiteral("현재잔액"), this), 7, 0);
  form->addWidget(cost_, 7, 1);
  form->addWidget(new QLabel(QStringLiteral("가능건수"), this), 8, 0);
  form->addWidget(count_, 8, 1);
  form->addWidget(new QLabel(QStringLiteral("건당금액"), this), 9, 0);
  form->addWidget(price_, 9, 1);
  leftColumn->addWidget(base_, 2);

  // Symbols.
  auto* symbols = new QGridLayout;
  symbols->setVerticalSpacing(2);
  for (int i = 0; i < 24; ++i) {
    auto* b = new QPushButton(Symbols()[i], this);
    b->setObjectName(QStringLiteral("xEditS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(28);
    connect(b, &QPushButton::clicked, this, [this, i] { InsertSymbol(i + 1); });
    symbols->addWidget(b, i / 12, i % 12);
  }
  leftColumn->addLayout(symbols);

  keep_ = new QCheckBox(QStringLiteral("문자메시지 내용을 계속 사용하도록 남겨둡니다"), this);
  keep_->setObjectName(QStringLiteral("CheckBoxSave"));
  closeAfter_ = new QCheckBox(QStringLiteral("메시지전송 성공 후에 창을 자동으로 닫습니다"), this);
  closeAfter_->setObjectName(QStringLiteral("CheckBoxDown"));
  leftColumn->addWidget(keep_);
  leftColumn->addWidget(closeAfter_);
  if (design_.dupeCheckBox) {
    dupe_ = new QCheckBox(QStringLiteral("단체발송목록에서 중복된 전화번호는 제외합니다"), this);
    dupe_->setObjectName(QStringLiteral("CheckBoxDupe"));
    leftColumn->addWidget(dupe_);
  }

  // Buttons.
  auto* shared = new QGridLayout;
  shared->setVerticalSpacing(3);
  send_ = xButton(this, QStringLiteral("SpeedButtonSendOK"), QStringLiteral("전송"));
  auto* cancel = xButton(this, QStringLiteral("SpeedButtonSaveNo"), QStringLiteral("취소"));
  auto* load = xButton(this, QStringLiteral("SpeedButtonLoad"), QStringLiteral("문장가져오기"));
  auto* save = xButton(this, QStringLiteral("SpeedButtonSave"), QStringLiteral("문장저장하기"));
  auto* close = xButton(this, QStringLiteral("SpeedButtonClose"), QStringLiteral("닫기[Esc]"));
  connect(send_, &QPushButton::clicked, this, &SmsSendWindow::Send);
  connect(cancel, &QPushButton::clicked, this, &SmsSendWindow::ClearMessage);
  connect(load, &QPushButton::clicked, this, [this] { LoadText(1); });
  connect(save, &QPushButton::clicked, this, [this] { SaveText(1); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  QList<QPushButton*> sharedButtons{send_, cancel, load, save};
  if (design_.picture) {
    auto* excel = xButton(this, QStringLiteral("SpeedButtonExcel"), QStringLiteral("엑셀불러오기"));
    connect(excel, &QPushButton::clicked, this, &SmsSendWindow::ImportSheet);
    sharedButtons << excel;
  }
  sharedButtons << close;
  for (int i = 0; i < sharedButtons.size(); ++i) shared->addWidget(sharedButtons[i], i / 3, i % 3);
  leftColumn->addLayout(shared);

  auto* service = new QGridLayout;
  service->setVerticalSpacing(3);
  auto* login = xButton(this, QStringLiteral("SpeedButtonLogin"), QStringLiteral("로 그 인"));
  auto* cash = xButton(this, QStringLiteral("SpeedButtonCashRefer"), QStringLiteral("잔액조회"));
  auto* pay = xButton(this, QStringLiteral("SpeedButtonPayMent"), QStringLiteral("잔액충전"));
  auto* result = xButton(this, QStringLiteral("SpeedButtonResult"), QStringLiteral("전송결과조회"));
  auto* manage = xButton(this, QStringLiteral("SpeedButtonManage"), QStringLiteral("예약취소 및 관리메뉴"));
  auto* help = xButton(this, QStringLiteral("SpeedButtonHelp"), QStringLiteral("도 움 말"));
  connect(login, &QPushButton::clicked, this, [this] { Login(true); });
  connect(cash, &QPushButton::clicked, this, [this] {
    ReadBalance();
    const QString own = provider_ ? provider_->BalanceText() : QString();
    Notify(!own.isEmpty() ? own
                          : QStringLiteral("사용 가능한 금액 : %1\r\r건당 금액 : %2\r\r사용 가능한 횟수 : %3")
                                .arg(cost_->text(), price_->text(), count_->text()));
  });
  connect(pay, &QPushButton::clicked, this, [this] { OpenPage(SmsPage::TopUp); });
  connect(result, &QPushButton::clicked, this, [this] { OpenPage(SmsPage::Results); });
  connect(manage, &QPushButton::clicked, this, [this] { OpenPage(SmsPage::Manage); });
  connect(help, &QPushButton::clicked, this, [this] { OpenPage(SmsPage::Help); });
  QList<QPushButton*> provider{login, cash, pay, result, manage, help};
  if (design_.registerButton) {
    auto* system = xButton(this, QStringLiteral("SpeedButtonSystem"), QStringLiteral("레지스터"));
    connect(system, &QPushButton::clicked, this, &SmsSendWindow::Reregister);
    provider << system;
  }
  for (int i = 0; i < provider.size(); ++i) service->addWidget(provider[i], i / 3, i % 3);
  serviceButtons_ = {cash, result, manage, pay, send_};
  leftColumn->addLayout(service);

  // The right-hand panel (second recipient).
  right_ = new QGroupBox(this);
  right_->setObjectName(QStringLiteral("GroupBox4"));
  auto* rl = new QVBoxLayout(right_);
  rl->addWidget(new QLabel(QStringLiteral("왼쪽의 문자를 전송시에"), right_));
  rl->addWidget(new QLabel(QStringLiteral("동시에 전송됩니다."), right_));
  toR_ = new QLineEdit(right_);
  toR_->setObjectName(QStringLiteral("xEditToR"));
  fromR_ = new QLineEdit(right_);
  fromR_->setObjectName(QStringLiteral("xEditFromR"));
  memoR_ = new QPlainTextEdit(right_);
  memoR_->setObjectName(QStringLiteral("MemoMessageR"));
  memoR_->installEventFilter(this);
  counterR_ = new QLabel(QStringLiteral("0"), right_);
  counterR_->setObjectName(QStringLiteral("LabelMessageR"));
  rl->addWidget(toR_);
  rl->addWidget(fromR_);
  rl->addWidget(memoR_, 1);
  rl->addWidget(counterR_);
  if (design_.pack) {
    auto* packR = new ClickLabel(QStringLiteral("PACK"), right_);
    packR->setObjectName(QStringLiteral("StaticTextPackR"));
    connect(packR, &ClickLabel::clicked, this, [this] { Pack(2); });
    rl->addWidget(packR);
  }
  if (design_.rightTexts) {
    auto* loadR = xButton(right_, QStringLiteral("SpeedButtonLoadR"), QStringLiteral("문장가져오기"));
    auto* saveR = xButton(right_, QStringLiteral("SpeedButtonSaveR"), QStringLiteral("문장저장하기"));
    connect(loadR, &QPushButton::clicked, this, [this] { LoadText(2); });
    connect(saveR, &QPushButton::clicked, this, [this] { SaveText(2); });
    rl->addWidget(loadR);
    rl->addWidget(saveR);
  }
  right_->setVisible(false);
  outer->addWidget(right_, 1);

  connect(memo_, &QPlainTextEdit::textChanged, this, &SmsSendWindow::UpdateCounter);
  connect(memoR_, &QPlainTextEdit::textChanged, this, &SmsSendWindow::UpdateRightCounter);
  xBindKey(this, QKeySequence(Qt::Key_Escape), close);
  resize(design_.narrowWidth > 0 ? design_.narrowWidth : 560, 860);
}

// ---- Filling ----------------------------------------------------------------

void SmsSendWindow::BeginFill() {
  if (design_.narrowWidth > 0) resize(design_.narrowWidth, height());
  lines_->setStringList({});
  listFromBlock_ = false;
}

void SmsSendWindow::SetMessageText(const QString& text) { memo_->setPlainText(text); }
void SmsSendWindow::SetSenderText(const QString& text) { from_->setText(text); }
void SmsSendWindow::SetRecipientText(const QString& text) { to_->setText(text); }

void SmsSendWindow::AddListLine(const QString& line) {
  const int row = lines_->rowCount();
  lines_->insertRows(row, 1);
  lines_->setData(lines_->index(row), line);
}

void SmsSendWindow::OpenRightPanel(const QString& name, const QString& phone, const QString& message,
                                   const QString& sender) {
  Q_UNUSED(name);
  resize(design_.wideWidth, height());
  right_->setVisible(true);
  rightPanel_ = true;
  memoR_->setPlainText(message);
  toR_->setText(phone);
  fromR_->setText(sender);
}

void SmsSendWindow::TakeRecipients(SmsRecipients&& block) {
  block_ = std::move(block);
  SetListFromBlock();
}

void SmsSendWindow::SetListFromBlock() {
  QStringList lines;
  lines.reserve(block_.Count);
  for (int i = 0; i < block_.Count; ++i) lines << xSmsListLine(block_.Items[static_cast<size_t>(i)], i + 1);
  lines_->setStringList(lines);
  listFromBlock_ = true;
}

void SmsSendWindow::SetRecipientTextMaker(std::function<QString(const QString&, const QString&)> maker) {
  recipientText_ = std::move(maker);
}

void SmsSendWindow::MarkSenderFromCaller(int side) {
  if (side == 2)
    rightSenderFromCaller_ = true;
  else
    senderFromCaller_ = true;
}

void SmsSendWindow::ShowFilled() {
  if (isVisible())
    BringToFront();
  else
    show();
  if (design_.runPending) QCoreApplication::processEvents();
}

void SmsSendWindow::SendAtOnce() {
  silent_ = true;
  Send();
}

void SmsSendWindow::BringToFront() {
  if (!isVisible()) show();
  raise();
  activateWindow();
}

QStringList SmsSendWindow::ListLines() const { return lines_->stringList(); }

// ---- Showing and closing ----------------------------------------------------

void SmsSendWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  xApplyFormColor(this, xReadColor());
  dataFolder_ = xDataPath();
  provider_ = xNewSmsProvider(design_.service);
  if (design_.switchSection.isEmpty()) {
    xEnsureLocalSettingsFolder();
    const IniFile ini(KeptIni());
    keep_->setChecked(ini.readString(kSms, QStringLiteral("UserSave"), QStringLiteral("N")) == QStringLiteral("Y"));
    closeAfter_->setChecked(ini.readString(kSms, QStringLiteral("UserDown"), QStringLiteral("N")) == QStringLiteral("Y"));
  } else {
    keep_->setChecked(xReadString(design_.switchSection, QStringLiteral("UserSave"), QStringLiteral("N")) == QStringLiteral("Y"));
    closeAfter_->setChecked(xReadString(design_.switchSection, QStringLiteral("UserDown"), QStringLiteral("N")) ==
                            QStringLiteral("Y"));
    if (dupe_)
      dupe_->setChecked(xReadString(design_.switchSection, QStringLiteral("UserDupe"), QStringLiteral("N")) ==
                        QStringLiteral("Y"));
  }
  const QDateTime now = Clock::Now();
  date_->setText(now.toString(QStringLiteral("yyyy.MM.dd")));
  time_->setText(now.toString(QStringLiteral("HH:mm")));
  // SureM words every balance label with the picture "###,###", which
  // shows nothing for zero: so do the labels before (or without) a login.
  SetBalanceLabels(design_.service == SmsService::SureM ? SuremProvider::LabelledBalance(0, 0) : SmsBalance{});
  if (pic_) pic_->setText(QStringLiteral("사진첨부"));
  picturePath_.clear();
  silent_ = false;
  SetServiceButtons(false);
  if (design_.kept == SmsWindowDesign::Kept::NamooStrings) {
    const auto kept = [this](const QString& key) {
      const QString v = xReadString(design_.switchSection, key, QStringLiteral("_"));
      return v == QStringLiteral("_") ? QString() : v;
    };
    if (!senderFromCaller_) from_->setText(kept(QStringLiteral("SENDFROM")));
    if (!rightSenderFromCaller_) fromR_->setText(kept(QStringLiteral("SENDFROMR")));
  }
  if (provider_->CheckRegistration(Prompts()) && Login(false) && provider_->BalanceAfterLogin()) ReadBalance();
  silent_ = false;
  RestoreKept();
  pages_->setCurrentIndex(0);
  if (lines_->rowCount() > 0) list_->setCurrentIndex(lines_->index(0));
  memo_->setFocus();
}

void SmsSendWindow::RestoreKept() {
  if (!keep_->isChecked() || !memo_->toPlainText().isEmpty()) return;
  switch (design_.kept) {
    case SmsWindowDesign::Kept::IniLines: {
      const IniFile ini(KeptIni());
      memo_->setPlainText(xReadKeptLines(ini, kSms, design_.sentinel).join(QLatin1Char('\n')));
      if (head_) head_->setText(ini.readString(kSms, QStringLiteral("SENDHEAD"), QStringLiteral("_")));
      break;
    }
    case SmsWindowDesign::Kept::TextFile: {
      const IniFile ini(KeptIni());
      if (head_) head_->setText(ini.readString(kSms, QStringLiteral("SENDHEAD"), QStringLiteral("_")));
      memo_->setPlainText(xReadLines(KeptTxt()).join(QLatin1Char('\n')));
      break;
    }
    case SmsWindowDesign::Kept::NamooStrings: {
      QStringList lines;
      for (int n = 0; n < 5; ++n) {
        const QString v = xReadString(design_.switchSection, QStringLiteral("SENDMESS%1").arg(n), QString());
        lines << (v == QStringLiteral("_") ? QString() : Cp949::LeftBytes(v.mid(1, 16), 16));
      }
      memo_->setPlainText(lines.join(QLatin1Char('\n')));
      break;
    }
  }
}

void SmsSendWindow::closeEvent(QCloseEvent* event) {
  StoreKept();
  QWidget::closeEvent(event);
}

void SmsSendWindow::StoreKept() {
  QString error;
  const QStringList lines = EditorLines(memo_);
  bool ok = xEnsureLocalSettingsFolder();
  if (design_.switchSection.isEmpty()) {
    IniFile ini(KeptIni());
    ok = ok && ini.writeString(kSms, QStringLiteral("UserSave"), YesNo(keep_->isChecked()), &error) &&
         ini.writeString(kSms, QStringLiteral("UserDown"), YesNo(closeAfter_->isChecked()), &error);
  } else {
    ok = ok && xWriteString(design_.switchSection, QStringLiteral("UserSave"), YesNo(keep_->isChecked()), &error) &&
         xWriteString(design_.switchSection, QStringLiteral("UserDown"), YesNo(closeAfter_->isChecked()), &error);
    if (dupe_) ok = ok && xWriteString(design_.switchSection, QStringLiteral("UserDupe"), YesNo(dupe_->isChecked()), &error);
  }
  switch (design_.kept) {
    case SmsWindowDesign::Kept::IniLines: {
      IniFile ini(KeptIni());
      ok = ok && xWriteKeptLines(ini, kSms, lines, design_.sentinel, &error) &&
           (!head_ || ini.writeString(kSms, QStringLiteral("SENDHEAD"), head_->text(), &error));
      break;
    }
    case SmsWindowDesign::Kept::TextFile: {
      IniFile ini(KeptIni());
      ok = ok && (!head_ || ini.writeString(kSms, QStringLiteral("SENDHEAD"), head_->text(), &error));
      if (ok && keep_->isChecked()) ok = xSaveLines(lines, KeptTxt(), &error);
      break;
    }
    case SmsWindowDesign::Kept::NamooStrings:
      if (!xIsSmsGroupText(to_->text()))
        for (int n = 0; n < 5 && ok; ++n)
          ok = xWriteString(design_.switchSection, QStringLiteral("SENDMESS%1").arg(n),
                            QStringLiteral("/") + lines.value(n), &error);
      if (ok && !senderFromCaller_) ok = xWriteString(design_.switchSection, QStringLiteral("SENDFROM"), from_->text(), &error);
      if (ok && !rightSenderFromCaller_)
        ok = xWriteString(design_.switchSection, QStringLiteral("SENDFROMR"), fromR_->text(), &error);
      break;
  }
  if (!ok && !error.isEmpty()) xMessage(error);
}

bool SmsSendWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((watched == memo_ || watched == memoR_) && key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    if (watched == list_ && key->key() == Qt::Key_F4 && design_.picture) {
      ToggleExclusion();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Messages ---------------------------------------------------------------

void SmsSendWindow::Notify(const QString& text) {
  if (!silent_ && !text.isEmpty()) xMessage(text);
}

void SmsSendWindow::NotifyUnavailable() {
  xMessage(provider_ ? provider_->UnavailableText() : xSmsNotAvailableText(design_.service));
}

SmsPrompts SmsSendWindow::Prompts() {
  SmsPrompts p;
  p.notify = [this](const QString& text) { Notify(text); };
  p.tell = [](const QString& text) { xMessage(text); };
  p.ask = [](const QString& text) { return xMessageYN(text); };
  return p;
}

void SmsSendWindow::Reregister() {
  if (!provider_) provider_ = xNewSmsProvider(design_.service);
  provider_->Reregister(Prompts());
}

int SmsSendWindow::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

// ---- Counter, editor helpers ------------------------------------------------

void SmsSendWindow::UpdateCounter() {
  const QStringList lines = EditorLines(memo_);
  const SmsCount c = design_.packedCounter ? xSmsPackedCount(lines) : xSmsByteCount(lines, design_.redFrom);
  counter_->setText(c.text);
  counter_->setStyleSheet(c.red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
  counter_->setProperty("red", c.red);
  if (design_.radios) (c.red ? mms_ : sms_)->setChecked(true);
}

void SmsSendWindow::UpdateRightCounter() {
  const QStringList lines = EditorLines(memoR_);
  const SmsCount c = design_.packedCounter ? xSmsPackedCount(lines) : xSmsByteCount(lines, design_.redFrom);
  counterR_->setText(c.text);
  counterR_->setStyleSheet(c.red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
  counterR_->setProperty("red", c.red);
}

void SmsSendWindow::Pack(int side) {
  QPlainTextEdit* memo = side == 2 ? memoR_ : memo_;
  QString text = xReflowMemo(EditorLines(memo), 16);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memo->setPlainText(text);
}

void SmsSendWindow::InsertSymbol(int n) {
  if (n < 1 || n > Symbols().size()) return;
  memo_->setPlainText(memo_->toPlainText().trimmed() + Symbols()[n - 1]);
  memo_->setFocus();
  memo_->moveCursor(QTextCursor::End);
}

void SmsSendWindow::ClearMessage() {
  memo_->clear();
  to_->clear();
}

void SmsSendWindow::SetBalanceLabels(const SmsBalance& b) {
  if (b.labelled) {
    cost_->setText(b.costText);
    count_->setText(b.countText);
    price_->setText(b.priceText);
    return;
  }
  cost_->setText(Thousands(b.balance));
  if (b.price > 0) {
    count_->setText(Thousands(static_cast<qint64>(static_cast<double>(b.balance) / b.price)));
    price_->setText(QLocale(QLocale::English).toString(b.price, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    return;
  }
  count_->setText(Thousands(b.unitPrice > 0 ? b.balance / b.unitPrice : 0));
  price_->setText(Thousands(b.unitPrice));
}

void SmsSendWindow::SetServiceButtons(bool on) {
  for (QPushButton* b : serviceButtons_) b->setEnabled(on);
}

// ---- The service ------------------------------------------------------------

SmsAccount SmsSendWindow::ReadAccount() {
  xEnsureLocalSettingsFolder();
  const IniFile ini(UserIni());
  QString id, pass;
  switch (design_.service) {
    case SmsService::SureM:
      id = account_ == QStringLiteral("2") ? QStringLiteral("UserMID") : QStringLiteral("UserSID");
      pass = account_ == QStringLiteral("2") ? QStringLiteral("UserMPass") : QStringLiteral("UserSPass");
      break;
    case SmsService::Namoo:
      id = QStringLiteral("UserNID");
      pass = QStringLiteral("UserNPass");
      break;
    case SmsService::MSoft:
      id = QStringLiteral("User4ID");
      pass = QStringLiteral("User4Pass");
      break;
    case SmsService::Munjane:
      id = QStringLiteral("User5ID");
      pass = QStringLiteral("User5Pass");
      break;
  }
  // An account never stored (missing, or the "_" that marks a value never
  // set) is no account: the window asks for one instead of logging in as "_".
  SmsAccount a;
  a.id = xNameOrBlank(ini.readString(kSms, id)).trimmed();
  a.password = xNameOrBlank(ini.readString(kSms, pass)).trimmed();
  a.account = account_;
  askBeforeSend_ = ini.readString(kSms, QStringLiteral("ANSW"), QStringLiteral("N")) == QStringLiteral("Y");
  skipDuplicates_ = ini.readString(kSms, QStringLiteral("DUPE"), QStringLiteral("Y")) == QStringLiteral("Y");
  return a;
}

bool SmsSendWindow::Login(bool showSuccess) {
  if (!provider_) provider_ = xNewSmsProvider(design_.service);
  const SmsAccount a = ReadAccount();
  if (!provider_->Available()) {
    NotifyUnavailable();
    return false;
  }
  if (const QString missing = provider_->MissingAddressText(); !missing.isEmpty()) {
    // Not a login error: nothing was asked of the internet. Told before a
    // missing account, which cannot be registered without the address.
    Notify(missing);
    return false;
  }
  if (a.id.isEmpty() || a.password.isEmpty()) {
    Notify(QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서\r"
                          "         문자서비스(SMS)의 아이디/패스워드를 등록하세요"));
    return false;
  }
  loginTried_ = true;
  accountId_ = a.id;
  base_->setTitle(QStringLiteral(" 전송정보 / ") + a.id);
  if (!design_.secondCaption.isEmpty()) {
    QString caption = account_ == QStringLiteral("2") ? design_.secondCaption : design_.caption;
    const QString host = net::ServicePeer(xSmsNetService(design_.service), QStringLiteral("WEB")).host;
    if (design_.captionHasAddress && !host.isEmpty()) caption += QStringLiteral("(%1)").arg(host);
    setWindowTitle(caption);
  }
  SetServiceButtons(false);
  SmsBalance b;
  SmsReply reply;
  if (!xWaitCall(this, QStringLiteral("문자메시지 서버에 로그인하는 중입니다."),
                 [&](WaitProgress&) { reply = provider_->Login(a, &b); })) {
    Notify(QStringLiteral("로그인을 취소하였습니다."));
    return false;
  }
  if (!reply.ok) {
    Notify(reply.message);
    return false;
  }
  SetServiceButtons(true);
  if (design_.payNeedsUserCash)
    serviceButtons_[3]->setEnabled(IniFile(UserIni()).readString(kSms, QStringLiteral("UserCash"), QString()) ==
                                   QStringLiteral("Y"));
  if (provider_->BalanceAtLogin()) SetBalanceLabels(b);
  Notify(reply.message);  // what the login adds (a balance it could not read)
  if (showSuccess) Notify(QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
  return true;
}

void SmsSendWindow::ReadBalance() {
  if (!provider_) return;
  SmsBalance b;
  SmsReply reply;
  if (!xWaitCall(this, QStringLiteral("문자메시지 잔액을 조회하는 중입니다."),
                 [&](WaitProgress&) { reply = provider_->ReadBalance(&b); }))
    return;
  if (reply.ok)
    SetBalanceLabels(b);
  else
    Notify(reply.message);
}

void SmsSendWindow::OpenPage(SmsPage page) {
  if (!provider_) provider_ = xNewSmsProvider(design_.service);
  if (!provider_->Available()) {
    NotifyUnavailable();
    return;
  }
  const SmsAccount account = ReadAccount();
  if (provider_->PageNeedsService(page)) {
    SmsReply prepared;
    if (!xWaitCall(this, QStringLiteral("문자메시지 서비스에 접속하는 중입니다."),
                   [&](WaitProgress&) { prepared = provider_->PreparePage(page, account); }))
      return;
    if (!prepared.ok) {
      Notify(prepared.message);
      return;
    }
  }
  const SmsReply reply = provider_->OpenPage(page, account);
  if (!reply.ok) Notify(reply.message);
}

// ---- Sending ----------------------------------------------------------------

bool SmsSendWindow::SkipDuplicates() const { return dupe_ ? dupe_->isChecked() : skipDuplicates_; }

bool SmsSendWindow::Mms() const { return mms_ && mms_->isChecked(); }

QString SmsSendWindow::Title() const {
  return head_ ? Cp949::LeftBytes(head_->text(), design_.titleMax) : QString();
}

void SmsSendWindow::Reservation(QString* date, QString* time) const {
  if (!later_->isChecked()) {
    *date = QStringLiteral("00000000");
    *time = QStringLiteral("000000");
    return;
  }
  *date = PhoneDigits(date_->text()).left(8);
  *time = PhoneDigits(time_->text()).left(4) + QStringLiteral("00");
}

void SmsSendWindow::Send() {
  if (!provider_) provider_ = xNewSmsProvider(design_.service);
  if (!provider_->Available()) {
    NotifyUnavailable();
    return;
  }
  if (design_.asks && !design_.kindQuestions && askBeforeSend_ && !xMessageYN(QStringLiteral("확실히 전송하겠습니까 ?")))
    return;
  send_->setEnabled(false);
  {
    WaitCursor wait;
    if ((loginTried_ && !design_.loginEverySend) || Login(false)) {
      send_->setEnabled(false);  // the login enabled the service's buttons again
      SendMessage();
    }
  }
  // A service that logs in for every send leaves sending to its last login.
  send_->setEnabled(!design_.loginEverySend || serviceButtons_.front()->isEnabled());
}

QString SmsSendWindow::MessageOf(const QPlainTextEdit* memo) const {
  if (design_.packedMessage) return Cp949::LeftBytes(xMemoToText(EditorLines(memo), 16), 80);
  return xSmsText(xSmsEditorText(EditorLines(memo)));
}

QString SmsSendWindow::SenderOf(const QLineEdit* edit) const {
  return design_.recipientDigits ? PhoneDigits(edit->text()) : edit->text().trimmed();
}

bool SmsSendWindow::KindQuestions() {
  const int bytes = xSmsByteCount(EditorLines(memo_), design_.redFrom).n;
  const bool picture = pic_ && pic_->text() == QStringLiteral("사진첨부(1)");
  if (sms_->isChecked() && bytes > 90) {
    Notify(QStringLiteral("SMS 문자전송 글자수(90)를 초과하였습니다"));
    return false;
  }
  if (now_->isChecked()) {
    const QString when = date_->text() + QLatin1Char(' ') + time_->text();
    if (when > Clock::Now().toString(QStringLiteral("yyyy.MM.dd HH:mm"))) {
      if (!xMessageYN(QStringLiteral("바로 전송하지않고 %1 예약전송하시겠습니까 ?").arg(when))) return false;
      later_->setChecked(true);
    }
  }
  if (sms_->isChecked() && picture &&
      !xMessageYN(QStringLiteral("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?")))
    return false;
  if (mms_->isChecked() && head_ && head_->text().trimmed().isEmpty()) {
    if (!design_.titleFromLines) {
      Notify(QStringLiteral("LMS/MMS 문자전송에는 문자제목이 필요합니다"));
      head_->setFocus();
      return false;
    }
    const QStringList lines = EditorLines(memo_);
    head_->setText(lines.value(0).trimmed() + lines.value(1).trimmed());
  }
  if (mms_->isChecked() && !picture && bytes <= 90)
    return xMessageYN(QStringLiteral("90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?"));
  if (askBeforeSend_) return xMessageYN(QStringLiteral("확실히 전송하겠습니까 ?"));
  return true;
}

void SmsSendWindow::SendMessage() {
  if (design_.kindQuestions && !KindQuestions()) return;
  const QString sender = SenderOf(from_);
  const QString message = MessageOf(memo_);
  const QString senderWord = design_.packedMessage ? QStringLiteral("보낼사람") : QStringLiteral("보내는 사람");
  QString error;
  if (sender.size() < design_.senderMin)
    error = design_.senderMin > 1 ? QStringLiteral("오류 : 보내는 사람 전화번호를 %1자리 이상 입력하세요").arg(design_.senderMin)
                                  : QStringLiteral("오류 : %1 전화번호가 공백이면 안됩니다").arg(senderWord);
  else if (xIsEmpty(memo_->toPlainText()))
    error = QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다");
  if (error.isEmpty()) error = xSmsUnmappableText(message, QStringLiteral("메시지"));
  if (error.isEmpty() && head_) error = xSmsUnmappableText(head_->text(), QStringLiteral("제목"));
  const QString name = lines_->rowCount() > 0 ? xSmsListLineName(lines_->stringList().first()) : to_->text();
  const bool group = xIsSmsGroupText(to_->text());
  QString recipient;
  if (error.isEmpty() && !group) {
    recipient = design_.recipientDigits ? PhoneDigits(to_->text()) : to_->text().trimmed();
    if (recipient.size() < 10) error = QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다");
  }
  if (!error.isEmpty())
    Notify(error);
  else if (!group)
    SendOne(sender, recipient, name, message, 1);
  else
    SendGroup(sender, message);

  if (!rightPanel_) return;
  const QString senderR = SenderOf(fromR_);
  const QString messageR = MessageOf(memoR_);
  const QString recipientR = design_.recipientDigits ? PhoneDigits(toR_->text()) : toR_->text().trimmed();
  if (senderR.isEmpty())
    Notify(QStringLiteral("오류 : 오른쪽의 %1 전화번호가 공백이면 안됩니다").arg(senderWord));
  else if (xIsEmpty(memoR_->toPlainText()))
    Notify(QStringLiteral("오류 : 오른쪽의 보낼 메시지가 공백이면 안됩니다"));
  else if (recipientR.size() < 10)
    Notify(QStringLiteral("오류 : 오른쪽의 받을사람 전화번호가 올바르지 않습니다"));
  else if (const QString bad = xSmsUnmappableText(messageR, QStringLiteral("오른쪽의 메시지")); !bad.isEmpty())
    Notify(bad);
  else
    SendOne(senderR, recipientR, toR_->text(), messageR, 2);
}

bool SmsSendWindow::SendOne(const QString& sender, const QString& recipient, const QString& name,
                            const QString& text, int side) {
  SmsMessage m;
  m.sender = sender;
  m.recipient = recipient;
  m.name = name;
  m.text = text;
  m.title = Title();
  m.mms = Mms();
  if (pic_ && pic_->text().contains(QStringLiteral("(1)"))) m.picture = picturePath_;
  Reservation(&m.date, &m.time);
  m.side = side;
  SmsReply reply;
  if (!xWaitCall(this, QStringLiteral("문자메시지를 보내는 중입니다 (받는 사람 %1).").arg(m.recipient.trimmed()),
                 [&](WaitProgress&) { reply = provider_->SendOne(m); })) {
    // Not counted as sent; gone out, it may have been sent all the same.
    Notify(reply.unknown ? QStringLiteral("문자메시지 전송을 취소하였습니다. 요청은 이미 보냈으므로 전송되었는지 알 수 "
                                          "없습니다.\r다시 보내기 전에 [전송결과조회]에서 확인하세요.")
                         : QStringLiteral("문자메시지 전송을 취소하였습니다. 보내지 않았습니다."));
    return false;
  }
  if (rightPanel_ && side == 1) return reply.ok;
  Notify(reply.ok && reply.message.isEmpty()
             ? QStringLiteral("%1 전송을 완료하였습니다.").arg(m.mms ? QStringLiteral("MMS") : QStringLiteral("SMS"))
             : reply.message);
  if (closeAfter_->isChecked() && reply.ok)
    close();
  else
    ReadBalance();
  return reply.ok;
}

void SmsSendWindow::SendGroup(const QString& sender, const QString& text) {
  const bool skip = SkipDuplicates();
  const int wanted = skip ? block_.Count - block_.DupeCount - block_.ExcludedCount : block_.Count - block_.ExcludedCount;
  if (design_.balanceCheck && wanted > xToInt(count_->text().remove(QLatin1Char(',')))) {
    Notify(QStringLiteral("단체발송 %1건을 보내기에 잔액이 부족합니다\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다").arg(wanted));
    return;
  }
  QString date, time;
  Reservation(&date, &time);
  std::vector<SmsMessage> messages;
  std::vector<int> at;  // the recipient number of each message
  for (int i = 0; i < block_.Count; ++i) {
    const SmsRecipient& r = block_.Items[static_cast<size_t>(i)];
    if (r.Mark == QLatin1Char('x') || (skip && r.Mark == QLatin1Char('*'))) continue;
    SmsMessage m;
    m.sender = sender;
    m.recipient = design_.recipientDigits ? PhoneDigits(r.Phone) : r.Phone.trimmed();
    m.name = r.Name;
    m.text = recipientText_ ? recipientText_(r.Key, text) : text;
    if (design_.progress) m.text = xSmsPersonalText(m.text, r.Name, r.DateText);
    m.title = Title();
    m.mms = Mms();
    if (pic_ && pic_->text().contains(QStringLiteral("(1)"))) m.picture = picturePath_;
    m.date = date;
    m.time = time;
    m.sequence = static_cast<int>(messages.size()) + 1;
    messages.push_back(std::move(m));
    at.push_back(i + 1);
  }
  SmsGroupOutcome out;
  // The group goes off the window's thread; the wait window shows how far
  // it came and stops it between two messages (or within a request).
  const int total = block_.Count;
  const bool cancelled = !xWaitCall(this, QStringLiteral("단체발송 처리중입니다."), [&](WaitProgress& progress) {
    out = provider_->SendGroup(messages, [&](int n) {
      if (design_.progress) progress.say(QStringLiteral("%1 / %2").arg(at[static_cast<size_t>(n - 1)]).arg(total));
      return !progress.cancelled();
    });
  });
  if (cancelled) out.cancelled = true;
  if (out.attempted == 0 && !out.last.ok && !out.last.message.isEmpty() && !messages.empty()) {
    Notify(out.last.message);
    return;
  }
  QString summary = provider_->GroupSummary(out, wanted, skip, block_.DupeCount);
  if (summary.isEmpty()) summary = xSmsGroupSummary(Mms(), out.attempted, skip, block_.DupeCount, out.failures);
  if (!out.report.isEmpty()) summary += QStringLiteral("\r\r") + out.report;
  Notify(summary);
  ReadBalance();
}

// ---- Stored texts, picture, address book, exclusion -------------------------

void SmsSendWindow::LoadText(int side) {
  TFormSLSMSMessage picker(this);
  picker.RunDialog = RunDialog;
  if (Run(picker) != ModalResult::Ok) return;
  QString text = picker.ChosenText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  (side == 2 ? memoR_ : memo_)->setPlainText(text);
  if (side == 1 && head_ && design_.service == SmsService::SureM) {
    QString head = xSplitAtWidth(picker.ChosenText, 1, 90).head;
    head.remove(QLatin1Char('\r'));
    head.remove(QLatin1Char('\n'));
    head_->setText(head);
  }
}

void SmsSendWindow::SaveText(int side) {
  const QPlainTextEdit* memo = side == 2 ? memoR_ : memo_;
  if (xIsEmpty(memo->toPlainText())) {
    xMessage(QStringLiteral("메시지창에 내용이 비워있으므로 저장이 안됩니다."));
    return;
  }
  const QStringList lines = EditorLines(memo);
  const QString full = xSmsEditorText(lines);
  Dataset table;
  DbResult r = OpenSLSMSTable(dataFolder_.isEmpty() ? xDataPath() : dataFolder_, table, true, false);
  if (r.ok)
    r = SaveStoredText(table, true, {QStringLiteral("SMSGRP"), QStringLiteral("SMSMSG"), QStringLiteral("SMSMEM")},
                       {QString(), design_.storesPackedText ? xMemoToText(lines, 0) : xSmsText(full), full});
  if (!r.ok)
    xMessage(r.message);
  else if (side == 2)
    xMessage(QStringLiteral("저장이 완료되었습니다."));
}

void SmsSendWindow::ChoosePicture() {
  const QString file = AskPictureFile ? AskPictureFile()
                                      : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                     QStringLiteral("이미지파일 (*.JPG *.jpg *.jpeg *.JPEG)"));
  if (file.isEmpty()) {
    pages_->setCurrentIndex(0);
    pic_->setText(QStringLiteral("사진첨부"));
    picturePath_.clear();
    image_->clear();
    if (design_.pictureChoosesKind && sms_) sms_->setChecked(true);
    return;
  }
  QPixmap picture(file);
  if (picture.isNull()) {
    xMessage(QStringLiteral("%1 파일을 그림으로 읽을 수 없습니다.").arg(QDir::toNativeSeparators(file)));
    return;
  }
  picturePath_ = file;
  image_->setPixmap(picture.scaled(320, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  pages_->setCurrentIndex(1);
  pic_->setText(QStringLiteral("사진첨부(1)"));
  if (design_.pictureChoosesKind && mms_) mms_->setChecked(true);
}

void SmsSendWindow::ImportSheet() {
  TFormSLSMSExcel dialog(this);
  Run(dialog);
  if (!dialog.Loaded) return;  // the recipients stay as they were
  WaitCursor wait;
  block_ = xSmsSheetRecipients(dialog.Rows, block_);
  SetListFromBlock();
  to_->setText(xSmsGroupText(block_.Count));
}

void SmsSendWindow::ToggleExclusion() {
  if (!listFromBlock_) return;
  const int row = list_->currentIndex().row();
  if (!xToggleSmsExclusion(block_, row)) return;
  QString line = lines_->stringList().value(row);
  line[0] = block_.Items[static_cast<size_t>(row)].Mark;
  lines_->setData(lines_->index(row), line);
}
