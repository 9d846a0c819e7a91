/*
 * Builds and runs a small About dialog. The constructor creates the labels, but the description,
 * name and version stay empty until showEvent copies them from the public text members, so a
 * caller sets those before showing the window. The link is a plain label whose mouse events pass
 * through eventFilter, which recolours it or opens the home page. The ways of closing it end in
 * done(1).
 */
#include "apps/orvane/mainwindow/FormLogoVer.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "library/files/OutsidePrograms.h"
#include "library/ui/Message.h"

namespace {

// A pointSize of 0 keeps the label's default size. The label belongs to parent, which deletes it.
QLabel* Line(QWidget* parent, const char* name, int pointSize = 0, bool bold = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  if (pointSize > 0) font.setPointSize(pointSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

TFormLogoVer::TFormLogoVer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormLogoVer"));
  setWindowTitle(QStringLiteral(" 제작자정보"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent would
  // not run on plain hovering.
  setMouseTracking(true);

  desc_ = Line(this, "LabelDesc", 10);
  program_ = Line(this, "LabelProgram", 15, true);
  version_ = Line(this, "LabelVersion", 10);
  QLabel* maker = Line(this, "LabelMaker", 10);
  maker->setText(QStringLiteral("제작 및 기술지원: 보르닉 고객지원실"));
  QLabel* phone = Line(this, "LabelPhone", 10);
  phone->setText(QStringLiteral("☏9999-0000"));
  link_ = Line(this, "LabelLink", 10);
  link_->setCursor(Qt::PointingHandCursor);
  link_->setMouseTracking(true);
  // QLabel has no clicked signal, so the dialog watches the label's events itself.
  link_->installEventFilter(this);
  setLinkColor(Qt::blue);

  auto* ok = new QPushButton(QStringLiteral("    확인 [Esc]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOk"));
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 14);
  layout->setSpacing(8);
  for (QLabel* l : {desc_, program_, version_, maker, phone, link_}) layout->addWidget(l);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addSpacing(6);
  layout->addLayout(buttons);
}

// The address and the visible link text both come from xSupportWebAddress, so they stay in step.
QString TFormLogoVer::HomePageAddress() { return QStringLiteral("http://") + xSupportWebAddress(); }

void TFormLogoVer::OpenHomePage() { xLauncher()->openUrl(QUrl(HomePageAddress())); }

// Runs on each show, so texts changed since the last one appear. The size is adjusted after the
// labels are filled, because their lengths decide it.
void TFormLogoVer::showEvent(QShowEvent* event) {
  desc_->setText(DescText);
  program_->setText(ProgramText);
  version_->setText(VersionText);
  link_->setText(QStringLiteral("▶ 고객지원실 홈페이지(%1)에서 사용안내와 기술지원을 받으실 수 있습니다.")
                     .arg(xSupportWebAddress()));
  adjustSize();
  QDialog::showEvent(event);
}

void TFormLogoVer::setLinkColor(const QColor& color) {
  // palette() gives a copy, which has to be set back to take effect.
  QPalette palette = link_->palette();
  palette.setColor(QPalette::WindowText, color);
  link_->setPalette(palette);
}

bool TFormLogoVer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) setLinkColor(Qt::red);
    else if (event->type() == QEvent::Leave) setLinkColor(Qt::blue);
    else if (event->type() == QEvent::MouseButtonRelease) OpenHomePage();
  }
  // Passes the event on, so the label still receives it after the handling above.
  return QDialog::eventFilter(watched, event);
}

void TFormLogoVer::mouseMoveEvent(QMouseEvent* event) {
  setLinkColor(Qt::blue);
  QDialog::mouseMoveEvent(event);
}

void TFormLogoVer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    done(1);
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog calls this for the window's close button; going through done(1) gives the same result as
// the OK button, not the usual 0.
void TFormLogoVer::reject() { done(1); }
