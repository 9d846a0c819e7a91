// " D.M'출력": mailing labels, band strips, envelopes and postcards from
// the records of a table that carries an address, on 22 paper types.
//
// Created per use by its caller, which sets the table, the selection
// filter (e.g. SLM99 = "<mark>") and the names of the fields to read (an
// empty name: that part of the label is left out), shows it modally and
// frees it. The table's current order, query and position are used.
//
// Keys: F7 the current record (a whole sheet of its label), F8 from the
// current record down, F9 the selected records, F10 the sender settings,
// Esc closes. Each print asks for the printer first (TFormSLDMPageSetUp)
// and closes the window when done or cancelled. After F9 the table has the
// caller's own query and record back.
//
// Settings: LOG/SLDM.INI (messaging/labels/LabelSettings.h); the paper
// choice and all 22 papers are written when the window closes.
//
// Controls (object names): ComboBoxSelPaper, PaperPreview, LabelT1..LabelT4
// and LabelF1..LabelF4 (sample lines: right-click picks their font),
// EditTopMargin, EditLeftMargin, EditRowMargin, EditColMargin,
// EditPColMargin, EditCRowMargin, EditNameColMargin, EditPostColMargin,
// EditToIs, EditFromIs, CheckBox1..CheckBox8, BitBtnPrintOne,
// BitBtnPrintDown, BitBtnPrintSelect, BitBtnSet, BitBtnClose.
//
// User-interface thread only.
#pragma once

#include <array>
#include <functional>

#include <QList>
#include <QString>

#include "library/ui/ModalDialog.h"
#include "messaging/labels/LabelLayout.h"
#include "messaging/labels/LabelSettings.h"

class Dataset;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TxEdit;
class TxPrtOn;
class ReportRun;

namespace labels {
class LabelRun;
class PaperPreview;
}  // namespace labels

class TFormSLDM : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLDM(QWidget* parent = nullptr);
  ~TFormSLDM() override;

  Dataset* Table = nullptr;  // not owned
  QString SelectFilter;      // the caller's selection: its mark field equal to its mark
  QString FlagField;         // mailing flag: "0" none, "1" set 1, "2" set 2, "3" both
  QString ZipField1, Address1Field1, Address2Field1;  // first address set
  QString CompanyField, DepartmentField, PositionField;
  QString NameField;
  QString ZipField2, Address1Field2, Address2Field2;  // second address set (optional)
  QString NumberField;
  QString InfoField;                          // customer information (optional)
  QString RepresentativeField, ContactField;  // companies (optional)

  // Tests replace the modal run of the dialogs this window opens (printer,
  // sender, font picker).
  std::function<int(QDialog&)> RunDialog;

  // The buttons' actions.
  void PrintCurrent();       // F7
  void PrintFromCurrent();   // F8
  void PrintSelection();     // F9
  void OpenSenderSettings(); // F10
  // Opens the font picker for a sample line of the preview.
  void ChangeLineFont(labels::Line line);

  // The paper shown (1..22) and the papers as the screen holds them.
  int PaperNumber() const { return paperNo_; }
  void SelectPaper(int number);
  const QList<labels::PaperData>& Papers();
  const labels::SenderInfo& Sender() const { return sender_; }
  labels::LabelFields Fields() const;
  // Names every field at once (the reverse of Fields()).
  void UseFields(const labels::LabelFields& fields);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Load();
  void BuildUi();
  void ShowPaper();
  void StoreScreen();
  bool Prepare();
  void RunPrint(const std::function<void(labels::LabelRun&)>& run);
  bool PrintSheet(const labels::LabelSheet& sheet, bool newPage);
  int Run(QDialog& dialog);

  QList<labels::PaperData> papers_;
  int paperNo_ = 1;
  bool loaded_ = false;
  bool closing_ = false;
  labels::SenderInfo sender_;
  labels::LabelPage page_;
  bool landscape_ = false;
  int printerIndex_ = -1;
  int pages_ = 0;
  TxPrtOn* prt_ = nullptr;        // during a print
  ReportRun* report_ = nullptr;   // during a print
  bool outputOpen_ = false;
  bool outputFailed_ = false;

  QComboBox* paperList_ = nullptr;
  labels::PaperPreview* preview_ = nullptr;
  std::array<QLabel*, 8> samples_{};
  std::array<TxEdit*, 8> margins_{};
  TxEdit* toIs_ = nullptr;
  TxEdit* fromIs_ = nullptr;
  std::array<QCheckBox*, 8> options_{};
};

// " D.M'출력-환경설정": the sender printed on envelopes, band strips and
// postcards. "자료저장[F12]" writes [DMINFO] and closes with OK;
// "저장취소[Esc]" closes with Cancel. Position kept under "DMSet".
// Controls: EditAddr1, EditAddr2, EditAddr3, EditCall, EditTele, BitBtnOk,
// BitBtnCancel.
class TFormSLDMSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLDMSet(QWidget* parent = nullptr);
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::array<TxEdit*, 5> edits_{};
};

// " 인쇄작업": the printer of a label print, its orientation and page size
// in dots, inches and millimetres. "프린터설정[F3]" opens the printer
// set-up dialog, "인쇄시작[F5]" closes with OK, "인쇄취소[Esc]" with
// Cancel; closing either way writes [DMPRINT].
// Controls: LabelPrinterName, LabelDots, LabelInches, LabelMillimetres,
// CheckBoxLandscape, ButtonPrinterSetup, ButtonPrint, ButtonCancel.
class TFormSLDMPageSetUp : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLDMPageSetUp(QWidget* parent = nullptr);

  // After showing: the printer (resolved index), orientation and page.
  int PrinterIndex() const { return printerIndex_; }
  bool Landscape() const { return orientation_ != 1; }
  const labels::LabelPage& Page() const { return page_; }
  // The stored index, -1 for the default printer.
  int StoredIndex() const { return storedIndex_; }

  void PrinterSetup();  // F3

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Apply();

  int storedIndex_ = -1;
  int printerIndex_ = -1;
  int orientation_ = 1;
  labels::LabelPage page_;
  QLabel* name_ = nullptr;
  QLabel* dots_ = nullptr;
  QLabel* inches_ = nullptr;
  QLabel* mm_ = nullptr;
  QCheckBox* landscape_ = nullptr;
};
