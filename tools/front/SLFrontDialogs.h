// The consultation log's small dialogs: quick search, sort order,
// multi-condition selection, bulk delete by date range and the report
// form. Each is created by the consultation window, shown modally and
// freed. User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "library/ui/ModalDialog.h"
#include "tools/front/SLFrontLogic.h"

class Dataset;
class DatasetGridModel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTableView;
class TxEdit;

// " 빠른검색": searches its own open of the table in one of four scopes
// (remembered per PC) inside the caller's selection.
class TFormSLFrontSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLFrontSeek(QWidget* parent = nullptr);
  ~TFormSLFrontSeek() override;

  qint64 OuterCount = 0;
  QString OuterFilter;
  quint32 ChosenRecNo = 0;

  // Runs the search for the edit's text in the chosen scope.
  void Search();
  void Choose();
  void SetScope(SLFrontSeekScope scope);
  SLFrontSeekScope Scope() const;
  TxEdit* SearchEdit() const { return edit_; }
  QLabel* ResultLabel() const { return result_; }
  DatasetGridModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Dataset> table_;
  DatasetGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  TxEdit* edit_ = nullptr;
  QLabel* result_ = nullptr;
  QButtonGroup* scopes_ = nullptr;
};

// " 정렬순서": the order of the caller's table, changed live.
class TFormSLFrontSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLFrontSort(QWidget* parent = nullptr);
  Dataset* Table = nullptr;
  // Selects item `index` (0-based, held inside the five items).
  void Select(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QButtonGroup* items_ = nullptr;
};

// " 다중선택 조건 ( ...이면서 ...인 )": nine criteria kept in SLFRONT.INI;
// on every close they are stored and Expression is built.
class TFormSLFrontScope : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLFrontScope(QWidget* parent = nullptr);
  QString Expression;
  SLFrontCriteria Criteria() const;
  void SetCriteria(const SLFrontCriteria& criteria);

 protected:
  void done(int result) override;

 private:
  struct Row {
    QCheckBox* box = nullptr;
    TxEdit* from = nullptr;
    TxEdit* to = nullptr;
  };
  Row rows_[9];
};

// " 일괄삭제": deletes the consultations of a date range.
class TFormSLFrontComp : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLFrontComp(QWidget* parent = nullptr);
  Dataset* Table = nullptr;
  TxEdit* StartEdit() const { return start_; }
  TxEdit* EndEdit() const { return end_; }
  void Confirm();
  int Deleted = 0;

 private:
  TxEdit* start_ = nullptr;
  TxEdit* end_ = nullptr;
};

// " 환경설정": the register's layout (RFORM "1" or "2").
class TFormSLFrontSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLFrontSet(QWidget* parent = nullptr);
  void Save();
  QRadioButton* FormButton(int form) const { return form == 1 ? one_ : two_; }

 private:
  QRadioButton* one_ = nullptr;
  QRadioButton* two_ = nullptr;
};
