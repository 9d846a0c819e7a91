// " 빠른검색": the quick search of a company, the one way other windows pick
// a company. Created per use, shown modally and freed by the caller. The
// search itself is CorpSeek (companies/register/logic); this window holds its own
// open SLC.DBF, the three search items, the input and the result grid.
//
// Keys: Enter in the input or "▷" searches; F12, Enter in the grid and a
// double click choose ("선 택[F12]", modal result 1) and fill the result
// fields; Esc cancels ("취 소[Esc]", 2). F8 goes back to the input; Alt+1 to
// Alt+3 select the search items; Up and Down outside the grid move one
// company and give the grid the focus. One hit chooses at once, several go
// to the grid; a search that found nothing chooses nothing (OK then ends
// with modal result 2 and the fields empty).
//
// Kept per PC (CorpSeekState): the last search with its order, record and
// hit count, the input text, the two boxes and the search item; the grid
// layout under "CorpSeek" and the position under "CorpSeek".
//
// User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "library/data/CompanyPick.h"
#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class CorpSeek;
class DatasetGridModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

class TFormCorpSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCorpSeek(QWidget* parent = nullptr);
  ~TFormCorpSeek() override;

  // ---- In: the caller's selection; above 0 the search runs inside FilterText
  // (an xBase condition). Callers without a selection leave 0.
  int FilterCount = 0;
  QString FilterText;

  // ---- Out, after modal result 1 (empty otherwise).
  quint32 RecordNo = 0;
  QString CompanyNo;       // SLM05, full width
  QString CompanyName;     // SLM01, trimmed
  QString Representative;  // SLC08, trimmed
  QString Contact;         // SLC18, trimmed
  QString Mobile1;         // SLM13, full width
  QString Mobile2;         // SLM12, trimmed
  QString Email;           // SLM18, full width
  QString DMZip;           // mailing address (head office when SLM39 is "2", else the
  QString DMAddress1;      // business site): post code full width, lines trimmed,
  QString DMAddress2;      // telephone and fax full width
  QString DMPhone;
  QString Phone;  // = DMPhone
  QString DMFax;
  // All of them in one value.
  CompanyPick Pick() const;

  // Searches the input's text (Enter in the input, "▷").
  void Search();
  // Back to the input with the ready hint (F8).
  void Prompt();
  // "선 택[F12]".
  void Choose();

  Dataset& Table() { return slc_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectItem(int item);
  int SelectedItem() const;
  void Reload();
  void SyncGridToTable();
  void SaveState();

  Dataset slc_;
  std::unique_ptr<CorpSeek> seek_;
  DatasetGridModel* model_;
  QRadioButton* items_[3];
  QCheckBox* next_;
  QCheckBox* sort_;
  TxEdit* edit_;
  QLabel* message_;
  QTableView* grid_;
  QPushButton* ok_;
  bool opened_ = false;
};
