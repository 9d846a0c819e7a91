#include "library/report/StyleRuns.h"

namespace {

const QString kEnd = QStringLiteral("#L");

QString Code(QChar kind) { return QStringLiteral("#") + kind; }

// The size after an opener at `at`: points, 12 for "OC"; -1 when invalid.
int SizeAfter(const QString& text, qsizetype at, bool* ocr) {
  *ocr = false;
  if (at + 4 > text.size()) return -1;
  const QChar a = text.at(at + 2);
  const QChar b = text.at(at + 3);
  if (a == u'O' && b == u'C') {
    *ocr = true;
    return 12;
  }
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
  const int size = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
  return size < 90 ? size : -1;
}

// Where the run of `kind` in `text` opens and ends; false when the text
// holds no such run.
bool FindRun(const QString& text, QChar kind, qsizetype* open, qsizetype* end, int* size, bool* ocr) {
  *open = text.indexOf(Code(kind));
  if (*open < 0) return false;
  *size = SizeAfter(text, *open, ocr);
  if (*size < 0) return false;
  *end = text.indexOf(kEnd, *open + 4);
  return *end >= 0;
}

}  // namespace

QChar StyleRunKind(const QString& text) {
  if (text.contains(QStringLiteral("#W"))) return u'W';
  if (!text.contains(kEnd)) return QChar();
  for (QChar kind : {u'F', u'B', u'U', u'J'}) {
    if (text.contains(Code(kind)) && !text.contains(QStringLiteral("PRT") + Code(kind))) return kind;
  }
  return QChar();
}

bool HasStyleRun(const QString& text) {
  const QChar kind = StyleRunKind(text);
  if (kind.isNull()) return false;
  if (!text.contains(kEnd) || text.contains(QStringLiteral("PRT") + Code(kind))) return false;
  qsizetype open, end;
  int size;
  bool ocr;
  return FindRun(text, kind, &open, &end, &size, &ocr);
}

QString StripStyleRuns(const QString& text) {
  QString out;
  QString rest = text;
  while (HasStyleRun(rest)) {
    qsizetype open, end;
    int size;
    bool ocr;
    FindRun(rest, StyleRunKind(rest), &open, &end, &size, &ocr);
    out += rest.left(open) + QStringLiteral("    ") + rest.mid(open + 4, end - open - 4);
    rest = QStringLiteral("  ") + rest.mid(end + 2);
  }
  return out + rest;
}

QList<StyledPiece> SplitStyleRuns(const QString& text) {
  QList<StyledPiece> pieces;
  QString rest = text;
  while (HasStyleRun(rest)) {
    const QChar kind = StyleRunKind(rest);
    qsizetype open, end;
    StyledPiece run;
    FindRun(rest, kind, &open, &end, &run.pointSize, &run.ocr);
    if (open > 0) pieces.append({rest.left(open), QChar()});
    run.kind = kind;
    run.text = rest.mid(open + 4, end - open - 4);
    pieces.append(run);
    rest = rest.mid(end + 2);
  }
  if (!rest.isEmpty() || pieces.isEmpty()) pieces.append({rest, QChar()});
  return pieces;
}
