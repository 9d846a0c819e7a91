#include "library/ui/GridLayout.h"

#include <QHeaderView>
#include <QTableView>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "library/ui/UiFonts.h"

namespace {

const QString kVar = QStringLiteral("VAR");

QString GridFile(const QString& formKey) { return xLocalSettingsFile(formKey + QStringLiteral(".INI")); }

QChar AlignOf(const QString& letter) {
  if (letter == QLatin1String("L")) return QLatin1Char('L');
  if (letter == QLatin1String("R")) return QLatin1Char('R');
  return QLatin1Char('C');
}

Qt::Alignment ToQt(QChar align) {
  if (align == QLatin1Char('L')) return Qt::AlignLeft | Qt::AlignVCenter;
  if (align == QLatin1Char('R')) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignHCenter | Qt::AlignVCenter;
}

}  // namespace

GridLayout xReadGridLayout(const QString& formKey, const GridLayout& current) {
  xEnsureLocalSettingsFolder();
  IniFile ini(GridFile(formKey));
  GridLayout out = current;
  if (ini.readString(kVar, QStringLiteral("STA"), QStringLiteral("NO")) == QLatin1String("GO")) {
    for (int i = 0; i < out.columns.size(); ++i) {
      GridColumn& c = out.columns[i];
      const QString key = QString::number(i);
      c.field = ini.readString(QStringLiteral("FLD"), key, c.field);
      c.width = ini.readInt(QStringLiteral("LEN"), key, c.width);
      c.align = AlignOf(ini.readString(QStringLiteral("ALI"), key, QString(c.align)));
    }
  }
  ini.writeString(kVar, QStringLiteral("STA"), QStringLiteral("GO"));
  const int size = xToInt(ini.readString(kVar, QStringLiteral("FSIZE"), QString::number(current.fontSize)));
  out.fontSize = (size < 8 || size > 20) ? 9 : size;
  out.fontName = ini.readString(kVar, QStringLiteral("FNAME"), QStringLiteral("굴림체"));
  return out;
}

// The whole layout in one rewrite of the file (a window's closing writes
// three keys per column).
bool xWriteGridLayout(const QString& formKey, const GridLayout& layout, QString* error) {
  xEnsureLocalSettingsFolder();
  QList<IniFile::Entry> entries;
  entries.reserve(layout.columns.size() * 3 + 2);
  for (int i = 0; i < layout.columns.size(); ++i) {
    const GridColumn& c = layout.columns[i];
    const QString key = QString::number(i);
    entries.append({QStringLiteral("FLD"), key, c.field});
    entries.append({QStringLiteral("LEN"), key, QString::number(c.width)});
    entries.append({QStringLiteral("ALI"), key, QString(c.align)});
  }
  entries.append({kVar, QStringLiteral("FSIZE"), QString::number(layout.fontSize)});
  entries.append({kVar, QStringLiteral("FNAME"), layout.fontName});
  return IniFile(GridFile(formKey)).writeEntries(entries, error);
}

bool xResetGrid(const QString& formKey) {
  xEnsureLocalSettingsFolder();
  IniFile(GridFile(formKey)).writeString(kVar, QStringLiteral("STA"), QStringLiteral("NO"));
  return true;
}

GridLayout xGridLayoutOf(const QTableView* grid) {
  GridLayout layout;
  const QFont font = grid->font();
  layout.fontName = font.family();
  layout.fontSize = font.pointSize() > 0 ? font.pointSize() : 9;
  const QAbstractItemModel* model = grid->model();
  if (!model) return layout;
  for (int i = 0; i < model->columnCount(); ++i) {
    GridColumn c;
    c.field = model->headerData(i, Qt::Horizontal, GridRoles::FieldName).toString();
    c.width = grid->horizontalHeader()->sectionSize(i);
    const QString a = model->headerData(i, Qt::Horizontal, GridRoles::Alignment).toString();
    c.align = a.isEmpty() ? QLatin1Char('L') : AlignOf(a);
    layout.columns.append(c);
  }
  return layout;
}

void xApplyGridLayout(QTableView* grid, const GridLayout& layout) {
  QAbstractItemModel* model = grid->model();
  if (model) {
    for (int i = 0; i < layout.columns.size() && i < model->columnCount(); ++i) {
      const GridColumn& c = layout.columns[i];
      if (!c.field.isEmpty() &&
          model->headerData(i, Qt::Horizontal, GridRoles::FieldName).toString() != c.field)
        model->setHeaderData(i, Qt::Horizontal, c.field, GridRoles::FieldName);
      model->setHeaderData(i, Qt::Horizontal, QString(c.align), GridRoles::Alignment);
      if (c.width > 0) grid->horizontalHeader()->resizeSection(i, c.width);
    }
  }
  if (grid->itemDelegate() && grid->itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject)
    grid->setItemDelegate(new GridAlignDelegate(grid));
  QFont font = grid->font();
  font.setFamily(UiFonts::ScreenFamily(layout.fontName));
  font.setPointSize(layout.fontSize);
  grid->setFont(font);
  grid->horizontalHeader()->setFont(font);
}

bool xReadGrid(const QString& formKey, QTableView* grid) {
  if (!grid) return true;
  xApplyGridLayout(grid, xReadGridLayout(formKey, xGridLayoutOf(grid)));
  return true;
}

bool xWriteGrid(const QString& formKey, QTableView* grid) {
  if (!grid) return true;
  return xWriteGridLayout(formKey, xGridLayoutOf(grid));
}

void GridAlignDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (!index.isValid() || !index.model()) return;
  const QString a = index.model()->headerData(index.column(), Qt::Horizontal, GridRoles::Alignment).toString();
  if (!a.isEmpty()) option->displayAlignment = ToQt(a[0]);
}
