#include "callerid/TFormSLCallerYN.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "library/ui/WindowState.h"

TFormSLCallerYN::TFormSLCallerYN(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormSLCallerYN"));
  setWindowTitle(QStringLiteral(" 자동닫기-확인"));
  setModal(false);
  resize(520, 300);
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoCID2"));
  memo_->setReadOnly(true);
  layout->addWidget(memo_);
  yes_ = new QPushButton(QStringLiteral("    작업중이던 창들을 닫고 전화가 걸려온 고객정보로 이동합니다. ( &Y )"), this);
  yes_->setObjectName(QStringLiteral("AdvSmoothButtonYes"));
  no_ = new QPushButton(QStringLiteral("  아니오( &N )"), this);
  no_->setObjectName(QStringLiteral("AdvSmoothButtonNo"));
  layout->addWidget(yes_);
  layout->addWidget(no_);
  connect(yes_, &QPushButton::clicked, this, &TFormSLCallerYN::AdvSmoothButtonYesClick);
  connect(no_, &QPushButton::clicked, this, &TFormSLCallerYN::AdvSmoothButtonNoClick);
}

void TFormSLCallerYN::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const int color = xReadColor();
  if (color >= 0) {
    QPalette p = palette();
    p.setColor(QPalette::Window, xColorFromInt(color));
    setPalette(p);
  }
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFormSLCallerYN::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Y) return AdvSmoothButtonYesClick();
  if (event->key() == Qt::Key_N) return AdvSmoothButtonNoClick();
  QDialog::keyPressEvent(event);
}

void TFormSLCallerYN::AdvSmoothButtonYesClick() {
  // Modal windows first (a message box over a dialog, then the dialog).
  for (int guard = 0; guard < 50; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == this) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    if (QApplication::activeModalWidget() == modal) modal->hide();
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == this || !w->isVisible() || w->isModal()) continue;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog) continue;
    const QString name = w->objectName().trimmed().toUpper();
    if (name.isEmpty() || name.startsWith(QLatin1String("FORMMAIN")) || name == QLatin1String("FORMSLCALLERMAIN") ||
        name == QLatin1String("FORMSLCALLERYN"))
      continue;
    w->close();
  }
  if (OnShowRecord)
    OnShowRecord(QString(), QString(), CallerNo.trimmed().rightJustified(10, QLatin1Char(' ')), CallerKind, LineLabel,
                 CallSerial);
  hide();
}

void TFormSLCallerYN::AdvSmoothButtonNoClick() { hide(); }
