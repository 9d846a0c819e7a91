// Companies for tests: SLC.DBF rows written through the company window's
// own record write (CompanyCards::Write), and call-log rows.
#pragma once

#include <QString>

#include "../../library/support/TempDataFolder.h"
#include "companies/register/logic/CompanyCard.h"
#include "library/data/Dataset.h"

namespace CompanyFixture {

// "         7" for 7.
QString Number(int n);
// The generated name ("업체0007 상사": name order is number order) and
// business telephone of number n.
QString GeneratedName(int n);
QString GeneratedPhone(int n);

// A card of a company as the window's edits would hold it.
CompanyCard Card(const QString& name, const QString& phone = QString());

// Appends one company under number `n` (deleted when `deleted`); returns
// its record number.
quint32 AddCompany(Dataset& slc, int n, const CompanyCard& card, bool deleted = false);
// Opens SLC.DBF of the folder and appends companies numbered `numbers`.
void AddCompanies(const QString& dataFolder, std::initializer_list<int> numbers);
// `count` generated companies numbered 1..count in one exclusive open.
void Generate(const QString& dataFolder, int count);

// Appends one call-log row with the serial and the caller's number.
void AddCall(const QString& dataFolder, const QString& serial, const QString& phone);
// CIDSERI, CIDNAME, CIDMODE, CIDADDR of the call, joined with "|".
QString CallOwner(const QString& dataFolder, const QString& serial);

// The entries of SLEVENT.DBF as "<kind> <work> <number trimmed> <detail>".
QStringList Events(const QString& dataFolder);

}  // namespace CompanyFixture
