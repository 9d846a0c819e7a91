// " 전국도로명주소": the road-name address table ZIPCODE.DBF of the program
// folder's ZIPCODE folder: browse, add, change, delete, find and sort its
// records ("정렬[F6]", TFormZipSort), and from the grid's pop-up menu import
// the national post service's road-name post-code files into it and the
// road-name address service's matching files into the sixteen province
// tables (AddressImport). The source folder, holding "우편번호" and
// "매칭자료", is chosen in a folder dialog starting at the program folder.
//
// Created per use by the main menu (only when ZIPCODE.DBF is installed),
// shown modally and freed; an instance is also created at start. Column
// layout and position under "zipmain3". User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "tools/address/TFormAddressEditor.h"

class QLabel;

class TFormZipMain : public TFormAddressEditor {
  Q_OBJECT
 public:
  explicit TFormZipMain(QWidget* parent = nullptr);

  void SortDialog();
  // The imports replace the whole address data: they ask the rights to add
  // and to delete.
  static bool CanReplaceAddresses();
  // Pop-up items 1 and 2: true when the import ran to its end.
  bool ImportPostOfficeFiles();
  bool ImportMatchingFiles();

  // Replaceable for tests: the source folder ("" cancels).
  std::function<QString()> ChooseSourceFolder;

  QString HeadText() const;

 protected:
  DbResult OpenTable() override;
  DbResult Save(bool isNew, const QMap<QString, QString>& values) override;

 private:
  QString SourceFolder();
  template <class Run>
  bool RunImport(const QString& question, Run run);

  QLabel* head_ = nullptr;
};

extern TFormZipMain* FormZipMain;
