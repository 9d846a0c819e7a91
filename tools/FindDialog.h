// " 자료찾기": the find dialog of the office tools' windows. A search text
// (group "찾을 자료는[F8]"), "대소문자구분" (off), "중간문자검색" (on) and the
// scope "현재부터"/"처음부터" ("처음부터" at start and after every change of
// the text). Enter or "▷" searches once through Find(), which moves the
// window's own table; not found shows the common message. Every search ends
// with a beep and the scope "현재부터", so the next one goes on after the
// found record. F8 selects the text. User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class FindDialog : public ModalDialog {
  Q_OBJECT
 public:
  struct Options {
    bool caseSensitive = false;
    bool substring = true;
    bool fromStart = true;
  };
  // Called after a search moved the table.
  std::function<void()> OnMoved;

  // Enter or "▷": one search; true when a record was found.
  bool SearchNext();

  QLineEdit* SearchEdit() const { return data_; }
  QString ResultText() const;
  bool FromStart() const;

 protected:
  // `hint`: the line naming the searched fields; the position is kept under
  // `formKey` with the design's top and left.
  FindDialog(const QString& objectName, const QString& hint, const QString& formKey, int top, int left,
             QWidget* parent);
  // One search of `text`; true with *shown (the found record's line).
  virtual bool Find(const QString& text, const Options& options, QString* shown) = 0;

 private:
  QLineEdit* data_ = nullptr;
  QLabel* result_ = nullptr;
  QCheckBox* capital_ = nullptr;
  QCheckBox* substring_ = nullptr;
  QRadioButton* fromCurrent_ = nullptr;
  QRadioButton* fromStart_ = nullptr;
};
