// " 연중행사": the yearly events (national holidays, the shop's memorial
// days) kept in SLMS.DBF beside the customers' anniversaries. A work window
// created at program start and kept; shown modeless, stays on top.
//
// The grid lists only yearly events (SLMS05 "Y") by month and day; the
// entry panel's caption is the state word ("자료조회", "신규입력",
// "자료수정", "자료찾기"). Saving writes the event's own fields only
// (YearlyEvents::Save) and refuses a month and day that no year has.
// "자료찾기[F5]" opens TFormYearFound, "보 고 서[F9]" the list TSLPrt31.
// Position and grid kept under "YearData". User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

class DatasetGridModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TFormYearFound;
class TxEdit;

class TFormYearData : public QWidget {
  Q_OBJECT
 public:
  explicit TFormYearData(QWidget* parent = nullptr);

  void AddEvent();
  void ChangeEvent();
  void DeleteEvent();
  void FindEvent();
  void PrintEvents();
  // "저장[F12]": true when saved (the window returns to browsing).
  bool SaveEvent();
  void CancelEvent();
  void ShowEvent();
  void EnterEventEditState();
  void EnterEventBrowseState();

  Dataset& EventTable() { return events_; }
  QTableView* Grid() const { return grid_; }
  int RowCount() const;
  void SelectRow(int row);
  QString StateWord() const;
  TxEdit* Edit(const QString& field) const;

  // Replaceable for tests: the solar/lunar picker (true with the choice)
  // and the find dialog, run modally.
  std::function<bool(QString* choice)> PickKind;
  std::function<void(TFormYearFound&)> RunFind;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload(quint32 standOn);
  void FollowGrid();
  void PickKindInto();

  Dataset events_;
  RecordMerge read_;  // the event as its change began
  QString dataFolder_;
  QTableView* grid_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QGroupBox* panel_ = nullptr;
  QLabel* count_ = nullptr;
  TxEdit* date_ = nullptr;
  TxEdit* kind_ = nullptr;
  TxEdit* content_ = nullptr;
  TxEdit* remark_ = nullptr;
  TxEdit* note_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QList<QWidget*> navigator_;
};

extern TFormYearData* FormYearData;
