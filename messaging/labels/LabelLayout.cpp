#include "messaging/labels/LabelLayout.h"

#include <cmath>

#include "library/text/TextConvert.h"

namespace labels {

namespace {

struct KeyInfo {
  const char* name;
  const char* def;
};

// Names and defaults in the order of enum Key.
constexpr KeyInfo kKeys[kKeyCount] = {
    {"TOPMARGIN", "0"},     {"LEFTMARGIN", "0"},     {"ROWMARGIN", "-2"},  {"COLMARGIN", "-2"},
    {"PCOLMARGIN", "0"},    {"CROWMARGIN", "0"},     {"NAMECOLMARGIN", "0"}, {"POSTCOLMARGIN", "0"},
    {"TOIS", " 귀하"},      {"FROMIS", " 보냄"},     {"SEQOK", "N"},       {"SENDOK", "N"},
    {"COMPOK", "N"},        {"REVEOK", "N"},         {"DAMDANGOK", "N"},   {"CHANINFOOK", "N"},
    {"INFOOK", "N"},        {"AIROK", "N"},
    {"FONTNAMET1", "굴림체"}, {"FONTNAMET2", "굴림체"}, {"FONTNAMET3", "굴림체"}, {"FONTNAMET4", "굴림체"},
    {"FONTSIZET1", "10"},   {"FONTSIZET2", "10"},    {"FONTSIZET3", "10"}, {"FONTSIZET4", "12"},
    {"FONTNAMEF1", "굴림체"}, {"FONTNAMEF2", "굴림체"}, {"FONTNAMEF3", "굴림체"}, {"FONTNAMEF4", "굴림체"},
    {"FONTSIZEF1", "10"},   {"FONTSIZEF2", "10"},    {"FONTSIZEF3", "10"}, {"FONTSIZEF4", "12"},
};

struct PaperType {
  const char* choice;
  const char* code;
  int columns;
  int rows;
  bool senderArea;
  bool sideBySide;
};

constexpr PaperType kPapers[kPaperCount] = {
    {" 1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 )", "L25", 2, 5, false, false},
    {" 2. 가로 2 x 세로 6    라벨용지 ( 2 x 6 )", "L26", 2, 6, false, false},
    {" 3. 가로 2 x 세로 7    라벨용지 ( 2 x 7 )", "L27", 2, 7, false, false},
    {" 4. 가로 2 x 세로 8    라벨용지 ( 2 x 8 )", "L28", 2, 8, false, false},
    {" 5. 가로 2 x 세로 9    라벨용지 ( 2 x 9 )", "L29", 2, 9, false, false},
    {" 6. 가로 3 x 세로 5    라벨용지 ( 3 x 5 )", "L35", 3, 5, false, false},
    {" 7. 가로 3 x 세로 6    라벨용지 ( 3 x 6 )", "L36", 3, 6, false, false},
    {" 8. 가로 3 x 세로 7    라벨용지 ( 3 x 7 )", "L37", 3, 7, false, false},
    {" 9. 가로 3 x 세로 8    라벨용지 ( 3 x 8 )", "L38", 3, 8, false, false},
    {"10. 가로 3 x 세로 9    라벨용지 ( 3 x 9 )", "L39", 3, 9, false, false},
    {"11. 가로 3 x 세로 10   라벨용지 ( 3 x 10 )", "L3A", 3, 10, false, false},
    {"12. 띠    지 ( 2 x 1 )", "D21", 2, 1, true, true},
    {"13. 띠    지 ( 3 x 1 )", "D31", 3, 1, true, true},
    {"14. 대 봉 투 ( 1 x 1 )", "FRE", 1, 1, true, false},
    {"15. 대 봉 투 ( 1 x 2 )", "B12", 1, 2, false, false},
    {"16. 대 봉 투 ( 1 x 3 )", "B13", 1, 3, false, false},
    {"17. 대 봉 투 ( 1 x 4 )", "B14", 1, 4, false, false},
    {"18. 대 봉 투 ( 1 x 6 )", "B16", 1, 6, false, false},
    {"19. 중 봉 투 ( 2 x 3 )", "B23", 2, 3, false, false},
    {"20. 중 봉 투 ( 1 x 1 )", "MID", 1, 1, true, false},
    {"21. 소 봉 투 ( 1 x 1 )", "LET", 1, 1, true, false},
    {"22. 엽    서 ( 1 x 1 )", "TIN", 1, 1, true, false},
};

int Index(Line line) { return static_cast<int>(line); }

// MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const qint64 p = qint64(a) * b;
  const qint64 half = (c > 0 ? c : -c) / 2;
  const qint64 q = (p >= 0 ? p + half : p - half) / c;
  return static_cast<int>(q);
}

// m x dots / mm, the product in integers, truncated toward zero. A page of
// no millimetres (a broken printer report) is taken as one millimetre.
int Scale(int mm, int dots, int pageMm) {
  const qint64 product = qint64(mm) * dots;
  return static_cast<int>(std::trunc(double(product) / (pageMm > 0 ? pageMm : 1)));
}

}  // namespace

QString KeyName(Key key) { return QString::fromLatin1(kKeys[static_cast<int>(key)].name); }
QString KeyDefault(Key key) { return QString::fromUtf8(kKeys[static_cast<int>(key)].def); }

Key FontNameKey(Line line) {
  const int i = Index(line);
  return static_cast<Key>(i < 4 ? int(Key::FontNameT1) + i : int(Key::FontNameF1) + i - 4);
}

Key FontSizeKey(Line line) {
  const int i = Index(line);
  return static_cast<Key>(i < 4 ? int(Key::FontSizeT1) + i : int(Key::FontSizeF1) + i - 4);
}

int PaperData::integer(Key key) const { return xToInt(value(key)); }

QString PaperData::fontName(Line line) const { return value(FontNameKey(line)).trimmed(); }

int PaperData::fontSize(Line line) const {
  const int size = integer(FontSizeKey(line));
  return size >= 1 ? size : 9;
}

QList<PaperData> DefaultPapers() {
  QList<PaperData> papers;
  for (int i = 0; i < kPaperCount; ++i) {
    const PaperType& t = kPapers[i];
    PaperData p;
    p.number = i + 1;
    p.choice = QString::fromUtf8(t.choice);
    p.code = QString::fromLatin1(t.code);
    p.columns = t.columns;
    p.rows = t.rows;
    p.senderArea = t.senderArea;
    p.sideBySide = t.sideBySide;
    for (int k = 0; k < kKeyCount; ++k) p.values[k] = KeyDefault(static_cast<Key>(k));
    papers.append(p);
  }
  return papers;
}

int ValidPaperNumber(int number) { return number >= 1 && number <= kPaperCount ? number : 1; }

QStringList SenderLines(const SenderInfo& s, bool western) {
  if (western) return {s.call, s.addr2, s.addr1 + QLatin1Char(' ') + s.addr3, QString()};
  return {s.addr1, s.addr2, s.addr3, s.call};
}

// ---- Page geometry ---------------------------------------------------------

LabelPage LabelPage::Of(const PageMetrics& metrics) {
  const PageMetrics m = metrics.valid() ? metrics : PageMetrics::NoPrinter();
  LabelPage p;
  p.height = m.height;
  p.width = m.width;
  p.dpiY = m.dpiY;
  p.dpiX = m.dpiX;
  p.heightMm = RoundHalfEven(double(m.height) / m.dpiY * 25.4);
  p.widthMm = RoundHalfEven(double(m.width) / m.dpiX * 25.4);
  return p;
}

int LabelPage::v(int mm) const { return Scale(mm, height, heightMm); }
int LabelPage::h(int mm) const { return Scale(mm, width, widthMm); }
int LabelPage::fontHeight(int points) const { return std::abs(MulDiv(points, dpiY, 72)); }

SheetGrid SheetGrid::Of(const PaperData& paper, const LabelPage& page) {
  const int top = paper.integer(Key::TopMargin) > 0 ? page.v(paper.integer(Key::TopMargin)) : 0;
  const int left = paper.integer(Key::LeftMargin) > 0 ? page.h(paper.integer(Key::LeftMargin)) : 0;
  const int rowGap = page.v(paper.integer(Key::RowMargin));
  const int colGap = page.h(paper.integer(paper.sideBySide ? Key::PColMargin : Key::ColMargin));
  SheetGrid g;
  for (int i = 1; i <= paper.rows; ++i)
    g.rowStarts << top + int(std::trunc(double(i - 1) * page.height / paper.rows + double(i - 1) * rowGap));
  for (int j = 1; j <= paper.columns; ++j)
    g.columnStarts << left + int(std::trunc(double(j - 1) * page.width / paper.columns + double(j - 1) * colGap));
  return g;
}

// ---- One label -------------------------------------------------------------

PostData BuildLabel(const LabelFields& f, const FieldReader& read, const PaperData& paper, int set) {
  const auto field = [&read](const QString& name) { return name.isEmpty() ? QString() : read(name); };
  PostData d;
  if (set == 1) {
    d.address1 = field(f.address1Of1);
    d.address2 = field(f.address2Of1);
    d.post = field(f.post1);
  } else {
    d.address1 = field(f.address1Of2);
    d.address2 = field(f.address2Of2);
    d.post = field(f.post2);
  }
  const bool contactPerson = paper.on(Key::DamdangOk);
  if (!f.name.isEmpty()) d.name = field(f.name).trimmed();
  if (!f.contact.isEmpty() && contactPerson) d.name = field(f.contact).trimmed();
  if (!f.representative.isEmpty() && paper.value(Key::DamdangOk) == QStringLiteral("N"))
    d.name = field(f.representative).trimmed();
  if (!f.company.isEmpty()) d.company = field(f.company).trimmed();
  if (!f.department.isEmpty()) d.department = field(f.department).trimmed();
  if (!f.position.isEmpty()) {
    const bool representative = !f.representative.isEmpty() && paper.value(Key::DamdangOk) == QStringLiteral("N");
    d.position = representative ? QString() : field(f.position).trimmed();
  }
  if (!f.info.isEmpty() && paper.on(Key::ChanInfoOk)) d.name = field(f.info).trimmed();
  if (!f.info.isEmpty() && paper.on(Key::InfoOk)) d.name = field(f.info).trimmed() + QLatin1Char(' ') + d.name;
  if (paper.on(Key::SeqOk)) d.name += QStringLiteral(" ( ") + field(f.number).trimmed() + QStringLiteral(" ) ");
  if (set != 1 && f.representative.isEmpty()) {
    // The home address of a person: no work lines.
    d.company.clear();
    d.department.clear();
    d.position.clear();
  }
  if (paper.value(Key::AirOk) == QStringLiteral("N")) {
    // Korean order spreads the post code: "123-456" becomes "1 2 3 - 4 5 6".
    QString spread;
    for (int i = 0; i < 7; ++i) {
      if (i < d.post.size()) spread += d.post.at(i);
      if (i < 6) spread += QLatin1Char(' ');
    }
    d.post = spread;
  }
  return d;
}

QStringList LabelLines(const PostData& d, const PaperData& paper) {
  const QString title = paper.value(Key::Tois);
  const QString nameLine =
      paper.on(Key::ReveOk)
          ? (d.name + QLatin1Char(' ') + d.position + QLatin1Char(' ') + title).trimmed()
          : (d.position + QLatin1Char(' ') + d.name + QLatin1Char(' ') + title).trimmed();
  if (paper.on(Key::AirOk)) return {nameLine, d.address2, d.address1 + QLatin1Char(' ') + d.post, QString(), QString()};
  return {d.address1, d.address2, d.company + QLatin1Char(' ') + d.department, nameLine, d.post};
}

// ---- A sheet ---------------------------------------------------------------

LabelSheet::LabelSheet(int rows, int columns)
    : rows_(std::clamp(rows, 1, kSheetRows)), columns_(std::clamp(columns, 1, kSheetColumns)) {}

void LabelSheet::clear() {
  row_ = 1;
  column_ = 0;
  filled_ = 0;
  for (auto& r : used_) r.fill(false);
}

bool LabelSheet::advance() {
  if (++column_ > columns_) {
    column_ = 1;
    ++row_;
  }
  return row_ <= rows_;
}

void LabelSheet::place(const PostData& label) {
  if (row_ < 1 || row_ > rows_ || column_ < 1 || column_ > columns_) return;
  cells_[row_ - 1][column_ - 1] = label;
  if (!used_[row_ - 1][column_ - 1]) ++filled_;
  used_[row_ - 1][column_ - 1] = true;
}

const PostData* LabelSheet::at(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_ || !used_[row - 1][column - 1]) return nullptr;
  return &cells_[row - 1][column - 1];
}

QList<PlacedLine> PlaceSheet(const LabelSheet& sheet, const PaperData& paper, const LabelPage& page,
                             const QStringList& sender) {
  QList<PlacedLine> out;
  const SheetGrid grid = SheetGrid::Of(paper, page);
  const int lineGap = page.v(paper.integer(Key::CRowMargin));
  const int nameIndent = page.v(paper.integer(Key::NameColMargin));
  const int postIndent = page.v(paper.integer(Key::PostColMargin));
  const bool western = paper.on(Key::AirOk);
  const bool withSender = paper.senderArea && paper.on(Key::SendOk);
  int y = 0;
  int x = 0;
  int height = 0;
  const auto print = [&](Line line, const QString& text) {
    const int size = paper.fontSize(line);
    height = page.fontHeight(size);
    if (!text.trimmed().isEmpty()) out.append({y, x, text, paper.fontName(line), size, line});
  };
  for (int i = 1; i <= sheet.rows() && i <= grid.rowStarts.size(); ++i) {
    for (int j = 1; j <= sheet.columns() && j <= grid.columnStarts.size(); ++j) {
      const PostData* label = sheet.at(i, j);
      if (!label) continue;
      y = grid.rowStarts[i - 1];
      x = grid.columnStarts[j - 1];
      if (withSender) {
        print(Line::F1, sender.value(0));
        y += height + lineGap;
        print(Line::F2, sender.value(1));
        y += height + lineGap;
        print(Line::F3, sender.value(2));
        if (!western) {
          y += 2 * height + lineGap;
          print(Line::F4, sender.value(3));
        }
        y += page.v(paper.integer(Key::RowMargin)) + height + lineGap;
        x += page.h(paper.integer(Key::ColMargin));
      }
      const QStringList lines = LabelLines(*label, paper);
      print(Line::T1, lines[0]);
      y += height + lineGap;
      print(Line::T2, lines[1]);
      y += height + lineGap;
      x += nameIndent;
      print(Line::T3, lines[2]);
      if (!western) {
        y += height + lineGap;
        x += nameIndent;
        print(Line::T3, lines[3]);
        y += 2 * height + lineGap;
        x += postIndent;
        print(Line::T4, lines[4]);
      }
    }
  }
  return out;
}

}  // namespace labels
