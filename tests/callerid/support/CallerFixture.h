// Ringwatch's tables for tests: a fresh data folder with customers and
// companies written as their windows write them (search text SLM65 built
// from name and telephones) and the call log open as the host opens it.
#pragma once

#include <QString>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"

namespace CallerFixture {

struct Owner {
  int number = 0;
  QString name;
  QString phone;      // SLM27
  QString mobile;     // SLM12
  QString address1;   // SLM32
  QString address2;   // SLM33
  QString business1;  // SLM22 (companies)
  QString business2;  // SLM23 (companies)
  QString mailTo;     // SLM39 (companies)
};

// "         7" for 7.
QString Number(int n);
// Appends a customer to ANM.DBF / a company to SLC.DBF; returns the record number.
quint32 AddCustomer(const QString& dataFolder, const Owner& owner);
quint32 AddCompany(const QString& dataFolder, const Owner& owner);

// Opens the call log as the host does (SLCIDT.DBF through its opener).
void OpenLog(const QString& dataFolder, Dataset& log);

}  // namespace CallerFixture
