#include "library/report/PrintRecording.h"

#include <QMap>

#include "library/report/StyleRuns.h"
#include "library/text/Cp949.h"

namespace {

PrintRecording*& Active() {
  static PrintRecording* active = nullptr;
  return active;
}

}  // namespace

PrintRecording::PrintRecording() : outer_(Active()) {
  Active() = this;
  TxPrtOn::SetRecorderForTesting([this](const PlacedText& placed) { texts_.append(placed); });
}

PrintRecording::~PrintRecording() {
  Active() = outer_;
  if (outer_) {
    PrintRecording* outer = outer_;
    TxPrtOn::SetRecorderForTesting([outer](const PlacedText& placed) { outer->texts_.append(placed); });
  } else {
    TxPrtOn::SetRecorderForTesting({});
  }
}

QList<PrintRecording::PlacedText> PrintRecording::onPage(int page) const {
  QList<PlacedText> found;
  for (const PlacedText& t : texts_)
    if (t.page == page) found.append(t);
  return found;
}

const PrintRecording::PlacedText* PrintRecording::find(const QString& part) const {
  for (const PlacedText& t : texts_)
    if (t.text.contains(part)) return &t;
  return nullptr;
}

QString PrintRecording::cells(int page, int row, int column, int count) const {
  // The grid row as cells: the character that starts in a cell, and the
  // cells a wide character covers after its first one.
  QMap<int, QString> starts;
  for (const PlacedText& t : texts_) {
    if (t.page != page || t.row < 0 || t.row != row || t.down != 0 || t.right != 0) continue;
    const QString text = StripStyleRuns(t.text);
    int cell = t.column;
    for (qsizetype i = 0; i < text.size(); ++i) {
      QString ch = text.at(i);
      if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ch += text.at(++i);
      const int width = int(Cp949::ByteLength(ch));
      for (int c = cell; c < cell + width; ++c) starts.remove(c);
      // A wide character covers the start of a character before it.
      auto before = starts.lowerBound(cell);
      if (before != starts.begin()) {
        --before;
        if (before.key() + int(Cp949::ByteLength(before.value())) > cell) starts.erase(before);
      }
      starts.insert(cell, ch);
      cell += width;
    }
  }
  QString shown;
  int cell = column;
  while (cell < column + count) {
    const auto hit = starts.constFind(cell);
    if (hit == starts.constEnd()) {
      shown += QLatin1Char(' ');
      ++cell;
    } else {
      shown += *hit;
      cell += int(Cp949::ByteLength(*hit));
    }
  }
  return shown;
}
