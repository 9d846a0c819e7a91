#include "etax/cash/CashGrid.h"

#include <QColor>

#include "etax/cash/logic/CashReceipts.h"

namespace {

struct Caption {
  const char* field;
  const char* title;
  int width;
  const char* format;  // amounts only
};

const Caption kCaptions[] = {
    {"SLEC99_N", "선택", 40, nullptr},         {"SLEC01", "발행일자", 80, nullptr},
    {"SLEC02", "년월", 60, nullptr},           {"SLEC03", "구분", 40, nullptr},
    {"SLEC04", "신분확인", 130, nullptr},      {"SLEC05", "승인번호", 80, nullptr},
    {"SLEC06", "   공급가액", 90, "###,###,##0"}, {"SLEC07", "      부가세", 80, "##,###,##0"},
    {"SLEC08", "    봉사료", 70, "##,###,##0"},   {"SLEC09", "   합계금액", 90, "###,###,##0"},
    {"SLEC10", "승인상태", 70, nullptr},       {"SLEC11", "원거래", 80, nullptr},
    {"SLEC12", "원거래일", 80, nullptr},       {"SLEC13", "처리결과", 140, nullptr},
    {"SLEC14", "고객번호", 80, nullptr},       {"SLEC15", "고객명", 140, nullptr},
    {"SLEC16", "구분", 40, nullptr},           {"SLEC17", "품목", 120, nullptr},
    {"SLEC18", "영수증번호", 90, nullptr},     {"SLEC21", "취소일자", 80, nullptr},
    {"SLEC22", "취소승인", 80, nullptr},       {"SLEC23", "취소사유", 140, nullptr},
    {"SLEC24", "발행일시", 110, nullptr},
};

}  // namespace

QList<ListColumn> xCashColumns(std::initializer_list<const char*> fields) {
  QList<ListColumn> out;
  for (const char* f : fields) {
    for (const Caption& c : kCaptions) {
      if (qstrcmp(c.field, f) != 0) continue;
      if (c.format)
        out.append({QLatin1String(f), QString::fromUtf8(c.title), c.width, QLatin1Char('R'), QLatin1String(c.format)});
      else
        out.append({QLatin1String(f), QString::fromUtf8(c.title), c.width,
                    c.width <= 60 ? QLatin1Char('C') : QLatin1Char('L')});
    }
  }
  return out;
}

QVariant CashGridModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::ForegroundRole && index.isValid()) {
    const QString state = CellText(index.row(), QStringLiteral("SLEC10")).trimmed();
    if (state == CashReceipts::Cancelled()) return QColor(Qt::red);
    if (state == CashReceipts::Failed()) return QColor(Qt::blue);
  }
  return ListGridModel::data(index, role);
}
