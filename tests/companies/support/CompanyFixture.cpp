/*
 * Fills the tables of a test's data folder with companies and calls, and reads calls and events
 * back as plain text for comparison. Company records all go through AddCompany, which takes an
 * open table and a card; AddCompanies feeds it a few chosen numbers, Generate a whole run from 1.
 * Names and phones are computed from the number, so a test can work out what a record holds. Each
 * helper that takes a folder opens the table for itself and keeps nothing between calls.
 */
#include "CompanyFixture.h"

#include <QFile>

#include "library/data/Openers.h"

namespace CompanyFixture {

// Number(7) is nine blanks and a 7. A number of more than ten digits would come back longer, as
// rightJustified does not cut by default.
QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

QString GeneratedName(int n) { return QStringLiteral("업체%1 상사").arg(n, 4, 10, QLatin1Char('0')); }

// For 7 this gives "02  -107-0007", for 950 "02  -150-0950". The two parts together repeat only
// after 90000 numbers.
QString GeneratedPhone(int n) { return QStringLiteral("02  -%1-%2").arg(100 + n % 900).arg(n % 10000, 4, 10, QLatin1Char('0')); }

CompanyCard Card(const QString& name, const QString& phone) {
  // Starts from a blank card, so fields not set here keep their blank values. Only name and phone
  // differ between cards.
  CompanyCard c = CompanyCards::Blank(0);
  c.set(QStringLiteral("SLM01"), name);
  c.set(QStringLiteral("SLM07"), QStringLiteral("2024.05.01"));
  c.set(QStringLiteral("SLM27"), phone);
  c.set(QStringLiteral("SLM22"), QStringLiteral("서울 중구 명동"));
  c.set(QStringLiteral("SLM23"), QStringLiteral("12-3"));
  c.siteMail = true;
  return c;
}

quint32 AddCompany(Dataset& slc, int n, const CompanyCard& card, bool deleted) {
  EXPECT_TRUE(slc.appendBlank().ok);
  // The number is set apart from the card, because Card leaves SLM05 unset.
  EXPECT_TRUE(slc.setText(QStringLiteral("SLM05"), Number(n)).ok);
  const DbResult r = CompanyCards::Write(slc, card);
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  // Only a table opened for sharing needs its record unlocked. Generate opens it exclusively and
  // skips this step.
  if (!slc.exclusive()) EXPECT_TRUE(slc.unlockRecord().ok);
  EXPECT_TRUE(slc.commit().ok);
  // The record is first committed in full and then deleted, so a deleted company still has its
  // number and texts in the table.
  if (deleted) EXPECT_TRUE(slc.deleteRecord().ok);
  return slc.recNo();
}

void AddCompanies(const QString& dataFolder, std::initializer_list<int> numbers) {
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(dataFolder, slc, true, false).ok);
  for (int n : numbers) AddCompany(slc, n, Card(GeneratedName(n), GeneratedPhone(n)));
}

void Generate(const QString& dataFolder, int count) {
  Dataset slc;
  slc.setFolder(dataFolder);
  slc.setTableName(QStringLiteral("SLC.DBF"));
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;  // the opener builds the tags afterwards
  // The records are added with no index open, so an index file left from before would not know
  // them. With it removed, the next opener has to build a new one.
  QFile::remove(dataFolder + QStringLiteral("/SLC.NSX"));
  ASSERT_TRUE(slc.open(how).ok);
  for (int n = 1; n <= count; ++n) AddCompany(slc, n, Card(GeneratedName(n), GeneratedPhone(n)));
  ASSERT_TRUE(slc.close().ok);
}

// Date, time and mode are the same for every call, so tests tell calls apart by serial and phone.
// A failed ASSERT leaves this helper but not the test that called it.
void AddCall(const QString& dataFolder, const QString& serial, const QString& phone) {
  Dataset calls;
  ASSERT_TRUE(OpenSLCIDTTable(dataFolder, calls, true, false).ok);
  ASSERT_TRUE(calls.appendBlank().ok);
  ASSERT_TRUE(calls.setText(QStringLiteral("CIDDATE"), QStringLiteral("2026.03.05")).ok);
  ASSERT_TRUE(calls.setText(QStringLiteral("CIDTIME"), QStringLiteral("10:00")).ok);
  ASSERT_TRUE(calls.setText(QStringLiteral("CIDTELE"), phone).ok);
  ASSERT_TRUE(calls.setText(QStringLiteral("CIDMODE"), QStringLiteral("P")).ok);
  ASSERT_TRUE(calls.setText(QStringLiteral("CIDSNUM"), serial).ok);
  ASSERT_TRUE(calls.unlockRecord().ok);
  ASSERT_TRUE(calls.commit().ok);
}

QString CallOwner(const QString& dataFolder, const QString& serial) {
  Dataset calls;
  EXPECT_TRUE(OpenSLCIDTTable(dataFolder, calls, false, false).ok);
  EXPECT_TRUE(calls.setOrder(QStringLiteral("CIDSNUM")).ok);
  bool found = false;
  EXPECT_TRUE(calls.seekExact(serial, &found).ok);
  // A serial that is not found gives "(none)", so it cannot be mistaken for a call whose owner
  // fields are empty, which gives bare separators.
  if (!found) return QStringLiteral("(none)");
  return QStringList{calls.raw(QStringLiteral("CIDSERI")), calls.text(QStringLiteral("CIDNAME")),
                     calls.text(QStringLiteral("CIDMODE")), calls.text(QStringLiteral("CIDADDR"))}
      .join(QLatin1Char('|'));
}

QStringList Events(const QString& dataFolder) {
  Dataset events;
  EXPECT_TRUE(OpenSLEVENTTable(dataFolder, events, false, false).ok);
  // Order 0 is the order of the records in the table, so events come out as they were appended.
  EXPECT_TRUE(events.setOrder(0).ok);
  QStringList out;
  // The result of each step is tested along with eof, so a failed read ends the loop. The final
  // trim drops the blank left when the last field is empty.
  for (DbResult r = events.first(); r && !events.eof(); r = events.next())
    out << QStringLiteral("%1 %2 %3 %4")
               .arg(events.text(QStringLiteral("SLEVENT03")), events.text(QStringLiteral("SLEVENT04")),
                    events.text(QStringLiteral("SLEVENT05")).trimmed(), events.text(QStringLiteral("SLEVENT06")))
               .trimmed();
  return out;
}

}  // namespace CompanyFixture
