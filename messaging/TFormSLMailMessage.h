// " 메일보내기-양식": the stored mail texts of SLMAIL.DBF (data folder) in
// group-then-title order, with a preview of the current body, for the mail
// window's "메일양식 가져오기"; and " 메일보내기-등록" (TFormSLMailMsgGet),
// which adds or changes one text.
//
// The picker opens the table when shown and closes it when it closes.
// "선택[F12]", Enter or a double click choose the current text (result 1);
// "닫기[Esc]" closes without a choice (result 2). ChosenTitle (trimmed) and
// ChosenBody are the current text's when it closes (empty for an empty
// table). "신규[F2]", "수정[F3]" (xCanAdd, xCanChange) open the add/edit
// dialog; "삭제[F4]" (xCanDelete) asks, then marks the text deleted.
// Positions are kept under "SLMailMessage" and "SLMailMsgGet".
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

class TFormSLMailMessage : public StoredTextPicker {
  Q_OBJECT
 public:
  explicit TFormSLMailMessage(QWidget* parent = nullptr);

  QString ChosenTitle;
  QString ChosenBody;

  QString Preview() const;

 protected:
  DbResult OpenTables() override;
  void ShowPreview() override;
  int RunEditor(bool add) override;
  void TakeChoice() override;

 private:
  QPlainTextEdit* preview_;
};

class TFormSLMailMsgGet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLMailMsgGet(QWidget* parent = nullptr);

  QString Mode;             // "ADD" or "REP"
  Dataset* Table = nullptr;  // the picker's open SLMAIL.DBF, on the text to change

  // "자료저장[F12]": writes the text and closes with result 1; a failure is
  // shown and the dialog stays open, unless the text was deleted on another
// PC meanwhile (the dialog then closes with result 0).
  bool Save();

  QLineEdit* GroupEdit() const { return group_; }
  QLineEdit* TitleEdit() const { return title_; }
  QPlainTextEdit* BodyEdit() const { return body_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* group_;
  QLineEdit* title_;
  QPlainTextEdit* body_;
  RecordMerge read_;  // the text as the change began
};
