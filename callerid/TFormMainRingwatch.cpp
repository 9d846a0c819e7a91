#include "callerid/TFormMainRingwatch.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"

TFormMainRingwatch* FormMainRingwatch = nullptr;

TFormMainRingwatch::TFormMainRingwatch(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormMainRingwatch"));
  setWindowTitle(QStringLiteral("발신자표시(CID)"));
  auto* layout = new QVBoxLayout(this);
  notice_ = new QLabel(NotAvailableText(), this);
  notice_->setObjectName(QStringLiteral("LabelNotice"));
  // The notice keeps its own line breaks: a wrapped label would be sized
  // for one width and shown at another, its lines running into each other.
  notice_->setFont(UiFonts::Fixed(10));
  layout->addWidget(notice_);
  close_ = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  close_->setObjectName(QStringLiteral("ButtonClose"));
  layout->addWidget(close_, 0, Qt::AlignRight);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  xBindKey(this, QKeySequence(Qt::Key_Escape), close_);
  if (!FormMainRingwatch) FormMainRingwatch = this;
}

TFormMainRingwatch::~TFormMainRingwatch() {
  if (FormMainRingwatch == this) FormMainRingwatch = nullptr;
}

QString TFormMainRingwatch::NotAvailableText() {
  return QStringLiteral(
      "이 버전의 발신자표시(Ringwatch)는 전화 수신을 감지하지 않습니다.\n"
      "발신자정보 표시 기능은 다음 버전에서 제공됩니다.");
}

void TFormMainRingwatch::BringForward() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void TFormMainRingwatch::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.right() - frameGeometry().width() + 1, area.top() + 30);
  }
}
