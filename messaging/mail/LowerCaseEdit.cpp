#include "messaging/mail/LowerCaseEdit.h"

LowerCaseEdit::LowerCaseEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    QString lower = text;
    for (QChar& c : lower)
      if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = c.toLower();
    if (lower == text) return;
    const int at = cursorPosition();
    setText(lower);
    setCursorPosition(at);
  });
}
