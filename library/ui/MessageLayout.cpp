#include "library/ui/MessageLayout.h"

#include <algorithm>

#include "library/text/Cp949.h"

namespace {

QStringList splitLines(const QString& text) {
  QStringList lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(current);
      current.clear();
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    } else {
      current.append(c);
    }
  }
  lines.append(current);
  return lines;
}

int halfRoundedToEven(int value) {
  int half = value / 2;
  if (value % 2 != 0 && half % 2 != 0) ++half;
  return half;
}

}  // namespace

MessageLayout xMessageLayout(const QString& text, MessageKind kind) {
  MessageLayout layout;
  layout.lines = splitLines(text);
  for (const QString& line : layout.lines)
    layout.longestBytes = std::max(layout.longestBytes, static_cast<int>(Cp949::ByteLength(line)));
  layout.height = static_cast<int>(layout.lines.size()) * 12 + 120;
  layout.width = layout.longestBytes * 5 + (kind == MessageKind::Notice ? 290 : 340);
  const int h = halfRoundedToEven(layout.longestBytes * 5);
  layout.okLeft = h + 90;
  layout.yesLeft = h + 32;
  layout.noLeft = layout.yesLeft + 128;
  layout.labelText = QStringLiteral("\n\n") + layout.lines.join(QLatin1Char('\n'));
  return layout;
}
