#include "shell/dialogs/PickGrid.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include "library/ui/GridLayout.h"
#include "shell/dialogs/TFormFontChange.h"

QTableView* NewPickGrid(QWidget* owner) {
  auto* grid = new QTableView(owner);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  return grid;
}

void AddPickGridPopup(QWidget* owner, QTableView* grid, const QString& formKey) {
  QObject::connect(grid, &QWidget::customContextMenuRequested, owner, [owner, grid, formKey](const QPoint& at) {
    QMenu menu(owner);
    menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), owner,
                   [owner, grid] { TFormFontChange::ChangeGridFont(owner, grid); });
    menu.addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), owner,
                   [formKey] { xResetGrid(formKey); });
    menu.exec(grid->viewport()->mapToGlobal(at));
  });
}
