// " 문자메시지 - 이모티콘": the stored text-message texts of SLSMS.DBF (data
// folder) in group-then-text order, with the current text and the five after
// it in six previews, for the send windows' "문장가져오기"; and
// " 이모티콘-등록" (TFormSLSMSMsgGet), which adds or changes one text.
//
// The picker opens the table twice when shown (the list's cursor and the
// previews') and closes both when it closes. "자료선택[F12]" or a double click
// choose the current text (result 1); "작업완료[Esc]" closes without a choice.
// ChosenText is the current text's full body when it closes. "신규입력[F2]",
// "자료수정[F3]", "자료삭제[F4]" follow the rights to add, change and delete.
// Positions are kept under "xSMSMessage" and "SMSMsgGet".
//
// Created per use, shown modally. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "messaging/StoredTextPicker.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFormSLSMSMessage : public StoredTextPicker {
  Q_OBJECT
 public:
  explicit TFormSLSMSMessage(QWidget* parent = nullptr);

  QString ChosenText;

  // The six previews, first to last.
  QStringList Previews() const;

 protected:
  DbResult OpenTables() override;
  void CloseTables() override;
  void ShowPreview() override;
  int RunEditor(bool add) override;
  void TakeChoice() override;

 private:
  Dataset preview_;
  QList<QPlainTextEdit*> previews_;
};

class TFormSLSMSMsgGet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLSMSMsgGet(QWidget* parent = nullptr);

  QString Mode;              // "ADD" or "REP"
  Dataset* Table = nullptr;  // the picker's open SLSMS.DBF, on the text to change

  // "자료저장[F12]": writes the text (SMSMSG the non-empty lines joined by ",")
  // and closes with result 1; a failure is shown and the dialog stays,
// unless the text was deleted on another PC meanwhile (the dialog then
// closes with result 0). A change keeps what other PCs saved meanwhile in
// the fields this PC left alone.
  bool Save();
  QLineEdit* GroupEdit() const { return group_; }
  QPlainTextEdit* Editor() const { return body_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* group_;
  QPlainTextEdit* body_;
  RecordMerge read_;  // the text as the change began
};
