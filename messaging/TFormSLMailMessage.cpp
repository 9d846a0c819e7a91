/*
 * Provides a picker for stored mail texts and the dialog that adds or changes one of them. The
 * StoredTextPicker base drives the picker through four overrides: opening the table, showing the
 * preview, running the editor and taking the choice. The editor works on the picker's own open
 * table through a borrowed pointer, so the picker must outlive it. Its Mode and Table have to be
 * set before it is shown, because showEvent decides from them whether to start empty or from the
 * current record.
 */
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
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/mail/MailTexts.h"

// ---- TFormSLMailMessage ------------------------------------------------------------------

namespace {
const StoredTextFields kMailFields{QStringLiteral("MAILGRP"), QStringLiteral("MAILMSG"), QStringLiteral("MAILMEM")};
}  // namespace

TFormSLMailMessage::TFormSLMailMessage(QWidget* parent)
    : StoredTextPicker(kMailFields,
                       {QStringLiteral("FormSLMailMessage"), QStringLiteral(" 메일보내기-양식"), QStringLiteral("메시지 제목"),
                        QStringLiteral("신규[F2]"), QStringLiteral("수정[F3]"), QStringLiteral("삭제[F4]"),
                        QStringLiteral("선택[F12]"), QStringLiteral("닫기[Esc]"), QStringLiteral("SLMailMessage"), 120, 12},
                       parent) {
  // The base constructor has already run, so its list and body layout exist here and the preview
  // can be placed beside the list.
  auto* row = new QHBoxLayout;
  row->addWidget(List(), 1);
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("MemoMem"));
  preview_->setReadOnly(true);
  row->addWidget(preview_, 1);
  Body()->addLayout(row, 1);
  // The button is made by the base class and found here by its object name, which is
  // case-sensitive: "BitBtnOK" here, unlike "BitBtnOk" in the editor below. Return and the
  // keypad's Enter are separate keys in Qt, hence two bindings.
  auto* choose = findChild<QPushButton*>(QStringLiteral("BitBtnOK"));
  xBindKey(this, QKeySequence(Qt::Key_Return), choose);
  xBindKey(this, QKeySequence(Qt::Key_Enter), choose);
  resize(760, 420);
}

DbResult TFormSLMailMessage::OpenTables() { return OpenSLMAILTable(xDataPath(), Table(), true, false); }

void TFormSLMailMessage::ShowPreview() { preview_->setPlainText(CurrentMailText(Table()).body); }

QString TFormSLMailMessage::Preview() const { return preview_->toPlainText(); }

// The dialog lives on the stack for one run. Its showEvent reads Mode and Table, so both are set
// before Run.
int TFormSLMailMessage::RunEditor(bool add) {
  TFormSLMailMsgGet dialog(this);
  dialog.Mode = add ? QStringLiteral("ADD") : QStringLiteral("REP");
  dialog.Table = &Table();
  return Run(dialog);
}

// Title and body come from one read of the current record and are copied into members, so the
// caller can use them once the table is closed.
void TFormSLMailMessage::TakeChoice() {
  const MailText current = CurrentMailText(Table());
  ChosenTitle = current.title;
  ChosenBody = current.body;
}

// ---- TFormSLMailMsgGet -----------------------------------------------------------------------

TFormSLMailMsgGet::TFormSLMailMsgGet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLMailMsgGet"));
  setWindowTitle(QStringLiteral(" 메일보내기-등록"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  group_ = xStoredTextGroupBox(this, QStringLiteral("xEditGRP"));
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
  // REP without a table is treated like a new text: the edits start empty and `read_` is not
  // filled.
  const bool change = Mode == QLatin1String("REP") && Table;
  // A change starts from the text as stored now, remembered for the save.
  if (change) {
    // The refresh has to come before the snapshot. The other way round, the edits would show a
    // newer text than the one the save later compares with.
    Table->refresh();
    read_.read(*Table);
  }
  const MailText text = change ? CurrentMailText(*Table) : MailText{};
  group_->setText(text.group);
  title_->setText(text.title);
  body_->setPlainText(text.body);
  group_->setFocus();
}

// Returns true when the text was written and the dialog closed with Ok. An add passes no earlier
// state, while a change passes `read_`, the record as it stood when the dialog was shown.
bool TFormSLMailMsgGet::Save() {
  if (!Table) return false;
  const bool add = Mode == QLatin1String("ADD");
  const DbResult r = SaveMailText(*Table, add, {group_->text(), title_->text(), body_->toPlainText()},
                                  add ? nullptr : &read_, xAskMergeSide);
  if (!r.ok) {
    xMessage(r.message);
    // The deleted mark is checked after the failed save and for a change alone. The result is
    // still false, although the dialog closes.
    if (!add && Table->deleted()) done(ModalResult::Cancel);  // nothing is left to change
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
