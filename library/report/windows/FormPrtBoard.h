// TFormPrtBoard: the preview window (" 미리보기") of a report run. It shows
// the page file of target "SCR" page by page as plain text in the report
// font, so the columns of the report stay aligned.
//
// The driver sets PageCount and PageFile, then shows the window modally.
// Controls (object names): ScrollBarPage (pages 1..PageCount),
// ButtonFirstPage "첫페이지", ButtonLastPage "마지막페이지", ButtonSmaller
// "더작게" (4 pt), ButtonSmall "작 게" (6 pt), ButtonNormal "보 통" (9 pt),
// ButtonLarge "크게" (12 pt), ButtonDone "작업완료[Esc]", LabelPage
// ("Page: n / m"), MemoPage (the page text, read-only).
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QTextEdit;
class QPushButton;
class QScrollBar;

class TFormPrtBoard : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPrtBoard(QWidget* parent = nullptr);

  int PageCount = 0;  // pages of the run
  QString PageFile;   // the page file's path

  // Reads the page file and shows page 1 (done when first shown).
  void Open();
  // Shows page `n` (1..PageCount; other values are brought into range).
  void ShowPage(int n);
  int CurrentPage() const { return current_; }
  // The text size of the page, in points.
  void SetTextSize(int points);
  int TextSize() const { return textSize_; }
  QString PageText() const;
  // Shows the window over the screen's whole work area.
  void ShowMaximised();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QStringList> pages_;
  bool opened_ = false;
  int current_ = 0;
  int textSize_ = 9;
  QScrollBar* scroll_ = nullptr;
  QLabel* indicator_ = nullptr;
  QTextEdit* memo_ = nullptr;
};

// Shows the preview of `pageFile` (a run of `pageCount` pages) modally.
void ShowPreviewWindow(const QString& pageFile, int pageCount, QWidget* parent = nullptr);
