// TFormPrtPageSetUp: the modal print dialog shown before every report run.
//
// The user chooses printer, orientation, spacing, font, margins, offsets,
// copies and range, and the output: printer (F5), preview (F6), text file
// (F7) or spreadsheet (F9); F8 opens the report's template in the text
// editor, Esc cancels. Settings are remembered per report in SLPRINT.INI,
// also when the user cancels. Presets of the report pin their controls.
// The settings logic lives in PrintSettings; this window only shows it.
//
// Controls (object names): ComboBoxLPI, ComboBoxCPI, ComboBoxFontName,
// EditFontSize, LabelSample, EditCopies, EditLeftMargin, EditLeftOffset,
// EditTopMargin, EditTopOffset, EditBottomMargin, CheckBoxLandscape,
// CheckBoxRepeat, CheckBoxBold, ComboBoxRange, LabelPrinterName,
// LabelDpiY, LabelDpiX, LabelHeight, LabelWidth, LabelMaxLine,
// LabelMaxChar, LabelWarning, ButtonPrint, ButtonPreview, ButtonTextFile,
// ButtonEditForm, ButtonExcel, ButtonCancel, ButtonPrinterSetup.
// The Edit* controls are TxEdit fields: the font size has two digit
// positions ("99"); copies, margins and offsets take three characters.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <optional>

#include <QDialog>

#include "library/report/PrintSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TxEdit;

class TFormPrtPageSetUp : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPrtPageSetUp(const PrintPresets& presets, QWidget* parent = nullptr);
  ~TFormPrtPageSetUp() override;

  QString ReportName;    // as used (empty taken as "vornik")
  QString Target;        // set by the button that closed the dialog; empty for the close box
  QString TextFileName;  // the file chosen for "TXT"

  // The choice after the dialog closed.
  PrintChoice Choice() const;
  const PrintSettings& Settings() const { return settings_; }
  const PrintGeometry& Geometry() const { return geometry_; }

  // ---- Tests ----------------------------------------------------------------
  // An answer for the next dialog RunPrintDialog shows: the dialog is shown
  // without a modal loop, `adjust` may change its controls, then the button
  // of object name `button` is pressed (empty: the window is closed by its
  // close box). For "ButtonTextFile", `textFileName` stands for the user's
  // choice in the save dialog (empty: cancelled).
  struct Answer {
    QString button;
    QString textFileName;
    std::function<void(TFormPrtPageSetUp&)> adjust;
  };
  static void QueueAnswerForTesting(Answer answer);
  static void ClearAnswersForTesting();
  static bool HasQueuedAnswer();
  static Answer TakeAnswer();
  // The save dialog of "문서파일[F7]" is not shown; `file` stands for the
  // user's choice (empty: cancelled).
  void AnswerTextFileForTesting(const QString& file) { answerTextFile_ = file; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void BuildUi();
  void ShowSettings();
  void TakeControls();
  void RecomputeGeometry();
  void ShowGeometry();
  void UpdateSample();
  void Finish(const QString& target);
  void OnPrint();
  void OnTextFile();
  void OnEditForm();
  void OnPrinterSetup();
  QString AskTextFileName();

  PrintSettings settings_;
  PrintGeometry geometry_;
  QString shownLpi_;
  QString shownCpi_;
  bool autoStart_ = false;
  bool closed_ = false;
  std::optional<QString> answerTextFile_;
  QTimer* autoTimer_ = nullptr;

  QComboBox* lpi_ = nullptr;
  QComboBox* cpi_ = nullptr;
  QComboBox* fontName_ = nullptr;
  TxEdit* fontSize_ = nullptr;
  QLabel* sample_ = nullptr;
  TxEdit* copies_ = nullptr;
  TxEdit* leftMargin_ = nullptr;
  TxEdit* leftOffset_ = nullptr;
  TxEdit* topMargin_ = nullptr;
  TxEdit* topOffset_ = nullptr;
  TxEdit* bottomMargin_ = nullptr;
  QCheckBox* landscape_ = nullptr;
  QCheckBox* repeat_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QComboBox* range_ = nullptr;
  QLabel* printerName_ = nullptr;
  QLabel* dpiY_ = nullptr;
  QLabel* dpiX_ = nullptr;
  QLabel* height_ = nullptr;
  QLabel* width_ = nullptr;
  QLabel* maxLine_ = nullptr;
  QLabel* maxChar_ = nullptr;
  QLabel* warning_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* textFile_ = nullptr;
  QPushButton* editForm_ = nullptr;
  QPushButton* excel_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* printerSetup_ = nullptr;
};

// Shows the print dialog for `presets` modally (or answers it from the
// test queue) and returns the user's choice.
PrintChoice RunPrintDialog(const PrintPresets& presets, QWidget* parent = nullptr);
