#include "etax/tax/OfficialTaxForm.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "library/text/TextConvert.h"
#include "library/text/TextMask.h"
#include "library/text/TextWrap.h"

namespace {

bool Yes(const QString& flag) { return flag == QLatin1String("Y"); }
QString Masked(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// ---- Geometry (millimetres) ---------------------------------------------------------------

constexpr double kLeft = 10;        // the frame's left edge
constexpr double kWidth = 190;      // the frame's width
constexpr double kUpperTop = 14;    // the upper copy's frame top
constexpr double kLowerTop = 152;   // the lower copy's frame top
constexpr double kHalf = 95;        // supplier | buyer
constexpr double kPartyTop = 14, kPartyRow = 8;
constexpr double kAmountTop = 46, kPlaceTop = 50, kAmountValueTop = 54, kAmountBottom = 61;
constexpr double kItemHeadTop = 61, kItemTop = 67, kItemRow = 6.5;
constexpr double kTotalTop = 93, kTotalValueTop = 98, kFrameBottom = 105;
constexpr double kSupplyCellsLeft = 32, kTaxCellsLeft = 82, kCell = 5;

struct Column {
  const char* key;  // label suffix of the item rows
  double left, right;
};
// The item rows' cells: month, day, item, unit, quantity, unit price, supply, tax.
const Column kItemColumns[] = {{"Mon", 0, 6},     {"Day", 6, 12},    {"Pum", 12, 80},   {"Unt", 80, 92},
                               {"Eas", 92, 106},  {"Dan", 106, 126}, {"Gon", 126, 154}, {"Sae", 154, 176}};

// Boxes of the upper copy relative to its frame's top left corner.
QMap<QString, QRectF> CopyBoxes() {
  QMap<QString, QRectF> b;
  const auto put = [&](const QString& suffix, double x1, double y1, double x2, double y2) {
    b.insert(suffix, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
  };
  put("Page", 100, 7, 140, 14);
  put("Doc01", 140, 7, kWidth, 14);
  for (int side = 0; side < 2; ++side) {
    const double o = side * kHalf;
    const bool supplier = side == 0;
    const double r1 = kPartyTop, r2 = r1 + kPartyRow, r3 = r2 + kPartyRow, r4 = r3 + kPartyRow, r5 = r4 + kPartyRow;
    put(supplier ? "FrNo" : "Doc12", o + 20, r1, o + 67, r2);
    put(supplier ? "FrNoJong" : "DOC34", o + 77, r1, o + kHalf, r2);
    put(supplier ? "FrComp" : "Doc03", o + 20, r2, o + 52, r3);
    put(supplier ? "FrName" : "Doc04", o + 62, r2, o + kHalf, r3);
    put(supplier ? "FrAddr1" : "Doc05", o + 20, r3, o + kHalf, r3 + kPartyRow / 2);
    put(supplier ? "FrAddr2" : "Doc06", o + 20, r3 + kPartyRow / 2, o + kHalf, r4);
    put(supplier ? "FrUp1" : "Doc071", o + 20, r4, o + 50, r4 + kPartyRow / 2);
    put(supplier ? "FrUp2" : "Doc072", o + 20, r4 + kPartyRow / 2, o + 50, r5);
    put(supplier ? "FrJong1" : "Doc091", o + 60, r4, o + kHalf, r4 + kPartyRow / 2);
    put(supplier ? "FrJong2" : "Doc092", o + 60, r4 + kPartyRow / 2, o + kHalf, r5);
  }
  put("Tax02Y", 0, kAmountValueTop, 12, kAmountBottom);
  put("Tax02M", 12, kAmountValueTop, 18, kAmountBottom);
  put("Tax02D", 18, kAmountValueTop, 24, kAmountBottom);
  put("CntGong", 24, kAmountValueTop, 32, kAmountBottom);
  for (int i = 1; i <= 10; ++i)
    put("Gong" + Two(i), kSupplyCellsLeft + (i - 1) * kCell, kAmountValueTop, kSupplyCellsLeft + i * kCell, kAmountBottom);
  for (int i = 2; i <= 10; ++i)
    put("Saes" + Two(i), kTaxCellsLeft + (i - 2) * kCell, kAmountValueTop, kTaxCellsLeft + (i - 1) * kCell, kAmountBottom);
  for (int row = 1; row <= kTaxPrintRows; ++row) {
    const double top = kItemTop + (row - 1) * kItemRow;
    for (const Column& c : kItemColumns) put(QString::fromLatin1(c.key) + Two(row), c.left, top, c.right, top + kItemRow);
  }
  put("SumTotal", 0, kTotalValueTop, 40, kFrameBottom);
  put("Tax21", 160, kTotalTop, 176, kFrameBottom);
  put("SLine", 0, kFrameBottom + 1, kWidth, kFrameBottom + 6);
  return b;
}

const QMap<QString, QRectF>& Boxes() {
  static const QMap<QString, QRectF> boxes = CopyBoxes();
  return boxes;
}

// ---- Drawing ----------------------------------------------------------------------------------

class Pen {
 public:
  Pen(QPainter& p, double dpm, QPointF origin) : p_(p), dpm_(dpm), origin_(origin) {}
  QRectF R(double x1, double y1, double x2, double y2) const {
    return QRectF(D(x1 + origin_.x()), D(y1 + origin_.y()), D(x2 - x1), D(y2 - y1));
  }
  QRectF R(const QRectF& mm) const { return R(mm.left(), mm.top(), mm.right(), mm.bottom()); }
  double D(double mm) const { return mm * dpm_; }
  void Box(double x1, double y1, double x2, double y2) { p_.drawRect(R(x1, y1, x2, y2)); }
  void HLine(double x1, double x2, double y) { p_.drawLine(QLineF(R(x1, y, x2, y).topLeft(), R(x1, y, x2, y).topRight())); }
  void VLine(double x, double y1, double y2) { p_.drawLine(QLineF(R(x, y1, x, y2).topLeft(), R(x, y1, x, y2).bottomLeft())); }
  void Text(const QRectF& mm, const QString& text, int flags = Qt::AlignCenter) {
    p_.drawText(R(mm), flags | Qt::TextDontClip, text);
  }
  void Text(double x1, double y1, double x2, double y2, const QString& text, int flags = Qt::AlignCenter) {
    Text(QRectF(QPointF(x1, y1), QPointF(x2, y2)), text, flags);
  }
  QPainter& painter() { return p_; }

 private:
  QPainter& p_;
  double dpm_;
  QPointF origin_;
};

QFont Face(double points, bool bold = false) {
  QFont f(QStringLiteral("NanumBarunGothic"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

void DrawFrame(Pen& g, bool upper) {
  QPainter& p = g.painter();
  const QColor ink = upper ? QColor(0, 0, 128) : QColor(200, 0, 0);
  p.setPen(QPen(ink, g.D(0.25)));
  p.setFont(Face(6.5));
  g.Text(0, -5, 60, -1, QStringLiteral("( 별지 제11호 서식)"), Qt::AlignLeft | Qt::AlignVCenter);
  g.Text(150, -5, kWidth, -1, upper ? QStringLiteral("( 청색 )") : QStringLiteral("( 적색 )"),
         Qt::AlignRight | Qt::AlignVCenter);
  p.setPen(QPen(ink, g.D(0.5)));
  g.Box(0, 0, kWidth, kFrameBottom);
  p.setPen(QPen(ink, g.D(0.2)));

  // Title block.
  p.setFont(Face(20, true));
  g.Text(0, 0, 62, 14, QStringLiteral("세금계산서"));
  p.setFont(Face(7.5));
  g.Text(62, 0, 100, 14,
         upper ? QStringLiteral("( 공급받는자\n  보  관  용 )") : QStringLiteral("( 공  급  자\n  보  관  용 )"));
  g.VLine(100, 0, 14);
  g.VLine(140, 0, 14);
  g.HLine(100, kWidth, 7);
  g.Text(100, 0, 140, 7, QStringLiteral("페  이  지"));
  g.Text(140, 0, kWidth, 7, QStringLiteral("일련번호"));
  g.HLine(0, kWidth, kPartyTop);

  // Supplier and buyer.
  for (int side = 0; side < 2; ++side) {
    const double o = side * kHalf;
    const double r1 = kPartyTop, r2 = r1 + kPartyRow, r3 = r2 + kPartyRow, r4 = r3 + kPartyRow, r5 = r4 + kPartyRow;
    if (side == 1) g.VLine(o, kPartyTop, kAmountTop);
    g.VLine(o + 6, r1, r5);
    g.VLine(o + 20, r1, r5);
    for (double y : {r2, r3, r4}) g.HLine(o + 6, o + kHalf, y);
    g.VLine(o + 67, r1, r2);
    g.VLine(o + 77, r1, r2);
    g.VLine(o + 52, r2, r3);
    g.VLine(o + 62, r2, r3);
    g.VLine(o + 50, r4, r5);
    g.VLine(o + 60, r4, r5);
    p.setFont(Face(8));
    g.Text(o, r1, o + 6, r5, side == 0 ? QStringLiteral("공\n급\n자") : QStringLiteral("공\n급\n받\n는\n자"));
    p.setFont(Face(7));
    g.Text(o + 6, r1, o + 20, r2, QStringLiteral("등록번호"));
    g.Text(o + 67, r1, o + 77, r2, QStringLiteral("종사\n업장"));
    g.Text(o + 6, r2, o + 20, r3, QStringLiteral("상   호\n(법인명)"));
    g.Text(o + 52, r2, o + 62, r3, QStringLiteral("성 명"));
    g.Text(o + 6, r3, o + 20, r4, QStringLiteral("사 업 장\n주   소"));
    g.Text(o + 6, r4, o + 20, r5, QStringLiteral("업   태"));
    g.Text(o + 50, r4, o + 60, r5, QStringLiteral("종 목"));
  }
  g.HLine(0, kWidth, kAmountTop);

  // Amount rows.
  g.HLine(0, 127, kPlaceTop);
  g.HLine(0, 127, kAmountValueTop);
  for (double x : {24.0, 32.0, 82.0, 127.0}) g.VLine(x, kAmountTop, kAmountBottom);
  for (double x : {12.0, 18.0}) g.VLine(x, kPlaceTop, kAmountBottom);
  for (int i = 1; i < 10; ++i) g.VLine(kSupplyCellsLeft + i * kCell, kPlaceTop, kAmountBottom);
  for (int i = 1; i < 9; ++i) g.VLine(kTaxCellsLeft + i * kCell, kPlaceTop, kAmountBottom);
  p.setFont(Face(7));
  g.Text(0, kAmountTop, 24, kPlaceTop, QStringLiteral("작 성"));
  g.Text(24, kAmountTop, 32, kAmountValueTop, QStringLiteral("공란수"));
  g.Text(32, kAmountTop, 82, kPlaceTop, QStringLiteral("공   급   가   액"));
  g.Text(82, kAmountTop, 127, kPlaceTop, QStringLiteral("세       액"));
  g.Text(127, kAmountTop, kWidth, kAmountBottom, QStringLiteral("비           고"));
  p.setFont(Face(6));
  g.Text(0, kPlaceTop, 12, kAmountValueTop, QStringLiteral("년"));
  g.Text(12, kPlaceTop, 18, kAmountValueTop, QStringLiteral("월"));
  g.Text(18, kPlaceTop, 24, kAmountValueTop, QStringLiteral("일"));
  const QStringList places = {"십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
  for (int i = 0; i < 10; ++i)
    g.Text(kSupplyCellsLeft + i * kCell, kPlaceTop, kSupplyCellsLeft + (i + 1) * kCell, kAmountValueTop, places[i]);
  for (int i = 0; i < 9; ++i)
    g.Text(kTaxCellsLeft + i * kCell, kPlaceTop, kTaxCellsLeft + (i + 1) * kCell, kAmountValueTop, places[i + 1]);
  g.HLine(0, kWidth, kAmountBottom);

  // Item rows.
  p.setFont(Face(7));
  const QStringList heads = {"월", "일", "품                    목", "단 위", "수 량", "단   가", "공급가액", "세  액"};
  for (int i = 0; i < 8; ++i) {
    const Column& c = kItemColumns[i];
    g.Text(c.left, kItemHeadTop, c.right, kItemTop, heads[i]);
    if (i > 0) g.VLine(c.left, kItemHeadTop, kTotalTop);
  }
  g.VLine(176, kItemHeadTop, kTotalTop);
  g.Text(176, kItemHeadTop, kWidth, kItemTop, QStringLiteral("비고"));
  for (int row = 0; row <= kTaxPrintRows; ++row) g.HLine(0, kWidth, kItemTop + row * kItemRow);

  // Total row.
  for (double x : {40.0, 64.0, 88.0, 112.0, 140.0}) g.VLine(x, kTotalTop, kFrameBottom);
  g.HLine(0, 140, kTotalValueTop);
  g.Text(0, kTotalTop, 40, kTotalValueTop, QStringLiteral("합 계 금 액"));
  g.Text(40, kTotalTop, 64, kTotalValueTop, QStringLiteral("현       금"));
  g.Text(64, kTotalTop, 88, kTotalValueTop, QStringLiteral("수       표"));
  g.Text(88, kTotalTop, 112, kTotalValueTop, QStringLiteral("어       음"));
  g.Text(112, kTotalTop, 140, kTotalValueTop, QStringLiteral("외상미수금"));
  p.setFont(Face(8));
  g.Text(140, kTotalTop, 160, kFrameBottom, QStringLiteral("이 금액을"));
  g.Text(176, kTotalTop, kWidth, kFrameBottom, QStringLiteral("함"));
}

void DrawValues(Pen& g, const OfficialFormValues& values) {
  QPainter& p = g.painter();
  p.setPen(QPen(Qt::black));
  for (auto it = Boxes().constBegin(); it != Boxes().constEnd(); ++it) {
    const QString text = values.value(QStringLiteral("QRLabel") + it.key());
    if (text.isEmpty()) continue;
    const QString& key = it.key();
    const bool cell = key.startsWith(QStringLiteral("Gong")) || key.startsWith(QStringLiteral("Saes"));
    const bool number = key.startsWith(QStringLiteral("Eas")) || key.startsWith(QStringLiteral("Dan")) ||
                        key.startsWith(QStringLiteral("Gon")) || key.startsWith(QStringLiteral("Sae")) ||
                        key == QStringLiteral("SumTotal");
    const bool left = key.startsWith(QStringLiteral("Pum")) || key.startsWith(QStringLiteral("Fr")) ||
                      key.startsWith(QStringLiteral("Doc0")) || key == QStringLiteral("SLine");
    const bool subNumber = key == QStringLiteral("FrNoJong") || key == QStringLiteral("DOC34");
    p.setFont(Face(cell ? 9 : subNumber ? 6.5 : 8.5));
    const QRectF box = it.value().adjusted(0.8, 0, -0.8, 0);
    const int flags = number && !cell ? (Qt::AlignRight | Qt::AlignVCenter)
                                      : left ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
    g.Text(box, number && !cell ? text.trimmed() : text, flags);
  }
}

}  // namespace

QStringList OfficialFormLabels() {
  QStringList out;
  for (auto it = Boxes().constBegin(); it != Boxes().constEnd(); ++it) out << QStringLiteral("QRLabel") + it.key();
  return out;
}

QRectF OfficialFormBox(const QString& label) {
  const bool lower = label.startsWith(QStringLiteral("QRLabel_"));
  const QString key = label.mid(lower ? 8 : 7);
  if (!label.startsWith(QStringLiteral("QRLabel")) || !Boxes().contains(key)) return QRectF();
  return Boxes().value(key).translated(kLeft, lower ? kLowerTop : kUpperTop);
}

OfficialFormValues OfficialTaxFormValues(const aTaxPrintDoc& d, const TSGSet& s) {
  OfficialFormValues v;
  const auto set = [&](const QString& suffix, const QString& text) { v.insert(QStringLiteral("QRLabel") + suffix, text); };
  for (const QString& label : OfficialFormLabels()) v.insert(label, QString());
  set("Doc01", Yes(s.seqOk) ? QString() : d.DocNo.trimmed());
  set("FrNo", d.SupplierNoSpaced);
  set("FrNoJong", s.frNoJong);
  set("FrComp", s.frComp);
  set("FrName", s.frName);
  set("FrAddr1", s.frAddr1);
  set("FrAddr2", s.frAddr2);
  const SplitText up = xSplitAtWidth(s.frUp, 1, 20);
  const SplitText jong = xSplitAtWidth(s.frJong, 1, 20);
  set("FrUp1", up.head);
  set("FrUp2", up.rest);
  set("FrJong1", jong.head);
  set("FrJong2", jong.rest);
  set("Doc12", d.BuyerNoSpaced);
  set("DOC34", d.BuyerSubNo);
  set("Doc03", d.BuyerName);
  set("Doc04", d.BuyerCeo);
  set("Doc05", d.BuyerAddr1);
  set("Doc06", d.BuyerAddr2);
  const SplitText kind = xSplitAtWidth(d.BuyerKind, 1, 20);
  const SplitText item = xSplitAtWidth(d.BuyerItem, 1, 20);
  set("Doc071", kind.head);
  set("Doc072", kind.rest);
  set("Doc091", item.head);
  set("Doc092", item.rest);
  set("Tax02Y", d.IssueDate.left(4));
  set("Tax02M", d.IssueDate.mid(5, 2));
  set("Tax02D", d.IssueDate.mid(8, 2));
  const bool amounts = !Yes(s.zeroBuga) || d.TotalSum != 0;
  if (amounts) {
    set("CntGong", QString::number(d.BlankCount));
    for (int i = 1; i <= 10; ++i) set("Gong" + Two(i), d.SupplyCells.mid(i - 1, 1).trimmed());
    if (Yes(s.bugaOk))
      for (int i = 2; i <= 10; ++i) set("Saes" + Two(i), d.TaxCells.mid(i - 1, 1).trimmed());
  }
  for (int row = 1; row <= kTaxPrintRows; ++row) {
    const aTaxPrintLine& l = d.Lines[static_cast<size_t>(row - 1)];
    const QString n = Two(row);
    if (l.isMarker()) {
      set("Pum" + n, l.Item);
      continue;
    }
    set("Mon" + n, l.Month);
    set("Day" + n, l.Day);
    if (xIsEmpty(l.Item + l.Spec)) continue;
    QString text = l.Item.trimmed();
    if (Yes(s.danOk) && !xIsEmpty(l.Spec)) text += QLatin1Char(' ') + l.Spec.trimmed();
    set("Pum" + n, text);
    set("Unt" + n, l.Unit.trimmed());
    const bool hide = Yes(s.noDans) || (s.detOk == QLatin1String("N") && l.Item.contains(QStringLiteral(" 외")));
    if (!hide && !(Yes(s.zeroHide) && l.Quantity == 0)) set("Eas" + n, Masked(l.Quantity, QStringLiteral("999,999")));
    if (!hide && !(Yes(s.zeroHide) && l.UnitPrice == 0))
      set("Dan" + n, Masked(l.UnitPrice, QStringLiteral("999,999,999")));
    if (!(Yes(s.zeroBuga) && (l.Supply == 0 || l.Tax == 0))) {
      set("Gon" + n, Masked(l.Supply, QStringLiteral("9,999,999,999")));
      if (Yes(s.bugaOk)) set("Sae" + n, Masked(l.Tax, QStringLiteral("999,999,999")));
    }
  }
  if (amounts) set("SumTotal", Masked(d.TotalSum, QStringLiteral("99,999,999,999")));
  set("Tax21", d.IssueMark);
  set("SLine", Yes(s.sLineOk) ? s.sLine : QString());
  return v;
}

void DrawOfficialTaxForm(QPainter& painter, double dotsPerMm, const OfficialFormValues& values) {
  for (const double top : {kUpperTop, kLowerTop}) {
    Pen g(painter, dotsPerMm, QPointF(kLeft, top));
    painter.save();
    DrawFrame(g, top == kUpperTop);
    DrawValues(g, values);
    painter.restore();
  }
}
