// " 메 모 장": the memo pad window, created per use, shown modally and
// freed. The caller sets the file, the width and font size of its own memo
// box and where the caret starts.
//
// "  자료저장[F12]" saves the file and closes with result 1; " 저장취소[Esc]"
// closes without saving, asking first when the text was changed. A save
// that fails (a character CP949 cannot hold, a file that cannot be written)
// is shown and the window stays open with the text as typed.
//
// The view option "앱페이지에서 보여지는 상태" (this PC's LOG/SLMemo.INI,
// [SET] SYNC "Y", the default, or "N"): ticked, the pad is 723 pixels wide
// and long lines do not wrap; cleared, lines wrap and the pad takes the
// caller's memo width + 25 and font size (each when given). Closing, by
// whatever way, keeps the option and the position "SLMemo".
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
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

  // Saves the text; true when saved (also used by "  자료저장[F12]").
  bool Save();
  // Applies the view option of the check box.
  void ApplyView();

  QPlainTextEdit* Memo() const { return memo_; }
  QCheckBox* ViewOption() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  void load();

  QPlainTextEdit* memo_;
  QPushButton* save_;
  QPushButton* close_;
  QCheckBox* view_;
  bool loaded_ = false;
  QString shown_;  // the pad's text as the window opened on it
};
