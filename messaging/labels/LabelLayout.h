// Mailing labels, band strips, envelopes and postcards laid out on paper,
// without any widget: the 22 paper types with their settings, the page
// geometry in printer dots and millimetres, the label of one record, and a
// sheet of labels turned into texts placed in printer dots, each in its
// own font. The label window prints those texts; tests read them directly.
//
// Geometry. A label is the printable page divided evenly by the paper's
// columns and rows, moved by the paper's millimetre adjustments; a whole
// number of millimetres m is v(m) = Trunc(m x H / Hmm) dots down and
// h(m) = Trunc(m x W / Wmm) dots across.
//
// Font heights are in printer dots: a size of n points is n x dpi / 72
// dots (rounded) at the printer's vertical resolution.
//
// Pure values and functions, thread-safe.
#pragma once

#include <array>
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "library/report/PageGeometry.h"

namespace labels {

// The 34 adjustable settings of a paper, in the order of its INI section.
enum class Key {
  TopMargin,      // TOPMARGIN      mm, used only above 0
  LeftMargin,     // LEFTMARGIN     mm, used only above 0
  RowMargin,      // ROWMARGIN      mm per label row; sender papers: sender to recipient
  ColMargin,      // COLMARGIN      mm per label column; sender papers: recipient indent
  PColMargin,     // PCOLMARGIN     mm per column of side-by-side sheets
  CRowMargin,     // CROWMARGIN     mm between printed lines
  NameColMargin,  // NAMECOLMARGIN  indent of the company line and again of the name line
  PostColMargin,  // POSTCOLMARGIN  further indent of the post-code line
  Tois,           // TOIS           title after the recipient's name
  Fromis,         // FROMIS         sender title (kept, not printed)
  SeqOk,          // SEQOK          the record number after the name
  SendOk,         // SENDOK         the sender block
  CompOk,         // COMPOK         kept only
  ReveOk,         // REVEOK         name before position
  DamdangOk,      // DAMDANGOK      contact person instead of representative
  ChanInfoOk,     // CHANINFOOK     customer information instead of the name
  InfoOk,         // INFOOK         customer information before the name
  AirOk,          // AIROK          Western address order
  FontNameT1, FontNameT2, FontNameT3, FontNameT4,
  FontSizeT1, FontSizeT2, FontSizeT3, FontSizeT4,
  FontNameF1, FontNameF2, FontNameF3, FontNameF4,
  FontSizeF1, FontSizeF2, FontSizeF3, FontSizeF4,
};
inline constexpr int kKeyCount = 34;

// INI key and default of a setting.
QString KeyName(Key key);
QString KeyDefault(Key key);

// The printed lines that carry a font of their own: recipient lines T1 to
// T4 (T3 serves the company and the name line, T4 the post code) and
// sender lines F1 to F4 (F4 the sender's post code).
enum class Line { T1, T2, T3, T4, F1, F2, F3, F4 };
Key FontNameKey(Line line);
Key FontSizeKey(Line line);

struct PaperData {
  int number = 1;          // 1..22, place in the paper list
  QString choice;          // its text in the paper list
  QString code;            // INI section
  int columns = 1;
  int rows = 1;
  bool senderArea = false; // room for a sender block
  bool sideBySide = false; // separate sheets side by side: PCOLMARGIN is the column gap
  std::array<QString, kKeyCount> values;

  const QString& value(Key key) const { return values[static_cast<int>(key)]; }
  void set(Key key, const QString& text) { values[static_cast<int>(key)] = text; }
  // "Y" (exactly) switches an option on.
  bool on(Key key) const { return value(key) == QStringLiteral("Y"); }
  // The value read as the lenient whole number (blank 0).
  int integer(Key key) const;
  QString fontName(Line line) const;
  // The size in points; one that is not at least 1 prints at 9.
  int fontSize(Line line) const;
};

inline constexpr int kPaperCount = 22;
// The 22 papers with every setting at its default.
QList<PaperData> DefaultPapers();
// A paper number outside 1..22 becomes 1.
int ValidPaperNumber(int number);

// The sender as kept in the settings.
struct SenderInfo {
  QString addr1 = QStringLiteral("_");  // 첫번째줄
  QString addr2 = QStringLiteral("_");  // 두번째줄
  QString addr3 = QStringLiteral("_");  // 세번째줄
  QString call = QStringLiteral("_");   // 우편번호
  QString tele = QStringLiteral("02-xxx-xxxx");  // 전화번호: kept, not printed
};

// The four printed sender lines: Korean order addr1, addr2, addr3, post
// code; Western order post code, addr2, addr1 + " " + addr3 and nothing.
QStringList SenderLines(const SenderInfo& sender, bool western);

// ---- Page geometry ---------------------------------------------------------

struct LabelPage {
  int height = 0;  // H, printable height in dots
  int width = 0;   // W
  int dpiY = 600;
  int dpiX = 600;
  int heightMm = 0;  // Hmm = round(H / dpiY x 25.4), halves to even
  int widthMm = 0;   // Wmm

  static LabelPage Of(const PageMetrics& page);
  // m millimetres as dots down and across (toward zero).
  int v(int mm) const;
  int h(int mm) const;
  // The height of a font of `points` in dots.
  int fontHeight(int points) const;
};

// Where the labels of a paper start on the page.
struct SheetGrid {
  QList<int> rowStarts;     // y(1)..y(rows)
  QList<int> columnStarts;  // x(1)..x(columns)
  static SheetGrid Of(const PaperData& paper, const LabelPage& page);
};

// ---- One label -------------------------------------------------------------

// Which fields of the caller's table a label is built from (an empty name:
// the field is not given).
struct LabelFields {
  QString flag;
  QString post1, address1Of1, address2Of1;
  QString post2, address1Of2, address2Of2;
  QString company, department, position;
  QString name, info, number;
  QString representative, contact;

  bool twoSets() const { return !post2.isEmpty(); }
};

// One label: two address lines, company, department, position, name and
// post code.
struct PostData {
  QString address1, address2, company, department, position, name, post;
  bool operator==(const PostData&) const = default;
};

// Reads a field of the current record (right-trimmed, as the table gives
// it).
using FieldReader = std::function<QString(const QString& field)>;

// The label of the current record for address set `set` (1, or 2 for the
// second set).
PostData BuildLabel(const LabelFields& fields, const FieldReader& read, const PaperData& paper, int set);

// The five lines L1 to L5 of a label as printed.
QStringList LabelLines(const PostData& label, const PaperData& paper);

// ---- A sheet ---------------------------------------------------------------

inline constexpr int kSheetRows = 10;
inline constexpr int kSheetColumns = 4;

// The labels of one printed sheet, filled cell by cell from the top left,
// row by row.
class LabelSheet {
 public:
  LabelSheet(int rows, int columns);

  void clear();
  // Moves to the next cell; false past the last row (the sheet is full).
  bool advance();
  // Puts `label` into the current cell.
  void place(const PostData& label);
  bool anyFilled() const { return filled_ > 0; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The label of cell [row][column] (1-based), or null when empty.
  const PostData* at(int row, int column) const;

 private:
  int rows_;
  int columns_;
  int row_ = 1;
  int column_ = 0;  // before the first cell
  int filled_ = 0;
  std::array<std::array<PostData, kSheetColumns>, kSheetRows> cells_;
  std::array<std::array<bool, kSheetColumns>, kSheetRows> used_{};
};

// One text as it goes on paper.
struct PlacedLine {
  int y = 0;
  int x = 0;
  QString text;
  QString fontName;
  int fontSize = 0;
  Line line = Line::T1;
};

// Every text of a sheet in print order: for each filled cell the sender
// block (sender papers with the sender switched on) and the recipient's
// lines. Texts that are blank are left out.
QList<PlacedLine> PlaceSheet(const LabelSheet& sheet, const PaperData& paper, const LabelPage& page,
                             const QStringList& senderLines);

}  // namespace labels
