// A company's employees (SLCMEM.DBF, one record per employee, listed by the
// company's number in tag SLCMEM06) and the persons they are registered as
// (SLM.DBF, tag SLM05), which only this book writes.
//
// An employee whose choice is "등록" is also a person: saving creates the
// person under the employee's number, or updates the person already holding
// it (name, workplace, department, position, the company's address,
// telephone and fax, the mailing flag "1" and the two search texts). The
// choice "안함" removes the person the employee was registered as; deleting
// an employee keeps the person.
//
// A registered employee's number may not be held by another registered
// employee; a number that only a person holds updates that person.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "companies/side/logic/EntryFit.h"
#include "library/data/Dataset.h"
#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

namespace CorpMembers {

inline const QString kRegistered = QStringLiteral("등록");
inline const QString kNotRegistered = QStringLiteral("안함");

struct Employee {
  QString number;      // SLCMEM01, right-aligned in 10 ("" when not registered)
  QString department;  // SLCMEM02
  QString position;    // SLCMEM03
  QString name;        // SLCMEM04
  QString choice;      // SLCMEM05 "등록" / "안함"
};

// What the caller passes of the company: its number as SLM05 holds it, its
// name and the address given to registered persons.
struct Company {
  QString number;
  QString name;
  QString postCode;
  QString address1;
  QString address2;
  QString phone;
  QString fax;
};

// SLM65 of a person from its stored fields (`field("SLM07")` ...): date,
// name, information, workplace, class, then the telephones SLM27, SLM29,
// SLM34, SLM36, SLM12, SLM13, SLM28, SLM35 separated by ","; every blank
// and "-" removed.
QString PersonSearchText(const std::function<QString(const QString&)>& field);
// SLM66: SLM22, SLM23, SLM32, SLM33 without blanks.
QString PersonAddressText(const std::function<QString(const QString&)>& field);

// The last person number in SLM05 order ("         0" for an empty table)
// and the next one, right-aligned in 10.
DbResult ProposeNumber(Dataset& persons, QString* last, QString* proposal);

// The name of an employee field in messages ("부서").
QString FieldCaption(const QString& field);

// The outcome of a save or delete.
struct Outcome {
  bool ok = false;
  QString field;    // the field to fix: "SLCMEM01" ... ("" none)
  QString message;  // shown to the user ("" none)
};

class Book {
 public:
  // Opens SLM.DBF (tag SLM05) and SLCMEM.DBF (tag SLCMEM06) of the data
  // folder and narrows the employees to the company's.
  DbResult Open(const QString& dataFolder, const QString& companyNo);
  void Close();
  bool isOpen() const { return employees_.isOpen(); }

  Dataset& persons() { return persons_; }
  Dataset& employees() { return employees_; }

  // Lists the company's employees afresh (other PCs' changes, records
  // added) and stands on `recno` when it is among them, else on the first.
  DbResult Requery(quint32 recno = 0);
  // The employees listed.
  qint64 Count();

  // The current employee (texts trimmed; the number as stored).
  Employee Current() const;
  // The proposal for a new registered employee.
  QString ProposeNumber(QString* last = nullptr);

  // Whether the employee can be saved (new or the current one changed).
  Outcome Check(const Employee& employee, bool isNew);
  // Saves the person (or removes it, for "안함") and the employee; the new
  // employee becomes current.
  // A change with `read` (the employee as its change began) keeps what
  // other PCs saved meanwhile in the fields this PC left alone; fields both
  // changed are decided by `ask` (none: this PC's values).
  Outcome SaveEmployee(const Employee& employee, bool isNew, const Company& company, const QString& today,
                       RecordMerge* read = nullptr, const MergeAsk& ask = {});
  // Deletes the current employee (the person stays).
  Outcome DeleteEmployee();

 private:
  DbResult WritePerson(const Employee& e, const Company& company, const QString& today);
  DbResult RemovePerson(const QString& number);

  Dataset persons_;
  Dataset employees_;
  Dataset lookup_;  // SLCMEM.DBF in tag SLCMEM05, for the number test
  QString companyNo_;
};

}  // namespace CorpMembers
