#include "library/ui/RecordGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include "library/data/Dataset.h"

QTableView* xRecordGrid(QWidget* parent, QAbstractItemModel* model) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  return grid;
}

QList<QToolButton*> xAddNavigator(QWidget* parent, QHBoxLayout* row, bool refresh, const std::function<void(int)>& step) {
  const char* const names[] = {"DBNavigatorFirst", "DBNavigatorPrior", "DBNavigatorNext", "DBNavigatorLast",
                               "DBNavigatorRefresh"};
  const char* const arrows[] = {"|◀", "◀", "▶", "▶|", "↻"};
  QList<QToolButton*> buttons;
  for (int i = 0; i < (refresh ? 5 : 4); ++i) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(names[i]));
    b->setText(QString::fromUtf8(arrows[i]));
    QObject::connect(b, &QToolButton::clicked, parent, [step, i] { step(i); });
    row->addWidget(b);
    buttons << b;
  }
  return buttons;
}

bool xStepTable(Dataset& table, int step) {
  switch (step) {
    case 0: table.first(); return true;
    case 1: table.prior(); if (table.bof()) table.first(); return true;
    case 2: table.next(); if (table.eof()) table.last(); return true;
    case 3: table.last(); return true;
    default: return false;
  }
}
