/*
 * Builds the parts of a record window as free functions that keep no state of their own: grid,
 * navigator, counter text, pop-up menu and final layout. A navigator click reaches the caller's
 * callback as a step number, which xStepTable can turn into a move of the dataset. What the click
 * handlers need later is copied into them, and the widgets belong to the parent or owner passed
 * in.
 */
#include "library/ui/RecordGrid.h"

#include <QHBoxLayout>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/settings/Rights.h"
#include "library/ui/GridLayout.h"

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
    // Each handler holds its own copy of the callback, so the caller's may go out of scope; with
    // `parent` as context the connection ends when the parent is destroyed.
    QObject::connect(b, &QToolButton::clicked, parent, [step, i] { step(i); });
    row->addWidget(b);
    buttons << b;
  }
  return buttons;
}

// Row 2 of 40 gives "3 / 40"; row -1 of 40 gives "0 / 40".
QString xGridCounter(int row, int rows) { return QStringLiteral("%1 / %2").arg(row + 1).arg(rows); }

bool xStepTable(Dataset& table, int step) {
  switch (step) {
    case 0: table.first(); return true;
    // A step too far shows only after the move, as bof() here and eof() in the next case; the
    // table is then put back on its end record.
    case 1: table.prior(); if (table.bof()) table.first(); return true;
    case 2: table.next(); if (table.eof()) table.last(); return true;
    case 3: table.last(); return true;
    default: return false;
  }
}

void xAddGridMenu(QWidget* owner, QTableView* grid, const QString& gridKey, const std::function<void()>& changeFont,
                  const std::function<void()>& saveSheet) {
  auto* popup = new QMenu(owner);
  int n = 0;
  // Each call takes the next number, so the font item is 1 without the export item and 2 with it.
  const auto item = [&](const char* text) { return QStringLiteral("&%1. ").arg(++n) + QString::fromUtf8(text); };
  if (saveSheet) {
    // An export hands the list out as a print does: the right to print.
    QAction* sheet = popup->addAction(item("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), owner, [saveSheet] {
      // Asked again at the click, because the enabling below reflects the moment the menu opened.
      if (xRequireRight(Right::Print)) saveSheet();
    });
    sheet->setObjectName(QStringLiteral("N11"));
    QObject::connect(popup, &QMenu::aboutToShow, sheet, [sheet] { sheet->setEnabled(xCanPrint()); });
  }
  popup->addAction(item("폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), owner, changeFont);
  popup->addAction(item("셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), owner,
                   [gridKey] { xResetGrid(gridKey); });
  QObject::connect(grid, &QWidget::customContextMenuRequested, owner,
                   [popup](const QPoint&) { popup->exec(QCursor::pos()); });
}

void xLayOutGridWindow(QWidget* window, QLayout* top, QTableView* grid, const QList<QWidget*>& buttons) {
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  for (QWidget* b : buttons) bottom->addWidget(b);
  // Constructing the layout on `window` installs it, so `window` must not have a layout yet.
  auto* outer = new QVBoxLayout(window);
  outer->addLayout(top);
  outer->addWidget(grid, 1);
  outer->addLayout(bottom);
}
