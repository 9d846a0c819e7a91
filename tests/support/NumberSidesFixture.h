// Data under a number in every register of a kind of master record
// (NumberOwner of library/renumber/NumberSides.h), for the tests of what
// becomes of it when the number comes free or moves.
//
// Plant() appends one row to every side table (the owner's key, its kind
// mark, `text` in a field of the row where there is one) and writes every
// numbered file; Lies() reads, independently of the code under test, what
// a record of the number would be shown: the captions of the side tables
// that hold a live row of it, and of the files that exist.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/data/Dataset.h"
#include "library/renumber/NumberSides.h"

namespace numbersides {

// A field of the side table where the test's text goes (a name, a title).
inline QString TextField(const QString& table) {
  static const QHash<QString, QString> fields = {
      {"ANS.DBF", "ANS11"},     {"SLMS.DBF", "SLMS06"},   {"SLFAM.DBF", "SLFAM04"}, {"SLREL.DBF", "SLREL03"},
      {"SLDOC.DBF", "SLDOC11"}, {"SLCIDT.DBF", "CIDNAME"}, {"SLCID.DBF", "CIDNAME"}, {"SLECASH.DBF", "SLEC15"},
      {"SLFRONT.DBF", "SLFRONT04"}, {"SLTAX.DBF", "SLTAX07"}, {"SLLST.DBF", "SLLST03"}, {"SLCOM.DBF", "SLCOM02"},
      {"SLCMEM.DBF", "SLCMEM04"}, {"SLMODEL.DBF", "SLMODEL01"}, {"ASDOC.DBF", "ASDOC03"}};
  return fields.value(table.toUpper());
}

// The things Plant() puts under a number: every side, then every file.
inline int Things(const NumberOwner& owner) { return int(owner.sides.size() + size_t(owner.files.size())); }

// Puts thing `i` (of Things()) under `number`.
inline void PlantOne(const NumberOwner& owner, const QString& dataFolder, const QString& number, const QString& text,
                     int i) {
  if (i < int(owner.sides.size())) {
    const FollowerSide& side = owner.sides[size_t(i)];
    Dataset ds;
    ASSERT_TRUE(side.opener(dataFolder, ds, true, false).ok) << side.caption.toStdString();
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(side.field, side.Key(number)).ok);
    if (!side.kindField.isEmpty()) ASSERT_TRUE(ds.setText(side.kindField, side.kind).ok);
    const QString field = TextField(ds.displayName());
    if (!field.isEmpty()) ASSERT_TRUE(ds.setText(field, text).ok) << field.toStdString();
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
    return;
  }
  const QString path = owner.FilesOf(dataFolder, number)[i - int(owner.sides.size())];
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

inline void Plant(const NumberOwner& owner, const QString& dataFolder, const QString& number, const QString& text) {
  for (int i = 0; i < Things(owner); ++i) PlantOne(owner, dataFolder, number, text, i);
}

// The caption Lies() gives thing `i`.
inline QString Caption(const NumberOwner& owner, const QString& dataFolder, int i) {
  if (i >= int(owner.sides.size())) return owner.files[i - int(owner.sides.size())].caption;
  Dataset ds;
  EXPECT_TRUE(owner.sides[size_t(i)].opener(dataFolder, ds, false, false).ok);
  return owner.sides[size_t(i)].caption + QLatin1Char(' ') + ds.displayName();
}

// What lies under `number`: "<caption> <table>" of each side table with a
// live row of the owner's, "<caption>" of each file.
inline QStringList Lies(const NumberOwner& owner, const QString& dataFolder, const QString& number) {
  QStringList found;
  for (const FollowerSide& side : owner.sides) {
    Dataset ds;
    EXPECT_TRUE(side.opener(dataFolder, ds, false, false).ok) << side.caption.toStdString();
    ds.setOrder(0);
    for (ds.first(); !ds.eof(); ds.next()) {
      if (ds.raw(side.field).trimmed() != side.Key(number).trimmed()) continue;
      if (!side.kindField.isEmpty() && ds.text(side.kindField).trimmed() != side.kind) continue;
      found << side.caption + QLatin1Char(' ') + ds.displayName();
      break;
    }
  }
  const QStringList files = owner.FilesOf(dataFolder, number);
  for (int i = 0; i < files.size(); ++i)
    if (QFileInfo::exists(files[i])) found << owner.files[i].caption;
  return found;
}

// The live rows of the table `opener` opens whose `field` holds `key` and
// whose `kindField` (when given) holds `kind`.
inline int Held(TableOpener opener, const QString& dataFolder, const char* field, const QString& key,
                const char* kindField = "", const QString& kind = QString()) {
  Dataset ds;
  EXPECT_TRUE(opener(dataFolder, ds, false, false).ok);
  int n = 0;
  for (ds.first(); !ds.eof(); ds.next())
    if (ds.raw(QLatin1String(field)) == key && (!*kindField || ds.text(QLatin1String(kindField)) == kind)) ++n;
  return n;
}

}  // namespace numbersides
