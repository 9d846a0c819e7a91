// One company as the company window's edits hold it, and its reading from
// and writing to a record of SLC.DBF.
//
// The texts are kept by field name (the edit xEdit<FIELD> holds the field
// <FIELD>). The number, the two dates, the classification code, the post
// codes and the telephones are shown as stored; the other texts trimmed.
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "library/data/Dataset.h"

struct CompanyCard {
  QHash<QString, QString> text;  // field name -> the edit's text
  bool siteMail = false;         // CheckBoxDM21
  bool headMail = false;         // CheckBoxDM31
  bool sms = true;               // CheckBoxSMS49
  bool siteRoadName = false;     // CheckBoxSLM80
  bool headRoadName = false;     // CheckBoxSLM90

  QString value(const QString& field) const { return text.value(field); }
  void set(const QString& field, const QString& value) { text.insert(field, value); }
};

namespace CompanyCards {

// The fields with an edit in the window (SLM05 first), in the order the
// window lays them out.
const QStringList& EditFields();
// Fields shown as stored (blank-padded): number, dates, code, post codes,
// telephones.
bool ShownAsStored(const QString& field);
// The name of a field for messages ("업체명").
QString FieldCaption(const QString& field);

// The current record as the window shows it.
CompanyCard Read(const Dataset& slc);
// The empty card of a new company: every text empty but the two mobiles
// ("01"); the mail boxes from the remembered mail code (1 business site, 2
// head office, 3 both); text messages on. The road-name boxes are the
// caller's (they keep the state of the company shown before).
CompanyCard Blank(int rememberedMailCode);

// A problem with what the user typed: the field and one Korean sentence.
struct Problem {
  QString field;  // "" none; "MEMO" for the memo box
  QString message;
};
// Every text CP949 can hold; the two dates real dates or empty.
Problem Check(const CompanyCard& card, const QString& memo);
// True when a date text is empty ("", blanks or "    .  .  ") or a real
// date "YYYY.MM.DD".
bool IsStorableDate(const QString& date);

// Assigns every field the window writes to the locked current record:
// the texts, SLM17, SLM39, SLM49, both addresses by their road-name rule
// (against what the record holds now) and the search texts SLM64, SLM65,
// SLM66. The number is the caller's.
DbResult Write(Dataset& slc, const CompanyCard& card);

// The search texts of a card (as Write stores them).
QString SearchNamesAndPhones(const CompanyCard& card);
QString SearchAddresses(const CompanyCard& card);
QString SearchOthers(const CompanyCard& card);

}  // namespace CompanyCards
