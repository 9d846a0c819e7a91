// " 일련번호 출고현황 - <company>": the serial-number register of one
// company (SLMODEL.DBF rows whose SLMODEL07 is the company's number),
// created per use by the company window, which sets CompanyNo, CompanyName
// and the company search, shows it modally and frees it.
//
// A grid over the company's shipments, the entry panel GroupBoxItem whose
// caption is the state ("자료조회", "신규입력", "자료수정"), and the buttons
// "신규[F2]", "수정[F3]", "삭제[F4]", "검색[F5]" (button only), "정렬[F6]",
// "전체자료[F7]", "보고서[F9]", "환경설정", "저장[F12]", "취소/종료[Esc]".
// "*출고일자" opens the calendar; "*모 델 명", "*제품사양" and "*수 입 원"
// their pick lists (ASM03, ASM04, ASM08), also by Enter in a blank edit;
// "업체관리에서 검색" moves the shipment to another dealer. Captions from
// LOG/SLMODEL.INI [FORM]. Order under SLSTRING.INI [SLModelMain] SORT,
// layout under "SLModelMain", position under "ModelMain".
// User-interface thread only.
#pragma once

#include <QMap>
#include <QString>
#include <functional>

#include "library/data/CompanyPick.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TxEdit;
class ClickLabel;

class TFormSLModelMain : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLModelMain(QWidget* parent = nullptr);

  QString CompanyNo;    // the ten-character number as SLM05 holds it
  QString CompanyName;  // SLM01
  // The company search (the company window hands RunCorpSeek over): the
  // caller's hit count (0: the whole table) and filter; true with *pick
  // filled when a company was chosen.
  std::function<bool(int filterCount, const QString& filter, CompanyPick& pick)> OnSeekCompany;

  // Runs the dialogs this window opens (tests replace it; the default
  // shows them modally).
  std::function<int(QDialog&)> RunDialog;

  void NewRecord();
  void ChangeRecord();
  void DeleteRecord();
  bool SaveRecord();
  void CancelOrClose();
  void SearchRecord();
  void SortRecords();
  void ShowAll();
  void PrintReport();
  void OpenSettings();
  void PickDealer();
  void PickDate();
  void PickList(int which);  // 0 model, 1 standard, 2 importer
  void ApplySettings();

  QString StateWord() const;
  int RowCount() const;
  void SelectRow(int row);
  TxEdit* Edit(const QString& field) const { return edits_.value(field); }
  QString CountText() const;
  QString LabelText(const QString& field) const;
  Dataset& Table() { return table_; }
  QTableView* Grid() const { return grid_; }
  DatasetGridModel* Model() const { return model_; }
  QString Filter() const;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload(quint32 standOn);
  void ReapplyFilterToLast();
  void FollowGrid();
  void ShowRecord();
  void EnterBrowseState();
  void EnterEditState();

  Dataset table_;
  RecordMerge read_;  // the shipment as its change began
  QTableView* grid_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QGroupBox* panel_ = nullptr;
  QLabel* count_ = nullptr;
  QMap<QString, TxEdit*> edits_;
  QMap<QString, QLabel*> labels_;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* seek_ = nullptr;
  QPushButton* sort_ = nullptr;
  QPushButton* all_ = nullptr;
  QPushButton* report_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* dealer_ = nullptr;
  QList<QWidget*> navigator_;
};
