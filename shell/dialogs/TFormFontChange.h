// The font picker " 폰트(Font)지정" behind the font entries of the list
// windows: a font name and a size with a preview.
//
// The caller sets FontName, FontSize (text) and SampleText, shows it modally
// and, on modal result 1, reads the chosen name and size (chosenFontName(),
// chosenFontSize(), or the controls ComboBoxFName and SpinEditFSize).
// ChangeGridFont() runs that protocol for a grid.
//
// User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QComboBox;
class QLabel;
class QPoint;
class QPushButton;
class QSpinBox;
class QTableView;

class TFormFontChange : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormFontChange(QWidget* parent = nullptr);

  QString FontName;
  QString FontSize;
  // Preview text; a blank one shows "현재 지정된 글씨체와 크기입니다".
  QString SampleText;

  QString chosenFontName() const;
  int chosenFontSize() const;

  // Offers the grid's font; on confirmation sets it on the grid and its
  // header. True when changed. The window saves it with its layout.
  static bool ChangeGridFont(QWidget* owner, QTableView* grid);
  // The grid's menu at `at` (viewport coordinates): "&1. 폰트지정" runs
  // ChangeGridFont, "&2. 셀순서 초기화" forgets the saved layout of
  // `gridKey` (xResetGrid), so the next start shows the designed one.
  static void ShowGridMenu(QWidget* owner, QTableView* grid, const QString& gridKey, const QPoint& at);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void updatePreview();

  QComboBox* names_ = nullptr;
  QSpinBox* size_ = nullptr;
  QLabel* preview_ = nullptr;
};
