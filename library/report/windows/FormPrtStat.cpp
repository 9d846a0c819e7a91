#include "library/report/windows/FormPrtStat.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "library/report/ReportEnv.h"
#include "library/ui/UiFonts.h"

TFormPrtStat::TFormPrtStat(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormPrtStat"));
  setWindowTitle(QStringLiteral(" 인쇄중"));
  setFont(UiFonts::Fixed(10));
  auto* root = new QVBoxLayout(this);
  title_ = new QGroupBox(this);
  title_->setObjectName(QStringLiteral("GroupBoxTitle"));
  auto* inner = new QVBoxLayout(title_);
  status_ = new QLineEdit(QStringLiteral("현재 인쇄중인 페이지 : 1"), title_);
  status_->setObjectName(QStringLiteral("EditStatus"));
  status_->setEnabled(false);
  status_->setMinimumWidth(300);
  inner->addWidget(status_);
  root->addWidget(title_);
  cancel_ = new QPushButton(QStringLiteral("인쇄취소[F12]"), this);
  cancel_->setObjectName(QStringLiteral("ButtonCancel"));
  root->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, &TFormPrtStat::Cancel);
  ReportEnv::KeepWindowState(this, QString(), 0, 0);
}

void TFormPrtStat::SetJobTitle(const QString& title) { title_->setTitle(title); }

void TFormPrtStat::SetStatus(const QString& text) {
  ReportEnv::ProcessEvents();
  status_->setText(text);
}

QString TFormPrtStat::Status() const { return status_->text(); }

void TFormPrtStat::ShowCentred() {
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  show();
}

void TFormPrtStat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    cancel_->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormPrtStat::Cancel() {
  status_->setText(QStringLiteral("인쇄가 취소되었습니다."));
  Cancelled = true;
  hide();
}
