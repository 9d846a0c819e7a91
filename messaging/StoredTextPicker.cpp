#include "messaging/StoredTextPicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowStateKeeper.h"

StoredTextPicker::StoredTextPicker(const StoredTextFields& fields, const Captions& captions, QWidget* parent)
    : ModalDialog(parent), fields_(fields) {
  setObjectName(captions.objectName);
  setWindowTitle(captions.title);
  auto* layout = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  layout->addLayout(body_, 1);
  list_ = new QTableWidget(0, 2, this);
  list_->setObjectName(QStringLiteral("DBGrid1"));
  list_->setHorizontalHeaderLabels({QStringLiteral("메시지 그룹"), captions.textColumn});
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->verticalHeader()->setDefaultSectionSize(20);
  list_->setColumnWidth(0, 110);
  list_->horizontalHeader()->setStretchLastSection(true);
  connect(list_, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, &StoredTextPicker::Choose);

  auto* bar = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    std::function<void()> action;
  } moves[] = {{"NavFirst", "|◀", "맨처음", [this] { GoToRow(0); }},
               {"NavPrior", "◀", "이전", [this] { GoToRow(CurrentRow() - 1); }},
               {"NavNext", "▶", "다음", [this] { GoToRow(CurrentRow() + 1); }},
               {"NavLast", "▶|", "마지막", [this] { GoToRow(RowCount() - 1); }},
               {"NavRefresh", "↻", "", [this] { Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0); }}};
  for (const auto& m : moves) {
    QPushButton* b = xButton(this, QString::fromLatin1(m.name), QString::fromUtf8(m.caption), QString::fromUtf8(m.hint));
    connect(b, &QPushButton::clicked, this, m.action);
    bar->addWidget(b);
  }
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("StaticTextRec"));
  bar->addWidget(position_);
  bar->addStretch(1);
  add_ = xButton(this, "SpeedButtonAdd", captions.add);
  rep_ = xButton(this, "SpeedButtonRep", captions.change);
  del_ = xButton(this, "SpeedButtonDel", captions.remove);
  auto* choose = xButton(this, "BitBtnOK", captions.choose);
  auto* exit = xButton(this, "BitBtnExit", captions.exit);
  connect(add_, &QPushButton::clicked, this, &StoredTextPicker::AddText);
  connect(rep_, &QPushButton::clicked, this, &StoredTextPicker::ChangeText);
  connect(del_, &QPushButton::clicked, this, &StoredTextPicker::DeleteText);
  connect(choose, &QPushButton::clicked, this, &StoredTextPicker::Choose);
  connect(exit, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  for (QPushButton* b : {add_, rep_, del_, choose, exit}) bar->addWidget(b);
  layout->addLayout(bar);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), rep_);
  xBindKey(this, QKeySequence(Qt::Key_F4), del_);
  xBindKey(this, QKeySequence(Qt::Key_F12), choose);
  WindowStateKeeper::Install(this, captions.positionKey, captions.top, captions.left);
}

void StoredTextPicker::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const DbResult r = OpenTables();
  if (!r.ok) xMessage(r.message);
  add_->setEnabled(xCanAdd());
  rep_->setEnabled(xCanChange());
  del_->setEnabled(xCanDelete());
  Reload(0);
  list_->setFocus();
}

void StoredTextPicker::done(int result) {
  TakeChoice();
  CloseTables();
  ModalDialog::done(result);
}

void StoredTextPicker::Reload(quint32 keep) {
  recnos_.clear();
  list_->setRowCount(0);
  if (!table_.isOpen()) {
    ShowCurrent();
    return;
  }
  int at = 0;
  for (table_.first(); !table_.eof(); table_.next()) {
    if (table_.recNo() == keep) at = static_cast<int>(recnos_.size());
    recnos_.append(table_.recNo());
  }
  list_->setRowCount(static_cast<int>(recnos_.size()));
  for (int i = 0; i < recnos_.size(); ++i) {
    table_.go(recnos_[i]);
    auto* group = new QTableWidgetItem(table_.text(fields_.group));
    group->setBackground(QColor(Qt::yellow));
    list_->setItem(i, 0, group);
    list_->setItem(i, 1, new QTableWidgetItem(table_.text(fields_.title)));
  }
  if (recnos_.isEmpty()) {
    table_.first();
    ShowCurrent();
  } else {
    GoToRow(at);
  }
}

void StoredTextPicker::GoToRow(int row) {
  if (recnos_.isEmpty()) return;
  row = std::clamp(row, 0, RowCount() - 1);
  if (list_->currentRow() != row)
    list_->setCurrentCell(row, 0);
  else
    ShowCurrent();
}

int StoredTextPicker::CurrentRow() const { return list_->currentRow(); }

void StoredTextPicker::ShowCurrent() {
  const int row = list_->currentRow();
  if (table_.isOpen() && row >= 0 && row < recnos_.size()) table_.go(recnos_[row]);
  ShowPreview();
  position_->setText(PositionText());
}

QString StoredTextPicker::PositionText() const {
  return QStringLiteral("%1 / %2").arg(recnos_.isEmpty() ? 0 : CurrentRow() + 1).arg(RowCount());
}

void StoredTextPicker::Choose() { done(ModalResult::Ok); }

void StoredTextPicker::AddText() { EditText(true); }

void StoredTextPicker::ChangeText() {
  if (recnos_.isEmpty()) return;
  EditText(false);
}

void StoredTextPicker::EditText(bool add) {
  if (!table_.isOpen() || !(add ? xCanAdd() : xCanChange())) return;
  RunEditor(add);
  Reload(table_.eof() ? 0 : table_.recNo());
}

void StoredTextPicker::DeleteText() {
  if (!table_.isOpen() || !xCanDelete()) return;
  if (recnos_.isEmpty()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const MailText current = CurrentStoredText(table_, fields_);
  if (!xMessageYN(QStringLiteral("메시지 그룹 : ") + current.group + QStringLiteral("\r\r메시지 내용 : ") + current.title +
                  QStringLiteral("\r\r\r 확실히 삭제하겠습니까 ?")))
    return;
  const int row = CurrentRow();
  const DbResult r = DeleteMailText(table_);
  if (!r.ok) xMessage(r.message);
  Reload(0);
  GoToRow(row);
}

TxEdit* xStoredTextGroupBox(QWidget* parent, const QString& objectName) {
  auto* box = new TxEdit(parent);
  box->setObjectName(objectName);
  box->setMaxLength(20);  // MAILGRP and SMSGRP
  return box;
}
