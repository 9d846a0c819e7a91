/*
 * Builds two modal message windows, a notice with one button and a question with two, from shared
 * helpers for the window, symbol and label. Text enters through setMessageText(), which has
 * xMessageLayout() work out the form size, the label text and the button positions, and then
 * places the parts to match. The windows end through done(), with 1 for the notice and kYes or kNo
 * from the question's buttons. Both are centred again when shown.
 */
#include "library/ui/FormSLMessage.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "library/ui/MessageLayout.h"

namespace {

const QColor kBackground(0xFF, 0xFF, 0x80);
// The strip for the buttons, taken off the bottom of the height that the layout gives.
constexpr int kBottomHeight = 42;

void setUpWindow(QDialog* dialog) {
  dialog->setWindowTitle(QStringLiteral(" 확인"));
  // With CustomizeWindowHint the default title bar buttons are dropped, leaving the ones named
  // here. Changing flags hides a visible window, so this belongs in construction.
  dialog->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint);
  dialog->setModal(true);
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, kBackground);
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
}

QLabel* makeSymbol(QWidget* panel, QStyle::StandardPixmap which) {
  auto* symbol = new QLabel(panel);
  symbol->setPixmap(panel->style()->standardIcon(which).pixmap(32, 32));
  // The symbol ends at x = 38, inside both the 45 and the 60 pixel panels used below.
  symbol->setGeometry(6, 30, 32, 32);
  return symbol;
}

QLabel* makeLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("LabelMessage"));
  // Plain text keeps a message containing something like "<b>" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Without wrapping, lines break only where the layout's text has line breaks.
  label->setWordWrap(false);
  return label;
}

void centreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The available area leaves out taskbars. An area of 1920 x 1040 at the origin has its centre at
  // (959, 519), so a 400 x 200 window goes to (759, 419).
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

// Places panels and label for a form of the given size.
void placeParts(QDialog* dialog, QWidget* symbolPanel, int symbolWidth, QWidget* bottomPanel, QLabel* label,
                const MessageLayout& layout) {
  dialog->setFixedSize(layout.width, layout.height);
  // A height of 150 leaves 108 for the body, and the button strip starts there; a form lower than
  // the strip gets an empty body, not a negative one.
  const int bodyHeight = std::max(0, layout.height - kBottomHeight);
  symbolPanel->setGeometry(0, 0, symbolWidth, bodyHeight);
  bottomPanel->setGeometry(0, bodyHeight, layout.width, kBottomHeight);
  label->setGeometry(symbolWidth, 0, std::max(0, layout.width - symbolWidth), bodyHeight);
  label->setText(layout.labelText);
}

}  // namespace

TFormSLMessage::TFormSLMessage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLMessage"));
  setUpWindow(this);
  symbolPanel_ = new QWidget(this);
  makeSymbol(symbolPanel_, QStyle::SP_MessageBoxInformation);
  bottomPanel_ = new QWidget(this);
  ok_ = new QPushButton(QStringLiteral("     확인[Esc]"), bottomPanel_);
  ok_->setObjectName(QStringLiteral("AdvSmoothButtonOK"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  label_ = makeLabel(this);
  // Must come last, because it places the panels, button and label made above.
  setMessageText(QString());
}

void TFormSLMessage::setMessageText(const QString& text) {
  text_ = text;
  const MessageLayout layout = xMessageLayout(text, MessageKind::Notice);
  placeParts(this, symbolPanel_, 45, bottomPanel_, label_, layout);
  // The position is relative to the bottom panel, so the button moves with it when the height
  // changes.
  ok_->setGeometry(layout.okLeft, 10, 139, 24);
}

void TFormSLMessage::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Escape and return 0; clicking the button makes the result 1, as with
  // the mouse.
  if (event->key() == Qt::Key_Escape) {
    ok_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormSLMessage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centring waits until the window is shown, when its size already fits the current text.
  centreOnScreen(this);
}

TFormSLMessageYN::TFormSLMessageYN(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLMessageYN"));
  setUpWindow(this);
  symbolPanel_ = new QWidget(this);
  makeSymbol(symbolPanel_, QStyle::SP_MessageBoxQuestion);
  bottomPanel_ = new QWidget(this);
  yes_ = new QPushButton(QStringLiteral("    예 ( &Y )"), bottomPanel_);
  yes_->setObjectName(QStringLiteral("AdvSmoothButtonYes"));
  no_ = new QPushButton(QStringLiteral("   아니오( &N )"), bottomPanel_);
  no_->setObjectName(QStringLiteral("AdvSmoothButtonNo"));
  yes_->setDefault(true);
  connect(yes_, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(no_, &QPushButton::clicked, this, [this] { done(kNo); });
  label_ = makeLabel(this);
  setMessageText(QString());
}

void TFormSLMessageYN::setMessageText(const QString& text) {
  text_ = text;
  const MessageLayout layout = xMessageLayout(text, MessageKind::Question);
  placeParts(this, symbolPanel_, 60, bottomPanel_, label_, layout);
  yes_->setGeometry(layout.yesLeft, 5, 120, 27);
  no_->setGeometry(layout.noLeft, 5, 120, 27);
}

void TFormSLMessageYN::keyPressEvent(QKeyEvent* event) {
  // Y and N answer without Alt, with or without Shift. Other combinations go on to QDialog, as
  // does Escape, which rejects the dialog without clicking No.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier) {
    if (event->key() == Qt::Key_Y) {
      yes_->click();
      return;
    }
    if (event->key() == Qt::Key_N) {
      no_->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void TFormSLMessageYN::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  centreOnScreen(this);
}
