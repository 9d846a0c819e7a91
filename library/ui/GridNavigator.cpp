#include "library/ui/GridNavigator.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

QList<QToolButton*> xAddGridNavigator(QWidget* parent, QHBoxLayout* row, const std::function<void(int step)>& onStep) {
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } nav[] = {{"DBNavigator1First", "|◀", "맨처음"},
             {"DBNavigator1Prior", "◀", "이전"},
             {"DBNavigator1Next", "▶", "다음"},
             {"DBNavigator1Last", "▶|", "마지막"},
             {"DBNavigator1Refresh", "↻", "새로고침"}};
  QList<QToolButton*> made;
  for (int i = 0; i < 5; ++i) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nav[i].name));
    b->setText(QString::fromUtf8(nav[i].text));
    b->setToolTip(QString::fromUtf8(nav[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    QObject::connect(b, &QToolButton::clicked, parent, [onStep, i] { onStep(i); });
    made.append(b);
  }
  return made;
}

int xSteppedRow(int row, int count, int step) {
  if (count <= 0) return -1;
  switch (step) {
    case GridStep::kFirst:
      return 0;
    case GridStep::kPrior:
      return std::clamp(row - 1, 0, count - 1);
    case GridStep::kNext:
      return std::clamp(row + 1, 0, count - 1);
    case GridStep::kLast:
      return count - 1;
    default:
      return std::clamp(row, 0, count - 1);
  }
}

bool xStepGridFromOutside(QTableView* grid, bool up) {
  const int count = grid->model() ? grid->model()->rowCount() : 0;
  if (count == 0) return false;
  // Without a current row either key goes to the first.
  grid->selectRow(xSteppedRow(grid->currentIndex().row(), count, up ? GridStep::kPrior : GridStep::kNext));
  grid->setFocus(Qt::OtherFocusReason);
  return true;
}
