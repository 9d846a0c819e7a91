// Shared records: the not-found person, the tax-document settings keys and
// the name list count.
#include <gtest/gtest.h>

#include <QSet>

#include "library/data/SharedRecords.h"

namespace {

TEST(SharedRecords, PersonNotFoundRefusesMailAndMessages) {
  const aDMRecord r = aDMRecord::NotFound();
  EXPECT_TRUE(r.name.isEmpty());
  EXPECT_TRUE(r.homeAddress1.isEmpty());
  EXPECT_EQ(r.mailFlag, QStringLiteral("0"));
  EXPECT_EQ(r.smsFlag, QStringLiteral("0"));
}

TEST(SharedRecords, EveryTaxDocumentKeyNamesItsOwnField) {
  TSGSet set;
  QSet<QString*> fields;
  for (const auto& [key, member] : TSGSet::Keys()) {
    EXPECT_TRUE(key.startsWith(QStringLiteral("SGS_"))) << key.toStdString();
    fields.insert(&(set.*member));
  }
  EXPECT_EQ(fields.size(), static_cast<qsizetype>(TSGSet::Keys().size()));
  *set.field(QStringLiteral("sgs_zerohide")) = QStringLiteral("Y");
  EXPECT_EQ(set.zeroHide, QStringLiteral("Y"));
  EXPECT_EQ(set.field(QStringLiteral("SGS_NONE")), nullptr);
}

TEST(SharedRecords, NameListCountsUpToTheFirstEmptyEntry) {
  aString99 names;
  EXPECT_EQ(xCountNames(names), 0);
  names[0] = QStringLiteral("SLEVENT.DBF");
  names[1] = QStringLiteral("SLC.DBF/SMT");
  names[3] = QStringLiteral("SLM.DBF");
  EXPECT_EQ(xCountNames(names), 2);
  EXPECT_EQ(xNamesOf(names), (QStringList{"SLEVENT.DBF", "SLC.DBF/SMT"}));
  names.fill(QStringLiteral("X"));
  EXPECT_EQ(xCountNames(names), 99);
}

}  // namespace
