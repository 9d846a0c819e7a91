// The received-calls view " 수신내역": the calls Ringwatch recorded for one
// customer ("P") or company ("C"), from the archive and the recent call
// log, read only. The caller creates it, sets OwnerKind and OwnerNo, shows
// it modally and frees it.
//
// Six columns (순번, 수신일시, 전화번호, 회선구분, 고객명, 고객주소), values as
// stored; a buffered call's telephone cell is yellow. The latest 3,000
// calls are listed, oldest first, and the last row is selected. F5 saves
// the list as "VORNIK-수신내역-<number>.xlsx" in the program's DOC folder;
// Esc closes.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QKeyEvent;
class QPushButton;
class QTableWidget;
class TFormDBF2Excel;

class TFormSLTel : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLTel(QWidget* parent = nullptr);

  QString OwnerKind;  // "P" for a customer, "C" for a company
  QString OwnerNo;    // the number as the owner window's edit holds it

  // Runs the export window (tests replace it).
  std::function<void(TFormDBF2Excel&)> RunExport;

  void LoadCalls();
  void ExportClick();
  QString ExportFile() const;
  QTableWidget* grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTableWidget* grid_ = nullptr;
  QPushButton* excel_ = nullptr;
  QString dataPath_;
  bool shown_ = false;
};
