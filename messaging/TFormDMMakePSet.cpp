#include "messaging/TFormDMMakePSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormDMMakePSet::TFormDMMakePSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormDMMakePSet"));
  setWindowTitle(QStringLiteral(" 보고서 환경설정"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(QStringLiteral(" 출력양식 "), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* column = new QVBoxLayout(group);
  column->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요."), group));
  long_ = new QRadioButton(
      QStringLiteral("1.고객정보,고객분류,성,연령,참고사항,생일,전화번호,휴대폰번호,고객주소   ( SLPRT#04 )"), group);
  long_->setObjectName(QStringLiteral("RadioButton1"));
  short_ = new QRadioButton(
      QStringLiteral("2.고객정보,성,참고사항,연령,생일,전화번호                                ( SLPRT#05 )"), group);
  short_->setObjectName(QStringLiteral("RadioButton2"));
  column->addWidget(long_);
  column->addWidget(short_);
  titleOk_ = new QCheckBox(QStringLiteral("2. 보고서 제목을 다음과 같이 변경합니다."), group);
  titleOk_->setObjectName(QStringLiteral("CheckBoxTitle"));
  title_ = new QLineEdit(group);
  title_->setObjectName(QStringLiteral("EditTitle"));
  noScope_ = new QCheckBox(QStringLiteral("3. 보고서 제목에 범위설정기간을 명시하지 않습니다."), group);
  noScope_->setObjectName(QStringLiteral("CheckBoxScope"));
  noLine_ = new QCheckBox(QStringLiteral("4. 자료사이의 경계선을 사용하지 않습니다."), group);
  noLine_->setObjectName(QStringLiteral("CheckBoxLine"));
  column->addWidget(titleOk_);
  column->addWidget(title_);
  column->addWidget(noScope_);
  column->addWidget(noLine_);

  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("작업진행[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("인쇄취소[Esc]"));
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  connect(ok, &QPushButton::clicked, this, &TFormDMMakePSet::Confirm);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(group);
  outer->addLayout(buttons);
  WindowStateKeeper::Install(this, QStringLiteral("DMMakePSet"), 300, 450);
}

void TFormDMMakePSet::showEvent(QShowEvent* event) {
  Options = AnniversaryReports::ReadOptions(DefaultTitle);
  title_->setText(Options.title);
  titleOk_->setChecked(Options.customTitle);
  noScope_->setChecked(Options.noScope);
  noLine_->setChecked(Options.noLine);
  (Options.form == QLatin1String("1") ? long_ : short_)->setChecked(true);
  ModalDialog::showEvent(event);
}

void TFormDMMakePSet::Confirm() {
  Options.form = long_->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
  Options.customTitle = titleOk_->isChecked();
  Options.title = title_->text();
  Options.noScope = noScope_->isChecked();
  Options.noLine = noLine_->isChecked();
  ReportName = Options.reportName();
  QString error;
  if (!AnniversaryReports::WriteOptions(Options, &error)) xMessage(error);
  done(ModalResult::Ok);
}
