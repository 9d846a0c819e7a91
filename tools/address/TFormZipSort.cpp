#include "tools/address/TFormZipSort.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormZipSort::TFormZipSort(Dataset& table, QWidget* parent) : ModalDialog(parent), table_(table) {
  setObjectName(QStringLiteral("FormZipSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setFont(UiFonts::Fixed(10));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBox1"));
  list_->addItems({QStringLiteral("1.우편번호순"), QStringLiteral("2.주소순")});
  list_->setCurrentRow(table_.orderName().compare(QLatin1String("ETC"), Qt::CaseInsensitive) == 0 ? 1 : 0);
  connect(list_, &QListWidget::currentRowChanged, this, &TFormZipSort::Choose);
  list_->installEventFilter(this);
  auto* ok = xButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("확인[Esc]"));
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(ok);
  setFixedSize(220, 160);  // its designed size, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("ZIPSort"), 350, 420);
}

void TFormZipSort::Choose(int item) {
  if (item < 0 || !table_.isOpen()) return;
  const DbResult r = table_.setOrder(item == 1 ? QStringLiteral("ETC") : QStringLiteral("ZIPCODE"));
  if (!r) xMessage(r.message);
}

bool TFormZipSort::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_1 || key == Qt::Key_2) {
      list_->setCurrentRow(key == Qt::Key_1 ? 0 : 1);
      done(ModalResult::Ok);
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
