// GridTextPainter: draws a report's texts on its character grid.
//
// Each CP949 byte of a text takes one half-width cell of the font (the
// advance of "0" in a fixed-pitch font): a character starts at the left
// edge of its first cell and is fitted to its cells, so a Hangul syllable
// covers exactly two and a glyph from a fallback font of another width
// cannot shift the columns after it.
//
// What a font costs to measure is worked out once per font and device: its
// cell, its ascent, and per character its advance, its CP949 length and the
// face and glyph that draw it (the font's own face or the fallback face the
// text layout picks). The characters that fill their cells go out as
// positioned glyph runs, one per stretch of characters of one face, in the
// order of the text, so a PDF reader reads them back in that order; a
// character of another width is drawn stretched to its cells on its own.
// Underlined, struck-out and italic fonts are drawn a character at a time.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include <QHashFunctions>
#include <QString>

class QFont;
class QPainter;
class QPaintDevice;

class GridTextPainter {
 public:
  GridTextPainter();
  ~GridTextPainter();
  GridTextPainter(const GridTextPainter&) = delete;
  GridTextPainter& operator=(const GridTextPainter&) = delete;

  // Forgets every font worked out; the next draw measures for `device`.
  void setDevice(QPaintDevice* device);

  // Draws `text` with its top-left corner at (x, top); `fallbackCell` is the
  // cell width used when the font has no "0".
  void draw(QPainter& painter, double x, double top, const QString& text, const QFont& font, double fallbackCell);

 private:
  struct Face;
  Face& faceOf(const QFont& font, double fallbackCell);
  struct Glyph;
  Glyph glyphOf(Face& face, const QFont& font, char32_t code, const QString& ch);

  QPaintDevice* device_ = nullptr;
  std::unordered_map<QString, std::unique_ptr<Face>> faces_;
};
