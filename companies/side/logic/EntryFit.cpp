/*
 * Checks a typed text first for characters CP949 lacks, then for its byte width, and stops at the
 * first misfit with a sentence for the user.
 */
#include "companies/side/logic/EntryFit.h"

#include "library/text/Cp949.h"

namespace Companies {

QString FitMessage(const QString& caption, const QString& text, int width) {
  const qsizetype bad = Cp949::Unmappable(text);
  if (bad >= 0) {
    const QString ch = text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1);
    return QStringLiteral("%1에 입력한 글자 '%2'은(는) 저장할 수 없는 문자입니다.\r다른 글자로 바꾸어 입력하십시오.")
        .arg(caption.trimmed(), ch);
  }
  // Trailing blanks do not count: "가나  " is 6 bytes as typed but 4 after the cut, so it fits a
  // width of 4.
  QString trimmed = text;
  while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' ')) trimmed.chop(1);
  const qsizetype bytes = Cp949::ByteLength(trimmed);
  if (bytes > width)
    return QStringLiteral("%1은(는) %2바이트(한글 %3자)까지 입력할 수 있습니다.\r지금 %4바이트입니다. 줄여서 입력하십시오.")
        .arg(caption.trimmed())
        .arg(width)
        .arg(width / 2)
        .arg(bytes);
  return QString();
}

FitProblem FirstMisfit(std::initializer_list<FitRow> rows) {
  for (const FitRow& row : rows) {
    const QString message = FitMessage(row.caption, row.text, row.width);
    // Rows need a non-empty field name, because FitProblem tests true by its field, not by its
    // message.
    if (!message.isEmpty()) return FitProblem{row.field, message};
  }
  return {};
}

}  // namespace Companies
