// The base of the windows this version does not offer yet: a window that
// exists under its usual name so that callers can create it, fill its public
// fields and show it, but that never pretends to work. Showing it (modeless
// or modal) shows one notice through xMessage saying that the function is
// not available yet, and the window stays hidden; a modal show returns
// QDialog::Rejected (0: nothing chosen, nothing saved).
//
// A later version replaces each such window file by file with the real one
// under the same class name and public fields.
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

class TStandInForm : public QDialog {
 public:
  // `name`: the object name (the window's form variable, e.g. "FormCorpMain");
  // `caption`: its caption; `notice`: the sentence shown instead of the window.
  TStandInForm(const QString& name, const QString& caption, const QString& notice, QWidget* parent = nullptr);

  // The notice this window shows.
  const QString& Notice() const { return notice_; }

  // Shows the notice (always returns false: nothing was done). Stand-in
  // actions call it.
  bool NotAvailable() const;

  // Showing: the notice instead of the window. Hiding works as usual.
  void setVisible(bool visible) override;
  // A modal show: the notice, then QDialog::Rejected.
  int exec() override;

 private:
  QString notice_;
};
