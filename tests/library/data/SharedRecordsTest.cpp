// Shared records: the not-found person, the tax-document settings keys and
// the name list count.
#include <gtest/gtest.h>

#include <QSet>

#include "library/data/SharedRecords.h"
#include "library/data/SupplierSamples.h"

namespace {

// Empty flags would fail here: the name and address are expected blank, but both flags must hold
// the text "0".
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
    // Stores the member's address inside this one set, so two keys leading to the same field
    // collapse into one entry and the size check after the loop fails.
    fields.insert(&(set.*member));
  }
  EXPECT_EQ(fields.size(), static_cast<qsizetype>(TSGSet::Keys().size()));
  *set.field(QStringLiteral("sgs_zerohide")) = QStringLiteral("Y");
  // The key was given in lower case although the listed keys start with upper-case SGS_, so the
  // lookup ignores case.
  EXPECT_EQ(set.zeroHide, QStringLiteral("Y"));
  // An unknown key gives a null pointer, so a caller has to test the result before writing through
  // it.
  EXPECT_EQ(set.field(QStringLiteral("SGS_NONE")), nullptr);
}

TEST(SharedRecords, NameListCountsUpToTheFirstEmptyEntry) {
  aString99 names;
  EXPECT_EQ(xCountNames(names), 0);
  names[0] = QStringLiteral("SLEVENT.DBF");
  names[1] = QStringLiteral("SLC.DBF/SMT");
  names[3] = QStringLiteral("SLM.DBF");
  // Index 2 is still empty, so the count stops at 2 and the filled entry at index 3 is not
  // reached.
  EXPECT_EQ(xCountNames(names), 2);
  EXPECT_EQ(xNamesOf(names), (QStringList{"SLEVENT.DBF", "SLC.DBF/SMT"}));
  // With no empty entry left to stop at, the count has to end at the array's own size.
  names.fill(QStringLiteral("X"));
  EXPECT_EQ(xCountNames(names), 99);
}

// The supplier's settings start with samples; a print asks while the
// name or number is one, and never prints a sample, filled supplier or not.
TEST(SharedRecords, SupplierSamplesAreAskedAboutAndNeverPrinted) {
  struct Case {
    const char* comp;
    const char* no;
    bool unset;
  };
  // One unusable field is enough: a sample or blank name, or a sample number or one with only
  // blanks between its dashes, makes the supplier unset even when the other field is real.
  for (const Case& c : {Case{"업체명", "000-00-00000", true}, Case{"밝은안경원", "000-00-00000", true},
                        Case{"업체명", "211-83-12345", true}, Case{"  ", "211-83-12345", true},
                        Case{"밝은안경원", "   -  -     ", true}, Case{"밝은안경원", "211-83-12345", false}}) {
    TSGSet set;
    set.frComp = QString::fromUtf8(c.comp);
    set.frNo = QString::fromUtf8(c.no);
    EXPECT_EQ(xSupplierUnset(set), c.unset) << c.comp << " " << c.no;
  }

  TSGSet filled;
  filled.frComp = QStringLiteral("밝은안경원");
  filled.frNo = QStringLiteral("211-83-12345");
  filled.frNoJong = QStringLiteral("000-00-00000");  // the official form's 종사업장
  filled.frName = QStringLiteral("대표자명");
  filled.frAddr1 = QStringLiteral("서울 중구");
  filled.frAddr2 = QStringLiteral("주소(상세주소)");
  filled.frUp = QStringLiteral("소매");
  filled.frJong = QStringLiteral("종목");
  filled.frTel1 = QStringLiteral("전화번호1");
  filled.sForm = QStringLiteral("5");
  // Name and number are real here, yet the samples left in other fields must still go. Each field
  // is judged alone: frAddr1 stays while frAddr2 is emptied.
  const TSGSet printed = xWithoutSupplierSamples(filled);
  EXPECT_EQ(printed.frComp, QStringLiteral("밝은안경원"));
  EXPECT_EQ(printed.frNo, QStringLiteral("211-83-12345"));
  EXPECT_EQ(printed.frAddr1, QStringLiteral("서울 중구"));
  EXPECT_EQ(printed.frUp, QStringLiteral("소매"));
  EXPECT_EQ(printed.sForm, QStringLiteral("5"));
  for (const QString* blank : {&printed.frNoJong, &printed.frName, &printed.frAddr2, &printed.frJong, &printed.frTel1})
    EXPECT_EQ(*blank, QString());
  TSGSet samples;
  samples.frComp = QStringLiteral("업체명");
  samples.frNo = QStringLiteral("000-00-00000");
  EXPECT_EQ(xWithoutSupplierSamples(samples).frComp, QString());
  EXPECT_EQ(xWithoutSupplierSamples(samples).frNo, QString());
}

}  // namespace
