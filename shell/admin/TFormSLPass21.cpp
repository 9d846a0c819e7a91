#include "shell/admin/TFormSLPass21.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

// Name parts of the flag labels, in table order (UserAdd ... UserEna).
const char* const kFlagKinds[8] = {"Add", "Rep", "Del", "Prt", "Cos", "CMS", "Sup", "Ena"};

// Column titles: two lines each.
const char* const kTitles[12][2] = {
    {"", "No"},          {"사 용 자 명", "(User Name)"}, {"아 이 디", "(User ID)"}, {"패 스 워 드", "(User Password)"},
    {"입력", "권한"},    {"수정", "권한"},               {"삭제", "권한"},          {"보고서", "출  력"},
    {"금 전", "관 리"},  {"자 동", "이 체"},             {"관리자", "기  능"},      {"사용", "중지"},
};

const QString kFlagPrefix = QStringLiteral("StaticText");
constexpr int kRowHeight = 21;

// A flag of one row; a click hands it to the window.
class FlagLabel : public QLabel {
 public:
  FlagLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick_(std::move(onClick)) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumWidth(48);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (onClick_) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

TFormSLPass21::TFormSLPass21(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLPass21"));
  setWindowTitle(QStringLiteral(" 로그인 - 사용자 등록(ID/Password)"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  BuildUi();
  WindowStateKeeper::Install(this, QString(), 0, 0);
}

TFormSLPass21::~TFormSLPass21() = default;

QString TFormSLPass21::ControlName(const QString& kind, int row) {
  return kind + QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
}

void TFormSLPass21::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBoxUsers"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(BuildRows());
  scroll->viewport()->setAutoFillBackground(false);
  scroll->widget()->setAutoFillBackground(false);
  layout->addWidget(scroll, 1);

  passNoUse_ = new QCheckBox(
      QStringLiteral("1. 로그인 기능을 사용하지 않습니다 ( 위에서 설정한 권한기능이 무시됩니다 )"), this);
  passNoUse_->setObjectName(QStringLiteral("CheckBoxPassNoUse"));
  seekLog_ = new QCheckBox(
      QStringLiteral("2. 고객검색을 하면 로그파일을 기록합니다  ( 시스템점검의 작업이력에서 조회 )"), this);
  seekLog_->setObjectName(QStringLiteral("CheckBoxSeekLogOk"));
  layout->addWidget(passNoUse_);
  layout->addWidget(seekLog_);
  for (const QString& note :
       {QStringLiteral("아이디와 패스워드는 알파벳과 숫자만 가능하며 한글은 지원되지않으며 대소문자를 구분하지 않습니다."),
        QStringLiteral("전산관리자 아이디와 패스워드를 생략하면 로그인기능이 정상적으로 동작하지 않습니다.")}) {
    auto* label = new QLabel(note, this);
    label->setStyleSheet(QStringLiteral("color: #000080;"));
    layout->addWidget(label);
  }

  ok_ = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok_->setObjectName(QStringLiteral("ButtonOk"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  for (QPushButton* b : {ok_, cancel}) b->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &TFormSLPass21::Save);
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // All 30 rows where the screen is tall enough; otherwise they scroll.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int available = screen ? screen->availableGeometry().height() - 40 : 768;
  resize(860, qMin(880, available));
}

QWidget* TFormSLPass21::BuildRows() {
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(1);
  for (int c = 0; c < 12; ++c) {
    auto* title = new QLabel(QString::fromUtf8(kTitles[c][0]) + QLatin1Char('\n') + QString::fromUtf8(kTitles[c][1]),
                             panel);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, c);
  }
  for (int row = 1; row <= Users::kRows; ++row) {
    auto* number = new QLabel(QString::number(row), panel);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(number, row, 0);

    auto* name = new TxEdit(panel);
    name->setObjectName(ControlName(QStringLiteral("xEditUserName"), row));
    name->setMaxLength(10);
    auto* id = new TxEdit(panel);
    id->setObjectName(ControlName(QStringLiteral("xEditUserID"), row));
    auto* pass = new TxEdit(panel);
    pass->setObjectName(ControlName(QStringLiteral("xEditUserPass"), row));
    pass->setEchoMode(QLineEdit::Password);  // nobody reads a password over the administrator's shoulder
    for (TxEdit* e : {id, pass}) {
      e->setMaxLength(14);
      e->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    }
    for (TxEdit* e : {name, id, pass}) {
      e->setKeyEnter(true);
      e->setFixedHeight(kRowHeight);
    }
    if (row == 1) name->setReadOnly(true);
    grid->addWidget(name, row, 1);
    grid->addWidget(id, row, 2);
    grid->addWidget(pass, row, 3);

    for (int f = 0; f < 8; ++f) {
      auto* flag = new FlagLabel(panel, [this, row, f] { ToggleFlag(row, f); });
      flag->setObjectName(ControlName(kFlagPrefix + QLatin1String(kFlagKinds[f]), row));
      flag->setFixedHeight(kRowHeight);
      if (row > 1) flag->setCursor(Qt::PointingHandCursor);
      grid->addWidget(flag, row, 4 + f);
    }
  }
  grid->setRowStretch(Users::kRows + 1, 1);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 2);
  grid->setColumnStretch(3, 2);
  return panel;
}

void TFormSLPass21::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (triedLoad_) return;
  const DbResult r = LoadData();
  if (!r) {
    xMessage(r.message);
    QTimer::singleShot(0, this, [this] { done(2); });
  }
}

DbResult TFormSLPass21::LoadData() {
  triedLoad_ = true;
  ok_->setEnabled(xIsAdmin());
  const UserSwitches switches = ReadUserSwitches();
  passNoUse_->setChecked(switches.passNoUse);
  seekLog_->setChecked(switches.seekLogOk);

  table_ = std::make_unique<Dataset>();
  DbResult r = OpenSLPASS21Table(xDataPath(), *table_, false, false);
  if (!r) {
    table_.reset();
    return r;
  }
  UserRows rows;
  r = LoadUsers(*table_, &rows);
  if (!r) {
    table_.reset();
    return r;
  }
  ShowRows(rows);
  loaded_ = rows;
  return DbResult::Ok();
}

void TFormSLPass21::ShowRows(const UserRows& rows) {
  for (int row = 1; row <= Users::kRows; ++row) {
    const tUserRec& u = rows[row - 1];
    findChild<TxEdit*>(ControlName(QStringLiteral("xEditUserName"), row))->setText(u.UserName);
    findChild<TxEdit*>(ControlName(QStringLiteral("xEditUserID"), row))->setText(u.UserID);
    findChild<TxEdit*>(ControlName(QStringLiteral("xEditUserPass"), row))->setText(u.UserPass);
    const auto flags = u.flags();
    for (int f = 0; f < 8; ++f)
      SetFlag(findChild<QLabel*>(ControlName(kFlagPrefix + QLatin1String(kFlagKinds[f]), row)), *flags[f]);
  }
}

void TFormSLPass21::SetFlag(QLabel* label, const QString& value) {
  label->setText(value);
  const bool on = value == Users::kAllowed || value == Users::kEnabled;
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, on ? Qt::blue : Qt::red);
  label->setPalette(p);
}

void TFormSLPass21::ToggleFlag(int row, int flagIndex) {
  if (row < 2 || row > Users::kRows || flagIndex < 0 || flagIndex > 7) return;
  auto* label = findChild<QLabel*>(ControlName(kFlagPrefix + QLatin1String(kFlagKinds[flagIndex]), row));
  if (label) SetFlag(label, ToggleUserFlag(flagIndex, label->text()));
}

UserRows TFormSLPass21::CollectRows() const {
  UserRows rows;
  for (int row = 1; row <= Users::kRows; ++row) {
    tUserRec& u = rows[row - 1];
    u.UserName = findChild<TxEdit*>(ControlName(QStringLiteral("xEditUserName"), row))->text();
    u.UserID = findChild<TxEdit*>(ControlName(QStringLiteral("xEditUserID"), row))->text();
    u.UserPass = findChild<TxEdit*>(ControlName(QStringLiteral("xEditUserPass"), row))->text();
    const auto flags = u.flags();
    for (int f = 0; f < 8; ++f)
      *flags[f] = findChild<QLabel*>(ControlName(kFlagPrefix + QLatin1String(kFlagKinds[f]), row))->text();
  }
  return rows;
}

bool TFormSLPass21::Save() {
  if (!ok_->isEnabled()) return false;
  if (!Loaded()) {
    xMessage(QStringLiteral("사용자 자료(SLPASS21.DBF)가 열려 있지 않아 저장할 수 없습니다."));
    return false;
  }
  const DbResult r = SaveUsers(*table_, CollectRows(), &loaded_, xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    return false;
  }
  UserSwitches switches;
  switches.passNoUse = passNoUse_->isChecked();
  switches.seekLogOk = seekLog_->isChecked();
  QString error;
  if (!WriteUserSwitches(switches, &error)) {
    xMessage(error);
    return false;
  }
  done(1);
  return true;
}

void TFormSLPass21::done(int result) {
  if (table_) {
    table_->close();
    table_.reset();
  }
  QDialog::done(result);
}

void TFormSLPass21::reject() { done(2); }
