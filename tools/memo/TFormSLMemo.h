// The memo pad window: created per use, shown modally and freed. The caller
// sets the file, the width and font size of its own memo box (the pad shows
// the text as the caller's box lays it out) and where the caret starts.
//
// "저장[F12]" saves the file and closes with result 1; "닫기[Esc]" closes
// without saving, asking first when the text was changed. A save that fails
// (a character CP949 cannot hold, a file that cannot be written) is shown
// and the window stays open with the text as typed.
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class TFormSLMemo : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLMemo(QWidget* parent = nullptr);

  // Full path of the text file (data folder, "/MEMO/", "ANM-", the trimmed
  // number, ".TXT" for a customer).
  QString MemoFileName;
  int MemoWidth = 0;      // pixels; 0: the design width
  int MemoFontSize = 0;   // points; 0: the design size
  // True: a blank first line is added and the caret starts there; false:
  // a blank last line is added and the caret starts there.
  bool CursorAtTop = true;

  // Saves the text; true when saved (also used by "저장[F12]").
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void load();

  QPlainTextEdit* memo_;
  QPushButton* save_;
  QPushButton* close_;
  bool loaded_ = false;
};
