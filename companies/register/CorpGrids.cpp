/*
 * Turns lists of field codes into grid columns: each code is looked up for its caption, width and
 * alignment, and the finished column is appended in the order the codes are written. The two
 * public lists share these lookups, so a width or caption changed for a field changes in both. The
 * sort painting works on a model already filled with such columns and finds its column by field
 * code.
 */
#include "companies/register/CorpGrids.h"

#include <QColor>

#include "companies/register/logic/CompanyCard.h"
#include "library/data/Dataset.h"

namespace CorpGrids {

namespace {

// Right-aligned: the number; centred: codes, dates, post codes and
// telephones; the rest left.
QChar Alignment(const QString& field) {
  if (field == QLatin1String("SLM05")) return QLatin1Char('R');
  static const QStringList centred{"SLC06", "SLM07", "SLC09", "SLM17", "SLM21", "SLM31"};
  return centred.contains(field) ? QLatin1Char('C') : QLatin1Char('L');
}

int Width(const QString& field) {
  static const QHash<QString, int> widths{{"SLM05", 80},  {"SLM01", 160}, {"SLC08", 90},  {"SLC18", 90},
                                          {"SLC19", 80},  {"SLM04", 80},  {"SLC06", 50},  {"SLM07", 90},
                                          {"SLC09", 90},  {"SLM17", 70},  {"SLM21", 70},  {"SLM31", 70},
                                          {"SLM22", 220}, {"SLM23", 220}, {"SLM32", 220}, {"SLM33", 220},
                                          {"SLC12", 100}, {"SLC13", 80},  {"SLC14", 200}, {"SLC15", 200}};
  // A field without an entry gets 110: SLM05 is 80 wide, while SLM13 is not listed and takes 110.
  return widths.value(field, 110);
}

QString Title(const QString& field) {
  if (field == QLatin1String("SLM17")) return QStringLiteral("D.M 우편번호");
  return CompanyCards::FieldCaption(field);
}

QList<DatasetGridModel::Column> Columns(std::initializer_list<const char*> fields) {
  QList<DatasetGridModel::Column> columns;
  for (const char* f : fields) {
    const QString field = QLatin1String(f);
    columns.append({field, Title(field), Width(field), Alignment(field)});
  }
  return columns;
}

}  // namespace

QList<DatasetGridModel::Column> SeekColumns() {
  // The order matters beyond the display: the duplicate dialog tints the column at index 1, which
  // is SLM01 here.
  return Columns({"SLM05", "SLM01", "SLC08", "SLM13", "SLC18", "SLM12", "SLM27", "SLM29", "SLM34",
                  "SLM36", "SLM21", "SLM22", "SLM23", "SLM31", "SLM32", "SLM33", "SLC06", "SLM04",
                  "SLM07", "SLC09", "SLC12", "SLC13", "SLC14", "SLC15", "SLC19", "SLM28", "SLM35"});
}

QList<DatasetGridModel::Column> AllColumns() {
  return Columns({"SLM01", "SLM04", "SLM05", "SLC06", "SLM07", "SLC08", "SLC18", "SLC19",
                  "SLM12", "SLM17", "SLM21", "SLM22", "SLM23", "SLM27", "SLM28", "SLM31",
                  "SLM32", "SLM33", "SLM34", "SLM35", "SLC41", "SLC42", "SLC43", "SLC44"});
}

void PaintSortColumn(DatasetGridModel& model, const Dataset& table) {
  const QString tag = table.orderName();
  // The pass colours each column, so the yellow of an earlier order is wiped as the new one is
  // set; an empty order name leaves them all white.
  for (int c = 0; c < model.columnCount(); ++c)
    model.SetColumnBackground(c, model.columns()[c].field == tag && !tag.isEmpty() ? QColor(Qt::yellow)
                                                                                  : QColor(Qt::white));
}

}  // namespace CorpGrids
