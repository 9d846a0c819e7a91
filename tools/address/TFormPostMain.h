// " 전국우편번호": the parcel-number post-code table POSTCODE.DBF (beside
// the road-name data when it is installed, else in the data folder):
// browse, add, change, delete and find records, rebuild every record's
// area code and search text ("자료구성[F7]", administrator), export the
// table to a spreadsheet. Created per use by the main menu, shown modally
// and freed.
//
// "자동입력기능" (POSTAUTO) starts a new record from the current one with
// only the last three digits of the post code left to type; "자동수정기능"
// (POSTMODI) moves to the following record after a change is saved. Both
// are kept in SLFOUND.INI [SET]; position under "PostMain".
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "tools/address/TFormAddressEditor.h"

class QCheckBox;
class QRadioButton;
class TFormDBF2Excel;

class TFormPostMain : public TFormAddressEditor {
  Q_OBJECT
 public:
  explicit TFormPostMain(QWidget* parent = nullptr);

  // "자료구성[F7]": true when the rebuild ran.
  bool Rebuild();
  // Pop-up item 1.
  void ExportSheet();
  // "정렬순서": false post-code order, true address order.
  void SetAddressOrder(bool address);

  // Replaceable for tests: runs the export dialog.
  std::function<void(TFormDBF2Excel&)> RunExport;

  void done(int result) override;

 protected:
  DbResult OpenTable() override;
  void PrepareNew() override;
  DbResult Save(bool isNew, const QMap<QString, QString>& values) override;
  quint32 StandOnAfterChange(quint32 saved) override;
  void ColourColumns() override;
  bool OwnButtonAllowed() const override;
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* autoFill_ = nullptr;
  QCheckBox* autoNext_ = nullptr;
  QRadioButton* byZip_ = nullptr;
  QRadioButton* byAddress_ = nullptr;
  quint32 following_ = 0;
};
