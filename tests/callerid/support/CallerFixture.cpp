/*
 * Fills a test's data folder with customer and company records and opens its call log. Both kinds
 * of record go through one helper, which appends a blank record, sets its fields by name, then
 * unlocks and commits it. Each table is opened only for the one call, so the record number is what
 * the caller keeps.
 */
#include "CallerFixture.h"

#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"

namespace CallerFixture {

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

namespace {

quint32 Add(Dataset& d, const Owner& o, bool company) {
  EXPECT_TRUE(d.appendBlank().ok);
  auto set = [&](const char* f, const QString& v) {
    const DbResult r = d.setText(QLatin1String(f), v);
    EXPECT_TRUE(r.ok) << f << " " << r.message.toStdString();
  };
  set("SLM05", Number(o.number));
  set("SLM01", o.name);
  set("SLM27", o.phone);
  set("SLM12", o.mobile);
  set("SLM32", o.address1);
  set("SLM33", o.address2);
  // The business lines and the mail address are set for companies only; a customer's values for
  // them are ignored.
  if (company) {
    set("SLM22", o.business1);
    set("SLM23", o.business2);
    set("SLM39", o.mailTo);
  }
  set("SLM65", Customers::SearchName(o.name, o.phone, QString(), o.mobile, QString()));
  EXPECT_TRUE(d.unlockRecord().ok);
  EXPECT_TRUE(d.commit().ok);
  return d.recNo();
}

}  // namespace

quint32 AddCustomer(const QString& dataFolder, const Owner& owner) {
  Dataset anm;
  EXPECT_TRUE(OpenCustomerTable(dataFolder, anm, true, false).ok);
  return Add(anm, owner, false);
}

quint32 AddCompany(const QString& dataFolder, const Owner& owner) {
  Dataset slc;
  const DbResult r = OpenSLCTable(dataFolder, slc, true, false);
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  return Add(slc, owner, true);
}

void OpenLog(const QString& dataFolder, Dataset& log) {
  const DbResult r = OpenSLCIDTTable(dataFolder, log, true, false);
  // A failed ASSERT leaves only this function, so the calling test still runs on.
  ASSERT_TRUE(r.ok) << r.message.toStdString();
}

}  // namespace CallerFixture
