// Label geometry and label texts: where rows and columns start on two
// printable pages of different size and resolution, the sender and
// recipient blocks line by line, and the lines of a label for the records
// of the three callers.
#include "messaging/labels/LabelLayout.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using labels::Key;
using labels::LabelPage;
using labels::PaperData;
using labels::PostData;

QString U8(const char* text) { return QString::fromUtf8(text); }

PaperData Paper(const QString& code) {
  for (const PaperData& p : labels::DefaultPapers())
    if (p.code == code) return p;
  ADD_FAILURE() << "no paper " << code.toStdString();
  return {};
}

// 6,744 x 4,676 dots at 600 dpi (285 x 198 mm) and 3,150 x 2,400 dots at
// 300 dpi (267 x 203 mm).
const PageMetrics kPage600{6744, 4676, 600, 600};
const PageMetrics kPage300{3150, 2400, 300, 300};

TEST(LabelPage, MillimetresRoundHalvesToEvenAndScaleTruncates) {
  struct Case {
    PageMetrics metrics;
    int heightMm, widthMm, v2, vMinus2, h3, hMinus2;
  };
  const Case cases[] = {
      {kPage600, 285, 198, 47, -47, 70, -47},
      {kPage300, 267, 203, 23, -23, 35, -23},
      // 2,545 / 254 x 25.4 = 254.5 -> 254; 2,035 -> 203.5 -> 204
      {{2545, 2035, 254, 254}, 254, 204, 20, -20, 29, -19},
  };
  for (const Case& c : cases) {
    const LabelPage page = LabelPage::Of(c.metrics);
    EXPECT_EQ(page.heightMm, c.heightMm) << c.metrics.height;
    EXPECT_EQ(page.widthMm, c.widthMm) << c.metrics.height;
    EXPECT_EQ(page.v(2), c.v2) << c.metrics.height;
    EXPECT_EQ(page.v(-2), c.vMinus2) << c.metrics.height;
    EXPECT_EQ(page.h(3), c.h3) << c.metrics.height;
    EXPECT_EQ(page.h(-2), c.hMinus2) << c.metrics.height;
  }
  // Font heights at the printer's resolution: 10 points are 83 dots at 600
  // dpi, 42 at 300; 12 points 100 and 50.
  EXPECT_EQ(LabelPage::Of(kPage600).fontHeight(10), 83);
  EXPECT_EQ(LabelPage::Of(kPage600).fontHeight(12), 100);
  EXPECT_EQ(LabelPage::Of(kPage300).fontHeight(10), 42);
  // A printer that reports no page at all gives no division by zero.
  EXPECT_EQ(LabelPage::Of({0, 0, 0, 0}).heightMm, 285);
}

TEST(LabelPage, RowAndColumnStartsOfPapers) {
  struct Case {
    const char* what;
    const char* code;
    PageMetrics metrics;
    QMap<Key, QString> settings;
    QList<int> rows, columns;
  };
  const Case cases[] = {
      // 3 x 10 with defaults: the rows close up by v(-2) each.
      {"3x10 defaults", "L3A", kPage600, {}, {0, 627, 1254, 1882, 2509, 3137, 3764, 4391, 5019, 5646}, {0, 1511, 3023}},
      {"3x8 at 300 dpi", "L38", kPage300, {}, {0, 370, 741, 1112, 1483, 1853, 2224, 2595}, {0, 777, 1554}},
      // Positive margins move the sheet; the gaps widen the pitch.
      {"2x5 margins",
       "L25",
       kPage600,
       {{Key::TopMargin, "5"}, {Key::LeftMargin, "3"}, {Key::RowMargin, "4"}, {Key::ColMargin, "1"}},
       {118, 1560, 3003, 4446, 5889},
       {70, 2431}},
      // Negative top and left margins have no effect.
      {"2x5 negative", "L25", kPage600, {{Key::TopMargin, "-5"}, {Key::LeftMargin, "-3.9"}}, {0, 1301, 2603, 3905, 5207}, {0, 2291}},
      // Band strips lie side by side: the column gap is PCOLMARGIN.
      {"band 3x1", "D31", kPage600, {{Key::PColMargin, "3"}, {Key::ColMargin, "9"}}, {0}, {0, 1628, 3257}},
      // Settings that are not numbers read leniently ("a" is 0, " 5mm" 5).
      {"lenient", "L26", kPage300, {{Key::TopMargin, " 5mm"}, {Key::RowMargin, "a"}}, {58, 583, 1108, 1633, 2158, 2683}, {0, 1177}},
  };
  for (const Case& c : cases) {
    PaperData paper = Paper(c.code);
    for (auto it = c.settings.begin(); it != c.settings.end(); ++it) paper.set(it.key(), it.value());
    const labels::SheetGrid grid = labels::SheetGrid::Of(paper, LabelPage::Of(c.metrics));
    EXPECT_EQ(grid.rowStarts, c.rows) << c.what;
    EXPECT_EQ(grid.columnStarts, c.columns) << c.what;
  }
}

// Lines of one label cell, as (y, x, text, line).
struct Placed {
  int y, x;
  QString text;
  labels::Line line;
  bool operator==(const Placed&) const = default;
};
void PrintTo(const Placed& p, std::ostream* os) {
  *os << "{" << p.y << ", " << p.x << ", \"" << p.text.toStdString() << "\", " << static_cast<int>(p.line) << "}";
}
QList<Placed> Place(const PaperData& paper, const PageMetrics& metrics, const PostData& label, int row = 1, int column = 1,
                    const QStringList& sender = {U8("서울 중구"), U8("명동 1가"), U8("오르반안경"), "1 0 0 - 0 1 1"}) {
  labels::LabelSheet sheet(paper.rows, paper.columns);
  for (int cell = 1; cell <= (row - 1) * paper.columns + column; ++cell) sheet.advance();
  sheet.place(label);
  QList<Placed> out;
  for (const labels::PlacedLine& l : labels::PlaceSheet(sheet, paper, LabelPage::Of(metrics), sender))
    out.append({l.y, l.x, l.text, l.line});
  return out;
}

PostData Sample() {
  PostData d;
  d.address1 = U8("서울 종로구");
  d.address2 = U8("세종대로 209");
  d.company = U8("오르반상사");
  d.department = U8("영업부");
  d.name = U8("홍길동");
  d.post = "0 3 1 7 1  ";
  return d;
}

TEST(LabelPlacement, RecipientLinesFollowTheFontHeights) {
  using L = labels::Line;
  // 2 x 7 labels, cell [2][2], defaults: lines 83 dots apart (10 points at
  // 600 dpi), the post code after one blank line.
  PaperData paper = Paper("L27");
  const int y = 916;   // Trunc(6744 / 7 + v(-2))
  const int x = 2291;  // Trunc(4676 / 2 + h(-2))
  EXPECT_EQ(Place(paper, kPage600, Sample(), 2, 2),
            (QList<Placed>{{y, x, U8("서울 종로구"), L::T1},
                           {y + 83, x, U8("세종대로 209"), L::T2},
                           {y + 166, x, U8("오르반상사 영업부"), L::T3},
                           {y + 249, x, U8("홍길동  귀하"), L::T3},
                           {y + 415, x, "0 3 1 7 1  ", L::T4}}));
  // Line gap, indents and a larger post-code font.
  paper.set(Key::CRowMargin, "1");      // 23 dots
  paper.set(Key::NameColMargin, "2");   // 47 dots, by the vertical ratio
  paper.set(Key::PostColMargin, "3");   // 70
  paper.set(Key::FontSizeT1, "20");     // 167 dots
  const QList<Placed> lines = Place(paper, kPage600, Sample());
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[1].y, 167 + 23);
  EXPECT_EQ(lines[2].y, 190 + 83 + 23);
  EXPECT_EQ(lines[2].x, 47);
  EXPECT_EQ(lines[3].x, 94);
  EXPECT_EQ(lines[4].y, lines[3].y + 166 + 23);
  EXPECT_EQ(lines[4].x, 164);
}

TEST(LabelPlacement, SenderBlockOnEnvelopesOnlyWhenSwitchedOn) {
  using L = labels::Line;
  PaperData envelope = Paper("FRE");
  EXPECT_EQ(Place(envelope, kPage600, Sample()).first().line, L::T1);  // box "2." not ticked
  envelope.set(Key::SendOk, "Y");
  envelope.set(Key::ColMargin, "10");   // recipient indent 236
  envelope.set(Key::RowMargin, "5");    // 118 below the sender
  envelope.set(Key::CRowMargin, "1");   // 23
  const QList<Placed> lines = Place(envelope, kPage600, Sample());
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[0], (Placed{0, 0, U8("서울 중구"), L::F1}));
  EXPECT_EQ(lines[1], (Placed{106, 0, U8("명동 1가"), L::F2}));
  EXPECT_EQ(lines[2], (Placed{212, 0, U8("오르반안경"), L::F3}));
  EXPECT_EQ(lines[3], (Placed{401, 0, "1 0 0 - 0 1 1", L::F4}));
  EXPECT_EQ(lines[4], (Placed{642, 236, U8("서울 종로구"), L::T1}));
  EXPECT_EQ(lines[8].y, 642 + 3 * 106 + 166 + 23);
  // Labels have no sender area: the switch does nothing there.
  PaperData label = Paper("L25");
  label.set(Key::SendOk, "Y");
  EXPECT_EQ(Place(label, kPage600, Sample()).first().line, L::T1);
  // Band strips: the sender block in every strip, each strip a third of
  // the page plus PCOLMARGIN further on.
  PaperData band = Paper("D31");
  band.set(Key::SendOk, "Y");
  band.set(Key::PColMargin, "3");
  EXPECT_EQ(Place(band, kPage600, Sample(), 1, 3).first(), (Placed{0, 3257, U8("서울 중구"), L::F1}));
  // Western order: three sender lines, then the name line first; at 300
  // dpi a 10-point line is 42 dots.
  band.set(Key::AirOk, "Y");
  labels::SenderInfo sender;
  sender.addr1 = U8("서울 중구");
  sender.addr3 = U8("오르반안경");
  const QList<Placed> western = Place(band, kPage300, Sample(), 1, 1, labels::SenderLines(sender, true));
  ASSERT_EQ(western.size(), 6);
  EXPECT_EQ(western[2], (Placed{84, 0, U8("서울 중구 오르반안경"), L::F3}));
  EXPECT_EQ(western[3], (Placed{103, -23, U8("홍길동  귀하"), L::T1}));
  EXPECT_EQ(western[5].text, U8("서울 종로구 0 3 1 7 1  "));
}

TEST(LabelSheet, HoldsRowsOfColumnsAndSaysWhenFull) {
  labels::LabelSheet sheet(2, 3);
  int cells = 0;
  while (sheet.advance()) {
    sheet.place(PostData{});
    ++cells;
  }
  EXPECT_EQ(cells, 6);
  EXPECT_NE(sheet.at(2, 3), nullptr);
  sheet.clear();
  EXPECT_FALSE(sheet.anyFilled());
  EXPECT_EQ(sheet.at(1, 1), nullptr);
  // Every paper fits the 10 x 4 sheet.
  for (const PaperData& p : labels::DefaultPapers()) {
    EXPECT_LE(p.rows, labels::kSheetRows) << p.code.toStdString();
    EXPECT_LE(p.columns, labels::kSheetColumns) << p.code.toStdString();
  }
}

// ---- Label texts -------------------------------------------------------------------------

struct Record {
  QMap<QString, QString> values;
  labels::FieldReader reader() const {
    return [this](const QString& field) { return values.value(field); };
  }
};

labels::LabelFields CompanyFields() {
  labels::LabelFields f;
  f.flag = "SLM39";
  f.post1 = "SLM21";
  f.address1Of1 = "SLM22";
  f.address2Of1 = "SLM23";
  f.post2 = "SLM31";
  f.address1Of2 = "SLM32";
  f.address2Of2 = "SLM33";
  f.company = "SLM01";
  f.position = "SLC19";
  f.number = "SLM05";
  f.representative = "SLC08";
  f.contact = "SLC18";
  return f;
}

labels::LabelFields CustomerFields() {
  labels::LabelFields f;
  f.flag = "SLM39";
  f.post1 = "SLM31";
  f.address1Of1 = "SLM32";
  f.address2Of1 = "SLM33";
  f.name = "SLM01";
  f.number = "SLM05";
  return f;
}

labels::LabelFields AnniversaryFields() {
  labels::LabelFields f;
  f.flag = "SLDM39";
  f.post1 = "SLDM21";
  f.address1Of1 = "SLDM22";
  f.address2Of1 = "SLDM23";
  f.post2 = "SLDM31";
  f.address1Of2 = "SLDM32";
  f.address2Of2 = "SLDM33";
  f.name = "SLMS06";
  f.company = "SLDM24";
  f.department = "SLDM25";
  f.position = "SLDM26";
  f.number = "SLMS00";
  return f;
}

const Record kCompany{{{"SLM39", "3"},
                       {"SLM21", "06236"},
                       {"SLM22", U8("서울 강남구 테헤란로 1")},
                       {"SLM23", U8("사업장동 2층")},
                       {"SLM31", "123-456"},
                       {"SLM32", U8("부산 해운대구")},
                       {"SLM33", U8("본사빌딩")},
                       {"SLM01", U8("오르반상사")},
                       {"SLC19", U8("과장")},
                       {"SLM05", "        42"},
                       {"SLC08", U8("김대표 ")},
                       {"SLC18", U8("이담당")}}};

const Record kCustomer{{{"SLM39", "2"},
                        {"SLM31", "1234567"},
                        {"SLM32", U8("서울 종로구")},
                        {"SLM33", U8("관철동 5")},
                        {"SLM01", U8("홍길동")},
                        {"SLM05", "        12"}}};

const Record kAnniversary{{{"SLDM39", "2"},
                           {"SLDM21", "11111"},
                           {"SLDM22", U8("직장 주소")},
                           {"SLDM23", U8("직장 상세")},
                           {"SLDM31", "22222"},
                           {"SLDM32", U8("집 주소")},
                           {"SLDM33", U8("집 상세")},
                           {"SLMS06", U8("박기념")},
                           {"SLDM24", U8("다른회사")},
                           {"SLDM25", U8("총무부")},
                           {"SLDM26", U8("부장")},
                           {"SLMS00", "7"}}};

TEST(LabelText, LinesOfRecordsForEachSettingTable) {
  struct Case {
    const char* what;
    labels::LabelFields fields;
    const Record* record;
    int set;
    QMap<Key, QString> settings;
    QStringList lines;
  };
  const Case cases[] = {
      // A company with flag "3": the business site, then the head office,
      // each with company name and the representative without position.
      {"company set 1", CompanyFields(), &kCompany, 1, {},
       {U8("서울 강남구 테헤란로 1"), U8("사업장동 2층"), U8("오르반상사 "), U8("김대표  귀하"), "0 6 2 3 6  "}},
      {"company set 2", CompanyFields(), &kCompany, 2, {},
       {U8("부산 해운대구"), U8("본사빌딩"), U8("오르반상사 "), U8("김대표  귀하"), "1 2 3 - 4 5 6"}},
      // The contact person with the contact's position.
      {"company contact", CompanyFields(), &kCompany, 1, {{Key::DamdangOk, "Y"}},
       {U8("서울 강남구 테헤란로 1"), U8("사업장동 2층"), U8("오르반상사 "), U8("과장 이담당  귀하"), "0 6 2 3 6  "}},
      {"company name first", CompanyFields(), &kCompany, 1, {{Key::DamdangOk, "Y"}, {Key::ReveOk, "Y"}},
       {U8("서울 강남구 테헤란로 1"), U8("사업장동 2층"), U8("오르반상사 "), U8("이담당 과장  귀하"), "0 6 2 3 6  "}},
      // The number after the name, before the title; a seven-character
      // post code spread.
      {"customer number", CustomerFields(), &kCustomer, 1, {{Key::SeqOk, "Y"}},
       {U8("서울 종로구"), U8("관철동 5"), " ", U8("홍길동 ( 12 )   귀하"), "1 2 3 4 5 6 7"}},
      {"customer own title", CustomerFields(), &kCustomer, 1, {{Key::Tois, U8("님께")}},
       {U8("서울 종로구"), U8("관철동 5"), " ", U8("홍길동 님께"), "1 2 3 4 5 6 7"}},
      // Western order: name line first, the post code after the first
      // address line, as typed.
      {"customer western", CustomerFields(), &kCustomer, 1, {{Key::AirOk, "Y"}},
       {U8("홍길동  귀하"), U8("관철동 5"), U8("서울 종로구 1234567"), "", ""}},
      // An anniversary with flag "2": the home address without company
      // lines; set 1 keeps them.
      {"anniversary home", AnniversaryFields(), &kAnniversary, 2, {},
       {U8("집 주소"), U8("집 상세"), " ", U8("박기념  귀하"), "2 2 2 2 2  "}},
      {"anniversary work", AnniversaryFields(), &kAnniversary, 1, {},
       {U8("직장 주소"), U8("직장 상세"), U8("다른회사 총무부"), U8("부장 박기념  귀하"), "1 1 1 1 1  "}},
  };
  for (const Case& c : cases) {
    PaperData paper = Paper("L25");
    for (auto it = c.settings.begin(); it != c.settings.end(); ++it) paper.set(it.key(), it.value());
    const PostData label = labels::BuildLabel(c.fields, c.record->reader(), paper, c.set);
    EXPECT_EQ(labels::LabelLines(label, paper), c.lines) << c.what;
  }
}

TEST(LabelText, CustomerInformationReplacesOrPrecedesTheName) {
  labels::LabelFields fields = CustomerFields();
  fields.info = "INFO";
  Record record = kCustomer;
  record.values["INFO"] = U8(" 단골 ");
  PaperData paper = Paper("L25");
  paper.set(Key::ChanInfoOk, "Y");
  EXPECT_EQ(labels::BuildLabel(fields, record.reader(), paper, 1).name, U8("단골"));
  paper.set(Key::ChanInfoOk, "N");
  paper.set(Key::InfoOk, "Y");
  EXPECT_EQ(labels::BuildLabel(fields, record.reader(), paper, 1).name, U8("단골 홍길동"));
  // Without the field the switches do nothing.
  EXPECT_EQ(labels::BuildLabel(CustomerFields(), record.reader(), paper, 1).name, U8("홍길동"));
}

TEST(LabelText, SenderLinesInBothOrders) {
  labels::SenderInfo s;
  s.addr1 = U8("서울 중구");
  s.addr2 = U8("명동 1가");
  s.addr3 = U8("오르반안경");
  s.call = "100-011";
  s.tele = "02-123-4567";
  EXPECT_EQ(labels::SenderLines(s, false), (QStringList{U8("서울 중구"), U8("명동 1가"), U8("오르반안경"), "100-011"}));
  EXPECT_EQ(labels::SenderLines(s, true), (QStringList{"100-011", U8("명동 1가"), U8("서울 중구 오르반안경"), ""}));
}

}  // namespace
