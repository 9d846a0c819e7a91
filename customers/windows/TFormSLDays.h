// " 기념일관리": the memorial days of one owner (a customer) in SLMS.DBF,
// in a grid with the panel "자료조회" under it, and their lines in the
// schedule. Created per use by the customer window with the public fields
// below, shown modally, freed by the caller.
//
// States, kept in the caption of the panel GroupBoxData: "자료조회" browse,
// "신규입력" new, "자료수정" edit. Keys: F2 new, F3 edit, F4 delete, F12
// save (each only while its button is enabled); Esc closes the window in
// browse state and cancels the entry in the input states.
//
// UpdateSchedule serves without the window being shown (the family
// window's schedule lines use the same rule): it needs only DataFolder.
// The work itself lives in customers/logic (AnniversaryStore,
// ScheduleMirror); this window reads its inputs into them and shows their
// answers. Position and grid layout are kept under "SLDays"; the default of
// the check box "일회행사를 초기값으로 지정" is SLSTRING.INI [SLDays] DataA.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/data/Openers.h"
#include "library/data/SharedRecords.h"
#include "library/ui/ModalDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TxEdit;

class TFormSLDays : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLDays(QWidget* parent = nullptr);
  ~TFormSLDays() override;

  // ---- Public fields, set by the caller before showing ------------------------------
  QString OwnerKey;   // "M" + the 10-character customer number
  QString OwnerText;  // the owner's name (SLMS06, schedule lines)
  TableOpener OpenMaster = nullptr;  // the owner's master table (OpenCustomerTable)
  QString MasterTag;                 // its tag of the owner number ("SLM05")
  // Fills the owner's mailing data from the master table; unset or a number
  // not found: aDMRecord::NotFound().
  std::function<void(Dataset& master, const QString& number, aDMRecord& record)> ReadDMRecord;
  QString DataFolder;  // xDataPath() when shown; set it to use UpdateSchedule alone
  int RecordCount = 0;  // memorial days of the owner

  // Asks solar or lunar: true with *choice ("양", "음", "" unknown) when the
  // user chose. The picker TFormSLStatYang unless replaced (tests).
  std::function<bool(QString* choice)> PickCalendar;

  // ---- Operations ---------------------------------------------------------------------
  // Adds ("A") or removes ("D") the line of a memorial day in the schedule.
  DbResult UpdateSchedule(const QString& operation, const QString& date, const QString& flag, const QString& owner,
                          const QString& reference, const QString& content);

  void SetBrowseState();
  void SetEditState();
  void ShowCurrent();
  void NewRecord();     // "신규입력[F2]"
  void EditRecord();    // "자료수정[F3]"
  void DeleteRecord();  // "자료삭제[F4]"
  bool SaveRecord();    // "자료저장[F12]"; true when saved
  void CancelEntry();   // "저장취소[Esc]"

  // The panel's caption: "자료조회", "신규입력" or "자료수정".
  QString StateCaption() const;
  // The open anniversary table (scoped to the owner) while shown.
  Dataset& Anniversaries() { return slms_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  bool OpenTables();
  void CloseTables();
  void Reload(quint32 current);
  void OnRowChanged();
  void PickFlag(bool moveOn);
  void PickContent();
  void ShowGridMenu(const QPoint& at);
  void Navigate(int how);
  void Recount();

  Dataset master_;
  Dataset slms_;
  RecordMerge read_;  // the day as it stood when its change began
  bool open_ = false;
  bool filling_ = false;
  QList<quint32> recNos_;

  QTableView* grid_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QList<QToolButton*> navigator_;
  QGroupBox* panel_ = nullptr;
  TxEdit* date_ = nullptr;
  TxEdit* flag_ = nullptr;
  TxEdit* content_ = nullptr;
  TxEdit* reference_ = nullptr;
  QRadioButton* yearly_ = nullptr;
  QRadioButton* once_ = nullptr;
  QLabel* count_ = nullptr;
  QCheckBox* onceDefault_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* close_ = nullptr;
};
