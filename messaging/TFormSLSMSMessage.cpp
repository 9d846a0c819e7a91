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
#include "library/ui/MergeAsk.h"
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

TFormSLSMSMessage::TFormSLSMSMessage(QWidget* parent)
    : StoredTextPicker(kSmsFields,
                       {QStringLiteral("FormSLSMSMessage"), QStringLiteral(" 문자메시지 - 이모티콘"),
                        QStringLiteral("메시지 내용"), QStringLiteral("신규입력[F2]"), QStringLiteral("자료수정[F3]"),
                        QStringLiteral("자료삭제[F4]"), QStringLiteral("자료선택[F12]"), QStringLiteral("작업완료[Esc]"),
                        QStringLiteral("xSMSMessage"), 120, 12},
                       parent) {
  Body()->addWidget(List(), 1);
  auto* memos = new QHBoxLayout;
  for (int i = 1; i <= 6; ++i) {
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(QStringLiteral("MemoMessageF%1").arg(i));
    m->setReadOnly(true);
    m->setFixedSize(120, 110);
    previews_ << m;
    memos->addWidget(m);
  }
  Body()->addLayout(memos);
  resize(780, 480);
}

DbResult TFormSLSMSMessage::OpenTables() {
  DbResult r = OpenSLSMSTable(xDataPath(), Table(), true, false);
  if (r.ok) r = OpenSLSMSTable(xDataPath(), preview_, true, false);
  return r;
}

void TFormSLSMSMessage::CloseTables() {
  StoredTextPicker::CloseTables();
  preview_.close();
}

void TFormSLSMSMessage::ShowPreview() {
  for (QPlainTextEdit* m : previews_) m->clear();
  const int row = CurrentRow();
  if (!preview_.isOpen() || row < 0) return;
  preview_.refresh();
  for (int i = 0; i < 6 && row + i < RecNos().size(); ++i) {
    preview_.go(RecNos()[row + i]);
    previews_[i]->setPlainText(EditorText(preview_.memo(QStringLiteral("SMSMEM"))));
  }
}

QStringList TFormSLSMSMessage::Previews() const {
  QStringList out;
  for (const QPlainTextEdit* m : previews_) out << m->toPlainText();
  return out;
}

int TFormSLSMSMessage::RunEditor(bool add) {
  TFormSLSMSMsgGet dialog(this);
  dialog.Mode = add ? QStringLiteral("ADD") : QStringLiteral("REP");
  dialog.Table = &Table();
  return Run(dialog);
}

void TFormSLSMSMessage::TakeChoice() { ChosenText = CurrentStoredText(Table(), kSmsFields).body; }

// ---- TFormSLSMSMsgGet -----------------------------------------------------------

TFormSLSMSMsgGet::TFormSLSMSMsgGet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLSMSMsgGet"));
  setWindowTitle(QStringLiteral(" 이모티콘-등록"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  group_ = xStoredTextGroupBox(this, QStringLiteral("xEditGroup"));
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
  const bool change = Mode == QLatin1String("REP") && Table;
  // A change starts from the text as stored now, remembered for the save.
  if (change) {
    Table->refresh();
    read_.read(*Table);
  }
  const MailText text = change ? CurrentStoredText(*Table, kSmsFields) : MailText{};
  group_->setText(text.group);
  body_->setPlainText(EditorText(text.body));
  group_->setFocus();
}

bool TFormSLSMSMsgGet::Save() {
  if (!Table) return false;
  const QString plain = body_->toPlainText();
  const QStringList lines = plain.isEmpty() ? QStringList() : plain.split(QLatin1Char('\n'));
  // The one-line text follows the body, also the body a change merges.
  StoredTextFields fields = kSmsFields;
  fields.titleOf = [](const QString& body) { return xMemoToText(body.split(QStringLiteral("\r\n")), 0); };
  const bool add = Mode == QLatin1String("ADD");
  const DbResult r = SaveStoredText(*Table, add, fields, {group_->text(), xMemoToText(lines, 0), lines.join(QStringLiteral("\r\n"))},
                                    add ? nullptr : &read_, xAskMergeSide);
  if (!r.ok) {
    xMessage(r.message);
    if (!add && Table->deleted()) done(ModalResult::Cancel);  // nothing is left to change
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
