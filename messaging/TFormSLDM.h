// Address labels and envelopes for the selected records of a table: created
// per use, shown modally and freed by the caller, which sets the table, the
// selection filter (e.g. SLM99 = "<mark>") and the field names that hold
// the mailing flag, the two address sets, company, department, position,
// name and number (an empty name: not printed).
//
// Not available in this version: showing it says so and prints nothing.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class Dataset;

class TFormSLDM : public TStandInForm {
 public:
  explicit TFormSLDM(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned
  QString SelectFilter;      // an xBase condition choosing the records
  QString FlagField;         // mailing flag; a record reading "0" is skipped
  QString ZipField1, Address1Field1, Address2Field1;  // first address set
  QString CompanyField, DepartmentField, PositionField;
  QString NameField;
  QString ZipField2, Address1Field2, Address2Field2;  // second address set
  QString NumberField;
};
