#include "messaging/TFormSLSMSMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextWrap.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/mail/MailTexts.h"

namespace {
const StoredTextFields kSmsFields{QStringLiteral("SMSGRP"), QStringLiteral("SMSMSG"), QStringLiteral("SMSMEM")};

QString EditorText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}
}  // namespace

// ---- TFormSLSMSMessage ---------------------------------------------------------

TFormSLSMSMessage::TFormSLSMSMessage(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLSMSMessage"));
  setWindowTitle(QStringLiteral(" 문자메시지 - 이모티콘"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QTableWidget(0, 2, this);
  list_->setObjectName(QStringLiteral("DBGrid1"));
  list_->setHorizontalHeaderLabels({QStringLiteral("메시지 그룹"), QStringLiteral("메시지 내용")});
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->verticalHeader()->setDefaultSectionSize(20);
  list_->setColumnWidth(0, 120);
  list_->horizontalHeader()->setStretchLastSection(true);
  connect(list_, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, &TFormSLSMSMessage::Choose);
  layout->addWidget(list_, 1);

  auto* memos = new QHBoxLayout;
  for (int i = 1; i <= 6; ++i) {
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(QStringLiteral("MemoMessageF%1").arg(i));
    m->setReadOnly(true);
    m->setFixedSize(120, 110);
    previews_ << m;
    memos->addWidget(m);
  }
  layout->addLayout(memos);

  auto* bar = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    std::function<void()> action;
  } moves[] = {{"NavFirst", "|◀", [this] { GoToRow(0); }},
               {"NavPrior", "◀", [this] { GoToRow(CurrentRow() - 1); }},
               {"NavNext", "▶", [this] { GoToRow(CurrentRow() + 1); }},
               {"NavLast", "▶|", [this] { GoToRow(RowCount() - 1); }},
               {"NavRefresh", "↻", [this] { Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0); }}};
  for (const auto& m : moves) {
    QPushButton* b = xButton(this, QString::fromLatin1(m.name), QString::fromUtf8(m.caption));
    connect(b, &QPushButton::clicked, this, m.action);
    bar->addWidget(b);
  }
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("StaticTextRec"));
  bar->addWidget(position_);
  bar->addStretch(1);
  add_ = xButton(this, "SpeedButtonAdd", QStringLiteral("신규입력[F2]"));
  rep_ = xButton(this, "SpeedButtonRep", QStringLiteral("자료수정[F3]"));
  del_ = xButton(this, "SpeedButtonDel", QStringLiteral("자료삭제[F4]"));
  auto* choose = xButton(this, "BitBtnOK", QStringLiteral("자료선택[F12]"));
  auto* exit = xButton(this, "BitBtnExit", QStringLiteral("작업완료[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormSLSMSMessage::AddText);
  connect(rep_, &QPushButton::clicked, this, &TFormSLSMSMessage::ChangeText);
  connect(del_, &QPushButton::clicked, this, &TFormSLSMSMessage::DeleteText);
  connect(choose, &QPushButton::clicked, this, &TFormSLSMSMessage::Choose);
  connect(exit, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  for (QPushButton* b : {add_, rep_, del_, choose, exit}) bar->addWidget(b);
  layout->addLayout(bar);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), rep_);
  xBindKey(this, QKeySequence(Qt::Key_F4), del_);
  xBindKey(this, QKeySequence(Qt::Key_F12), choose);

  WindowStateKeeper::Install(this, QStringLiteral("xSMSMessage"), 120, 12);
  resize(780, 480);
}

void TFormSLSMSMessage::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  DbResult r = OpenSLSMSTable(xDataPath(), table_, true, false);
  if (r.ok) r = OpenSLSMSTable(xDataPath(), preview_, true, false);
  if (!r.ok) xMessage(r.message);
  add_->setEnabled(xCanAdd());
  rep_->setEnabled(xCanChange());
  del_->setEnabled(xCanDelete());
  Reload(0);
  list_->setFocus();
}

void TFormSLSMSMessage::done(int result) {
  ChosenText = CurrentStoredText(table_, kSmsFields).body;
  table_.close();
  preview_.close();
  ModalDialog::done(result);
}

void TFormSLSMSMessage::Reload(quint32 keep) {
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
    auto* group = new QTableWidgetItem(table_.text(QStringLiteral("SMSGRP")));
    group->setBackground(QColor(Qt::yellow));
    list_->setItem(i, 0, group);
    list_->setItem(i, 1, new QTableWidgetItem(table_.text(QStringLiteral("SMSMSG"))));
  }
  if (recnos_.isEmpty()) {
    table_.first();
    ShowCurrent();
  } else {
    GoToRow(at);
  }
}

void TFormSLSMSMessage::GoToRow(int row) {
  if (recnos_.isEmpty()) return;
  row = std::clamp(row, 0, RowCount() - 1);
  if (list_->currentRow() != row)
    list_->setCurrentCell(row, 0);
  else
    ShowCurrent();
}

int TFormSLSMSMessage::CurrentRow() const { return list_->currentRow(); }

void TFormSLSMSMessage::ShowCurrent() {
  const int row = list_->currentRow();
  if (table_.isOpen() && row >= 0 && row < recnos_.size()) table_.go(recnos_[row]);
  for (QPlainTextEdit* m : previews_) m->clear();
  if (preview_.isOpen() && row >= 0) {
    preview_.refresh();
    for (int i = 0; i < 6 && row + i < recnos_.size(); ++i) {
      preview_.go(recnos_[row + i]);
      previews_[i]->setPlainText(EditorText(preview_.memo(QStringLiteral("SMSMEM"))));
    }
  }
  position_->setText(PositionText());
}

QString TFormSLSMSMessage::PositionText() const {
  return QStringLiteral("%1 / %2").arg(recnos_.isEmpty() ? 0 : CurrentRow() + 1).arg(RowCount());
}

QStringList TFormSLSMSMessage::Previews() const {
  QStringList out;
  for (const QPlainTextEdit* m : previews_) out << m->toPlainText();
  return out;
}

void TFormSLSMSMessage::Choose() { done(ModalResult::Ok); }

void TFormSLSMSMessage::AddText() { EditText(true); }

void TFormSLSMSMessage::ChangeText() {
  if (recnos_.isEmpty()) return;
  EditText(false);
}

void TFormSLSMSMessage::EditText(bool add) {
  if (!table_.isOpen() || !(add ? xCanAdd() : xCanChange())) return;
  TFormSLSMSMsgGet dialog(this);
  dialog.Mode = add ? QStringLiteral("ADD") : QStringLiteral("REP");
  dialog.Table = &table_;
  RunDialog ? RunDialog(dialog) : dialog.exec();
  Reload(table_.eof() ? 0 : table_.recNo());
}

void TFormSLSMSMessage::DeleteText() {
  if (!table_.isOpen() || !xCanDelete()) return;
  if (recnos_.isEmpty()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const MailText current = CurrentStoredText(table_, kSmsFields);
  if (!xMessageYN(QStringLiteral("메시지 그룹 : ") + current.group + QStringLiteral("\r\r메시지 내용 : ") + current.title +
                  QStringLiteral("\r\r\r 확실히 삭제하겠습니까 ?")))
    return;
  const int row = CurrentRow();
  const DbResult r = DeleteMailText(table_);
  if (!r.ok) xMessage(r.message);
  Reload(0);
  GoToRow(row);
}

// ---- TFormSLSMSMsgGet -----------------------------------------------------------

TFormSLSMSMsgGet::TFormSLSMSMsgGet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLSMSMsgGet"));
  setWindowTitle(QStringLiteral(" 이모티콘-등록"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  group_ = new QLineEdit(this);
  group_->setObjectName(QStringLiteral("xEditGroup"));
  group_->setMaxLength(20);
  body_ = new QPlainTextEdit(this);
  body_->setObjectName(QStringLiteral("MemoMessage"));
  form->addWidget(new QLabel(QStringLiteral("메시지 그룹"), this), 0, 0);
  form->addWidget(group_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("메시지 내용"), this), 1, 0, Qt::AlignTop);
  form->addWidget(body_, 1, 1);
  form->setRowStretch(1, 1);
  layout->addLayout(form, 1);
  auto* ok = xButton(this, "BitBtnOk", QStringLiteral("자료저장[F12]"));
  auto* cancel = xButton(this, "BitBtnCancel", QStringLiteral("저장취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLSMSMsgGet::Save);
  layout->addLayout(xConfirmCancelRow(this, ok, cancel));
  WindowStateKeeper::Install(this, QStringLiteral("SMSMsgGet"), 120, 120);
  resize(360, 360);
}

void TFormSLSMSMsgGet::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const MailText text = Mode == QLatin1String("REP") && Table ? CurrentStoredText(*Table, kSmsFields) : MailText{};
  group_->setText(text.group);
  body_->setPlainText(EditorText(text.body));
  group_->setFocus();
}

bool TFormSLSMSMsgGet::Save() {
  if (!Table) return false;
  const QString plain = body_->toPlainText();
  const QStringList lines = plain.isEmpty() ? QStringList() : plain.split(QLatin1Char('\n'));
  const DbResult r = SaveStoredText(*Table, Mode == QLatin1String("ADD"), kSmsFields,
                                    {group_->text(), xMemoToText(lines, 0), lines.join(QStringLiteral("\r\n"))});
  if (!r.ok) {
    xMessage(r.message);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
