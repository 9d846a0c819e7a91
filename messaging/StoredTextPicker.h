// What the pickers of stored texts share (the mail texts of SLMAIL.DBF and
// the text-message texts of SLSMS.DBF): the list of group and one-line text
// in the table's tag order, the position counter, the moves, and the add,
// change, delete and choose buttons under the rights.
//
// A picker opens its table when shown and closes it when it closes; the
// chosen text is the current record's when it closes. Subclasses lay out
// the list and their preview in Body(), open the table, show the preview and
// run the add/edit dialog.
//
// Created per use, shown modally. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"
#include "messaging/mail/MailTexts.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class TxEdit;

// The group box of the add/edit dialogs: it takes no more than the group
// field's 20 CP949 bytes as the user types, so what it shows is what is
// stored.
TxEdit* xStoredTextGroupBox(QWidget* parent, const QString& objectName);

class StoredTextPicker : public ModalDialog {
  Q_OBJECT
 public:
  // Runs the add/edit dialog modally; tests replace it.
  std::function<int(QDialog&)> RunDialog;

  void AddText();     // F2
  void ChangeText();  // F3
  void DeleteText();  // F4
  void Choose();      // F12
  // Moves to row `row` (0-based) of the list.
  void GoToRow(int row);
  int CurrentRow() const;
  int RowCount() const { return static_cast<int>(recnos_.size()); }
  QString PositionText() const;

 protected:
  struct Captions {
    QString objectName, title, textColumn;
    QString add, change, remove, choose, exit;
    QString positionKey;
    int top = 120, left = 12;
  };
  StoredTextPicker(const StoredTextFields& fields, const Captions& captions, QWidget* parent);

  // Where subclasses put the list (List()) and their preview.
  QVBoxLayout* Body() const { return body_; }
  QTableWidget* List() const { return list_; }
  const StoredTextFields& Fields() const { return fields_; }
  Dataset& Table() { return table_; }
  const QList<quint32>& RecNos() const { return recnos_; }

  virtual DbResult OpenTables() = 0;
  virtual void CloseTables() { table_.close(); }
  // Shows the preview of the current record (the table stands on it).
  virtual void ShowPreview() = 0;
  // The add/edit dialog on the open table; its modal result.
  virtual int RunEditor(bool add) = 0;
  // Called as the dialog closes, before the tables close.
  virtual void TakeChoice() = 0;

  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  int Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

 private:
  void Reload(quint32 keep);
  void ShowCurrent();
  void EditText(bool add);

  StoredTextFields fields_;
  Dataset table_;
  QList<quint32> recnos_;
  QVBoxLayout* body_;
  QTableWidget* list_;
  QLabel* position_;
  QPushButton* add_;
  QPushButton* rep_;
  QPushButton* del_;
};
