#include "messaging/TFormSLMailMessage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/EnterKey.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/mail/MailTexts.h"

// ---- TFormSLMailMessage ------------------------------------------------------------------

TFormSLMailMessage::TFormSLMailMessage(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLMailMessage"));
  setWindowTitle(QStringLiteral(" 메일보내기-양식"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  list_ = new QTableWidget(0, 2, this);
  list_->setObjectName(QStringLiteral("DBGrid1"));
  list_->setHorizontalHeaderLabels({QStringLiteral("메시지 그룹"), QStringLiteral("메시지 제목")});
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->verticalHeader()->setDefaultSectionSize(20);
  list_->setColumnWidth(0, 110);
  list_->horizontalHeader()->setStretchLastSection(true);
  connect(list_, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, &TFormSLMailMessage::Choose);
  body->addWidget(list_, 1);
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("MemoMem"));
  preview_->setReadOnly(true);
  body->addWidget(preview_, 1);
  layout->addLayout(body, 1);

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
  add_ = xButton(this, "SpeedButtonAdd", QStringLiteral("신규[F2]"));
  rep_ = xButton(this, "SpeedButtonRep", QStringLiteral("수정[F3]"));
  del_ = xButton(this, "SpeedButtonDel", QStringLiteral("삭제[F4]"));
  auto* choose = xButton(this, "BitBtnOK", QStringLiteral("선택[F12]"));
  auto* exit = xButton(this, "BitBtnExit", QStringLiteral("닫기[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormSLMailMessage::AddText);
  connect(rep_, &QPushButton::clicked, this, &TFormSLMailMessage::ChangeText);
  connect(del_, &QPushButton::clicked, this, &TFormSLMailMessage::DeleteText);
  connect(choose, &QPushButton::clicked, this, &TFormSLMailMessage::Choose);
  connect(exit, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  for (QPushButton* b : {add_, rep_, del_, choose, exit}) bar->addWidget(b);
  layout->addLayout(bar);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), rep_);
  xBindKey(this, QKeySequence(Qt::Key_F4), del_);
  xBindKey(this, QKeySequence(Qt::Key_F12), choose);
  xBindKey(this, QKeySequence(Qt::Key_Return), choose);
  xBindKey(this, QKeySequence(Qt::Key_Enter), choose);

  WindowStateKeeper::Install(this, QStringLiteral("SLMailMessage"), 120, 12);
  resize(760, 420);
}

void TFormSLMailMessage::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const DbResult r = OpenSLMAILTable(xDataPath(), table_, true, false);
  if (!r.ok) xMessage(r.message);
  add_->setEnabled(xCanAdd());
  rep_->setEnabled(xCanChange());
  del_->setEnabled(xCanDelete());
  Reload(0);
  list_->setFocus();
}

void TFormSLMailMessage::done(int result) {
  const MailText current = CurrentMailText(table_);
  ChosenTitle = current.title;
  ChosenBody = current.body;
  table_.close();
  ModalDialog::done(result);
}

void TFormSLMailMessage::Reload(quint32 keep) {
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
    auto* group = new QTableWidgetItem(table_.text(QStringLiteral("MAILGRP")));
    group->setBackground(QColor(Qt::yellow));
    list_->setItem(i, 0, group);
    list_->setItem(i, 1, new QTableWidgetItem(table_.text(QStringLiteral("MAILMSG"))));
  }
  if (recnos_.isEmpty()) {
    table_.first();
    ShowCurrent();
  } else {
    GoToRow(at);
  }
}

void TFormSLMailMessage::GoToRow(int row) {
  if (recnos_.isEmpty()) return;
  row = std::clamp(row, 0, RowCount() - 1);
  if (list_->currentRow() != row)
    list_->setCurrentCell(row, 0);
  else
    ShowCurrent();
}

int TFormSLMailMessage::CurrentRow() const { return list_->currentRow(); }

void TFormSLMailMessage::ShowCurrent() {
  const int row = list_->currentRow();
  if (table_.isOpen() && row >= 0 && row < recnos_.size()) table_.go(recnos_[row]);
  preview_->setPlainText(CurrentMailText(table_).body);
  position_->setText(PositionText());
}

QString TFormSLMailMessage::PositionText() const {
  return QStringLiteral("%1 / %2").arg(recnos_.isEmpty() ? 0 : CurrentRow() + 1).arg(RowCount());
}

QString TFormSLMailMessage::Preview() const { return preview_->toPlainText(); }

void TFormSLMailMessage::Choose() { done(ModalResult::Ok); }

void TFormSLMailMessage::AddText() { EditText(true); }

void TFormSLMailMessage::ChangeText() {
  if (recnos_.isEmpty()) return;
  EditText(false);
}

void TFormSLMailMessage::EditText(bool add) {
  if (!table_.isOpen() || !(add ? xCanAdd() : xCanChange())) return;
  TFormSLMailMsgGet dialog(this);
  dialog.Mode = add ? QStringLiteral("ADD") : QStringLiteral("REP");
  dialog.Table = &table_;
  RunDialog ? RunDialog(dialog) : dialog.exec();
  Reload(table_.eof() ? 0 : table_.recNo());
}

void TFormSLMailMessage::DeleteText() {
  if (!table_.isOpen() || !xCanDelete()) return;
  if (recnos_.isEmpty()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const MailText current = CurrentMailText(table_);
  if (!xMessageYN(QStringLiteral("메시지 그룹 : ") + current.group + QStringLiteral("\r\r") + QStringLiteral("메시지 내용 : ") +
                  current.title + QStringLiteral("\r\r\r") + QStringLiteral(" 확실히 삭제하겠습니까 ?")))
    return;
  const int row = CurrentRow();
  const DbResult r = DeleteMailText(table_);
  if (!r.ok) xMessage(r.message);
  Reload(0);
  GoToRow(row);
}

// ---- TFormSLMailMsgGet -----------------------------------------------------------------------

TFormSLMailMsgGet::TFormSLMailMsgGet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLMailMsgGet"));
  setWindowTitle(QStringLiteral(" 메일보내기-등록"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  group_ = new QLineEdit(this);
  group_->setObjectName(QStringLiteral("xEditGRP"));
  group_->setMaxLength(20);
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("xEditMSG"));
  body_ = new QPlainTextEdit(this);
  body_->setObjectName(QStringLiteral("MemoMail"));
  form->addWidget(new QLabel(QStringLiteral("메시지 그룹"), this), 0, 0);
  form->addWidget(group_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("메시지 제목"), this), 1, 0);
  form->addWidget(title_, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("메시지 내용"), this), 2, 0, Qt::AlignTop);
  form->addWidget(body_, 2, 1);
  form->setRowStretch(2, 1);
  layout->addLayout(form, 1);
  auto* ok = xButton(this, "BitBtnOk", QStringLiteral("자료저장[F12]"));
  auto* cancel = xButton(this, "BitBtnCancel", QStringLiteral("저장취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLMailMsgGet::Save);
  layout->addLayout(xConfirmCancelRow(this, ok, cancel));
  WindowStateKeeper::Install(this, QStringLiteral("SLMailMsgGet"), 120, 120);
  resize(560, 420);
}

void TFormSLMailMsgGet::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const MailText text = Mode == QLatin1String("REP") && Table ? CurrentMailText(*Table) : MailText{};
  group_->setText(text.group);
  title_->setText(text.title);
  body_->setPlainText(text.body);
  group_->setFocus();
}

bool TFormSLMailMsgGet::Save() {
  if (!Table) return false;
  const DbResult r =
      SaveMailText(*Table, Mode == QLatin1String("ADD"), {group_->text(), title_->text(), body_->toPlainText()});
  if (!r.ok) {
    xMessage(r.message);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
