// What a printed PDF holds, as poppler's pdftotext reads it: the lines of
// its text laid out, and the words of its first page with their boxes, so
// that tests check positions on paper. Without pdftotext both come back
// empty (tests skip then).
#pragma once

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// The text of a PDF as "pdftotext -layout" lays it out, one string per
// line; empty when pdftotext is not installed.
inline QStringList PdfLayoutText(const QString& pdf) {
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty()) return {};
  QProcess p;
  p.start(tool, {"-layout", "-enc", "UTF-8", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n');
}

// One word of a PDF page with its box in points (origin top left).
struct PdfWord {
  QString text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of the first page as "pdftotext -bbox" finds them.
inline QList<PdfWord> PdfWords(const QString& pdf) {
  QList<PdfWord> words;
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty()) return words;
  QProcess p;
  p.start(tool, {"-bbox", "-f", "1", "-l", "1", "-enc", "UTF-8", pdf, "-"});
  p.waitForFinished(30000);
  QXmlStreamReader xml(p.readAllStandardOutput());
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word")) continue;
    PdfWord w;
    const QXmlStreamAttributes a = xml.attributes();
    w.xMin = a.value("xMin").toDouble();
    w.yMin = a.value("yMin").toDouble();
    w.xMax = a.value("xMax").toDouble();
    w.yMax = a.value("yMax").toDouble();
    w.text = xml.readElementText();
    words.append(w);
  }
  return words;
}

// The first word with this text (a default word when absent).
inline PdfWord FindWord(const QList<PdfWord>& words, const QString& text, int nth = 0) {
  for (const PdfWord& w : words)
    if (w.text == text && nth-- == 0) return w;
  return {};
}

// Printer dots of the PDF writer (600 per inch, 6 mm margins) as points of
// the PDF page.
inline double DotsToPagePoints(double dots) { return dots / 600.0 * 72.0 + 6.0 / 25.4 * 72.0; }
