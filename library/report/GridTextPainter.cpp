#include "library/report/GridTextPainter.h"

#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "library/text/Cp949.h"

struct GridTextPainter::Glyph {
  int bytes = 1;
  double scale = 0;  // stretch fitting the glyph to its cells; 0: nothing drawn
  int face = -1;     // index into the font's faces; -1: drawn as text
  quint32 index = 0;
};

struct GridTextPainter::Face {

  QFontMetricsF metrics;
  double cell = 0;
  double ascent = 0;
  bool runs = false;             // characters may go out as glyph runs
  std::vector<QRawFont> faces;   // the font's own face and the fallbacks met so far
  QHash<char32_t, Glyph> glyphs;

  Face(const QFont& font, QPaintDevice* device) : metrics(font, device) {}
};

GridTextPainter::GridTextPainter() = default;
GridTextPainter::~GridTextPainter() = default;

void GridTextPainter::setDevice(QPaintDevice* device) {
  device_ = device;
  faces_.clear();
}

GridTextPainter::Face& GridTextPainter::faceOf(const QFont& font, double fallbackCell) {
  const QString key = font.key();
  auto found = faces_.find(key);
  if (found != faces_.end()) return *found->second;
  auto face = std::make_unique<Face>(font, device_);
  face->cell = face->metrics.horizontalAdvance(QLatin1Char('0'));
  if (face->cell <= 0) face->cell = fallbackCell;
  face->ascent = face->metrics.ascent();
  // A glyph run carries no underline or strike-out of the font's own, and
  // italic may be slanted by the painter: those go out as text.
  face->runs = !font.underline() && !font.strikeOut() && !font.italic();
  Face& ref = *face;
  faces_.emplace(key, std::move(face));
  return ref;
}

namespace {

// The face and glyph the text layout draws `ch` with in `font`, as drawText
// would; false when it takes other than one glyph.
bool ShapeOne(const QString& ch, const QFont& font, QPaintDevice* device, QRawFont* raw, quint32* index) {
  QTextLayout layout(ch, font, device);
  layout.setCacheEnabled(false);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1) return false;
  const QList<quint32> glyphs = runs.front().glyphIndexes();
  if (glyphs.size() != 1 || glyphs.front() == 0) return false;
  *raw = runs.front().rawFont();
  *index = glyphs.front();
  return raw->isValid();
}

}  // namespace

// A glyph that fills its cells to within a hundredth of a dot is drawn as
// it is, any other stretched to them.
GridTextPainter::Glyph GridTextPainter::glyphOf(Face& face, const QFont& font, char32_t code,
                                                      const QString& ch) {
  Glyph g;
  g.bytes = int(Cp949::ByteLength(ch));
  if (code <= u' ') return g;
  const double advance = face.metrics.horizontalAdvance(ch);
  const double width = g.bytes * face.cell;
  if (std::abs(advance - width) < 0.01) {
    g.scale = 1;
  } else if (advance > 0) {
    g.scale = width / advance;
  }
  QRawFont raw;
  if (g.scale > 0 && face.runs && ShapeOne(ch, font, device_, &raw, &g.index)) {
    std::size_t n = 0;
    while (n < face.faces.size() && !(face.faces[n] == raw)) ++n;
    if (n == face.faces.size()) face.faces.push_back(raw);
    g.face = int(n);
  }
  return g;
}

void GridTextPainter::draw(QPainter& painter, double x, double top, const QString& text, const QFont& font,
                           double fallbackCell) {
  if (text.isEmpty()) return;
  Face& face = faceOf(font, fallbackCell);
  const double cell = face.cell;
  const double baseline = top + face.ascent;

  // The glyphs of the current stretch of one face and one stretch factor.
  int runFace = -1;
  double runScale = 1;
  QList<quint32> indexes;
  QList<QPointF> positions;
  const auto flush = [&] {
    if (indexes.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(face.faces[runFace]);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    if (runScale == 1) {
      painter.drawGlyphRun(QPointF(0, 0), run);
    } else {
      painter.save();
      painter.scale(runScale, 1.0);
      painter.drawGlyphRun(QPointF(0, 0), run);
      painter.restore();
    }
    indexes.clear();
    positions.clear();
  };
  bool fontSet = false;

  qsizetype column = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype start = i;
    char32_t code = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    auto it = face.glyphs.find(code);
    if (it == face.glyphs.end()) it = face.glyphs.insert(code, glyphOf(face, font, code, text.mid(start, i - start + 1)));
    const Glyph g = *it;
    if (g.scale > 0) {
      const double left = x + column * cell;
      if (g.face >= 0) {
        if (g.face != runFace || g.scale != runScale) {
          flush();
          runFace = g.face;
          runScale = g.scale;
        }
        indexes.append(g.index);
        positions.append(QPointF(left / g.scale, baseline));
      } else {
        flush();
        if (!fontSet) {
          painter.setFont(font);
          fontSet = true;
        }
        const QString ch = text.mid(start, i - start + 1);
        if (g.scale == 1) {
          painter.drawText(QPointF(left, baseline), ch);
        } else {
          painter.save();
          painter.translate(left, baseline);
          painter.scale(g.scale, 1.0);
          painter.drawText(QPointF(0, 0), ch);
          painter.restore();
        }
      }
    }
    column += g.bytes;
  }
  flush();
}
