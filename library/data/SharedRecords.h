// Records passed between windows of several subsystems. They carry data
// only; the routines that fill them belong to their users (the customer
// and company readers, the two tax-document modules, the system check,
// the folder listing of library/files/DirList.h).
//
// Plain values; copy freely.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

#include "library/files/DirList.h"  // aDirectory, aDirectoryEntry, xDirList

// One person for anniversary rows, labels and mailings (17 texts). The
// customer side fills it from ANM.DBF: name SLM01, sex SLM03, phone1 SLM27,
// mobile SLM12, kind SLM04, home post code and lines SLM31-SLM33, mail flag
// SLM39, SMS flag SLM49; the work address, company, department, position
// and second telephone stay empty.
struct aDMRecord {
  QString name;
  QString sex;
  QString phone1;
  QString phone2;
  QString mobile;
  QString kind;          // customer or company class
  QString workZip;
  QString workAddress1;
  QString workAddress2;
  QString company;
  QString department;
  QString position;
  QString homeZip;
  QString homeAddress1;
  QString homeAddress2;
  QString mailFlag;      // whether mail may be sent
  QString smsFlag;       // whether text messages may be sent

  // The record of a person that was not found: every text empty, the two
  // flags "0" (no mail, no messages).
  static aDMRecord NotFound();
};

// A customer's address for reports: the administrative part and the detail
// part (placeholders ".ADD1" and ".ADD2").
struct aGuestData {
  QString address1;
  QString address2;
};

// Supplier data and print options of the tax invoices and transaction
// statements, read from section SGS of SGMAIN.INI (paper documents) or
// SLTYPE.INI (electronic documents) key by key; "S" options concern tax
// invoices, "G" options statements. Flags are "Y" for yes. The record is
// copied whole into every form and print object that needs it.
struct TSGSet {
  QString frNo;        // SGS_FRNO     business registration number "000-00-00000"
  QString frNoJong;    // SGS_FRNOJONG sub-business-place number
  QString frComp;      // SGS_FRCOMP   company name
  QString frName;      // SGS_FRNAME   representative
  QString frAddr1;     // SGS_FRADDR1
  QString frAddr2;     // SGS_FRADDR2
  QString frUp;        // SGS_FRUP     type of business
  QString frJong;      // SGS_FRJONG   item of business
  QString frContact;   // SGS_FRCONTACT contact person (electronic documents)
  QString frMobile;    // SGS_FRMOBILE  the contact's mobile
  QString frEmail;     // SGS_FREMAIL   the contact's e-mail
  QString hanName;     // SGS_HANName  item names typed in Korean input mode
  QString hanSpec;     // SGS_HANSpec  item standards typed in Korean input mode
  QString sForm;       // SGS_SFORM    tax-invoice paper form number
  QString gForm;       // SGS_GFORM    statement paper form number
  QString noDans;      // SGS_NODANS   unit price and quantity never printed
  QString zeroHide;    // SGS_ZEROHIDE a unit price or quantity of 0 prints blank
  QString zeroBuga;    // SGS_ZEROBUGA a supply amount or tax of 0 prints blank
  QString orgDan;      // SGS_ORGDAN   unit price printed as supply ÷ quantity
  QString newDan;      // SGS_NEWDAN   unit price printed as (supply + tax) ÷ quantity
  QString gDate;       // SGS_GDATE    statements print the transaction date
  QString danOk;       // SGS_DANOK    the item standard (규격) printed with the item
  QString seqOk;       // SGS_SEQOK    the document number is not printed
  QString sLineOk;     // SGS_SLINEOK  tax invoices print sLine in their bottom margin
  QString sLine;       // SGS_SLINE
  QString gLineOk;     // SGS_GLINEOK  statements print gLine in their bottom margin
  QString gLine;       // SGS_GLINE
  QString bugaOk;      // SGS_BUGAOK   VAT is used
  QString bugaPer;     // SGS_BUGAPER  VAT percentage ("10")
  QString changeNo;    // SGS_ChangeNo stored document numbers may not be changed
  QString detOk;       // SGS_DETOK    item lines printed in detail
  QString frTel1;      // SGS_FRTEL1   supplier's telephone (electronic module)
  QString gMisMode;    // SGS_GMISMODE "0" no unpaid lines, "1" unpaid and balance, "2" unpaid (balance)
  QString gSpcOk;      // SGS_GSPCOK   empty statement rows print "이하여백"
  QString sSpcOk;      // SGS_SSPCOK   empty tax-invoice rows print "이하여백"
  QString gTrmOk;      // SGS_GTrmOK   item name and item standard (규격) printed close together

  // Every field with its INI key, in the record's order, so that a module
  // reads the keys it owns with its own defaults:
  //   for (auto [key, field] : TSGSet::Keys()) set.*field = ini.readString("SGS", key, def(key));
  static const std::vector<std::pair<QString, QString TSGSet::*>>& Keys();
  // The field of a key (any case), or null.
  QString* field(const QString& key);
};

// A fixed list of 99 names, filled from the first entry on (the system
// check's table list: "SLEVENT.DBF", "SLC.DBF/SMT", ...).
using aString99 = std::array<QString, 99>;

// The entries up to the first empty one.
int xCountNames(const aString99& names);
QStringList xNamesOf(const aString99& names);
