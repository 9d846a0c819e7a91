// Tables of the companies and the paper tax documents: companies, their
// ledger, employees, persons, other details with their value lists, and the
// parties and item lines of the paper tax documents.
//
// Side tables name their owner by an 11-character key (the 10-character
// number and the kind mark "C"); the employee table and the persons carry
// the bare number. Amounts are whole won: ledger amounts take 13 digits and
// a sign (balances N 15), the paper documents' amounts the signed 32-bit
// range (N 11).
#include "library/data/TableLayouts.h"

namespace {

// Describes ASDOC.DBF as plain data: the fields first, then the tags whose expressions refer to
// those fields by name. The expressions are strings the compiler cannot check, so a field that is
// renamed or removed has to be changed in the tags as well.
TableLayout AsDoc() {
  TableLayout t;
  t.fileName = QStringLiteral("ASDOC.DBF");
  // The search text holds registration number, representative, trade name
  // and cash-receipt identity with their commas (up to 81 bytes).
  t.fields = {CharField("ASDOC01", 10), CharField("ASDOC02", 10), CharField("ASDOC03", 32), CharField("ASDOC04", 16),
              CharField("ASDOC05", 50), CharField("ASDOC06", 50), CharField("ASDOC07", 32), CharField("ASDOC09", 32),
              CharField("ASDOC12", 12), CharField("ASDOC24", 30), CharField("ASDOC25", 20), CharField("ASDOC26", 40),
              CharField("ASDOC31", 4),  CharField("ASDOC32", 20), CharField("ASDOC34", 12), CharField("ASDOC35", 1),
              CharField("ASDOC65", 84), MemoField("ASDOC88")};
  // The plus joins character fields at their full width, so the first key is 10 + 1 = 11
  // characters: ASDOC01 decides the order and ASDOC35 separates rows that share it. Changing
  // either width changes the key length.
  t.tags = {{"ASDOC01", "ASDOC01+ASDOC35"}, {"ASDOC03", "ASDOC03"}};
  t.honoursRebuild = true;
  return t;
}

TableLayout AsDocLst() {
  TableLayout t;
  t.fileName = QStringLiteral("ASDOCLST.DBF");
  // LST15 to LST17 and LST19 are 11 wide because the smallest signed 32-bit value, -2147483648,
  // takes ten digits and the sign. A width of 10 would still hold the positive range but not the
  // large negative amounts.
  t.fields = {CharField("LST01", 10), CharField("LST02", 10), CharField("LST10", 4), CharField("LST11", 2),
              CharField("LST12", 2),  CharField("LST13", 20), CharField("LST14", 12), NumField("LST15", 11),
              NumField("LST16", 11),  NumField("LST17", 11),  NumField("LST18", 3),   NumField("LST19", 11),
              CharField("LST20", 1)};
  // Two orders over the same rows. The first key is 10 + 10 = 20 characters; the second is 10 + 4
  // + 2 + 2 = 18, so rows with equal LST02 follow LST10, then LST11, then LST12.
  t.tags = {{"LST01", "LST01+LST02"}, {"LST02", "LST02+LST10+LST11+LST12"}};
  return t;
}

TableLayout Slc() {
  TableLayout t;
  t.fileName = QStringLiteral("SLC.DBF");
  // Widths belong to this table, even where Slm uses the same field name: SLM01 takes 30 here and
  // 22 there, SLM65 takes 170 here and 160 there. A text that fills the field in one table may not
  // fit in the other.
  t.fields = {CharField("SLM05", 10),  CharField("SLM01", 30),  CharField("SLM04", 10),  CharField("SLM07", 10),
              CharField("SLC06", 2),   CharField("SLC08", 18),  CharField("SLM13", 14),  CharField("SLC18", 18),
              CharField("SLM12", 14),  CharField("SLC19", 10),  CharField("SLM18", 34),  CharField("SLM40", 34),
              CharField("SLC09", 10),  CharField("SLC12", 18),  CharField("SLC13", 18),  CharField("SLC20", 40),
              CharField("SLC14", 40),  CharField("SLC15", 40),  CharField("SLC41", 30),  CharField("SLC43", 30),
              CharField("SLC42", 30),  CharField("SLC44", 30),  CharField("SLC16", 30),  CharField("SLC17", 20),
              CharField("SLM21", 7),   CharField("SLM22", 40),  CharField("SLM23", 50),  CharField("SLM27", 14),
              CharField("SLM28", 14),  CharField("SLM29", 14),  CharField("SLM80", 1),   CharField("SLM81", 7),
              CharField("SLM82", 40),  CharField("SLM83", 50),  CharField("SLM31", 7),   CharField("SLM32", 40),
              CharField("SLM33", 50),  CharField("SLM34", 14),  CharField("SLM35", 14),  CharField("SLM36", 14),
              CharField("SLM90", 1),   CharField("SLM91", 7),   CharField("SLM92", 40),  CharField("SLM93", 40),
              CharField("SLM39", 1),   CharField("SLM17", 7),   CharField("SLM49", 1),   CharField("SLM64", 100),
              CharField("SLM65", 170), CharField("SLM66", 100), CharField("SLM99", 4),   CharField("SLM24", 1),
              CharField("SLM25", 1),   CharField("SLM26", 1),   CharField("SLM51", 10),  CharField("SLM52", 10),
              NumField("SLM53", 12, 2), CharField("SLM54", 1),  NumField("SLM55", 2),    NumField("SLM56", 2),
              MemoField("SLM88")};
  // The tag named SLC41 is keyed on SLM64 (100 characters), not on the 30-character field SLC41
  // that also exists. A search through that tag therefore needs an SLM64 value.
  t.tags = {{"SLM01", "SLM01"}, {"SLM04", "SLM04"}, {"SLM05", "SLM05"}, {"SLC06", "SLC06"},
            {"SLM07", "SLM07"}, {"SLM17", "SLM17"}, {"SLM21", "SLM21"}, {"SLM31", "SLM31"},
            {"SLC41", "SLM64"}, {"SLM65", "SLM65"}, {"SLM66", "SLM66"}};
  // Counts the tags from one, since 0 goes with a table that has no tags: 1 is SLM01, 2 is SLM04,
  // 3 is SLM05. Putting a tag before SLM05 or reordering the list would move the default to
  // another key.
  t.defaultOrder = 3;
  t.honoursRebuild = true;
  return t;
}

TableLayout SlcMem() {
  TableLayout t;
  t.fileName = QStringLiteral("SLCMEM.DBF");
  t.fields = {CharField("SLCMEM01", 10), CharField("SLCMEM02", 14), CharField("SLCMEM03", 14),
              CharField("SLCMEM04", 10), CharField("SLCMEM05", 4),  CharField("SLCMEM06", 10)};
  // SLCMEM05 leads, so the rows are grouped by its 4 characters and sorted by SLCMEM01 inside each
  // group (4 + 10 = 14).
  t.tags = {{"SLCMEM05", "SLCMEM05+SLCMEM01"}, {"SLCMEM06", "SLCMEM06"}};
  return t;
}

TableLayout SlCom() {
  TableLayout t;
  t.fileName = QStringLiteral("SLCOM.DBF");
  t.fields = {CharField("SLCOM01", 11)};
  // Adds SLCOM02 to SLCOM21, both ends included: 20 fields of 20 characters, so 400 besides the
  // 11-character key.
  AddCharFields(&t.fields, "SLCOM%02d", 2, 21, 20);
  t.tags = {{"SLCOM01", "SLCOM01"}};
  t.honoursRebuild = true;
  return t;
}

TableLayout SlComT() {
  TableLayout t;
  t.fileName = QStringLiteral("SLCOMT.DBF");
  // Adds SLCOMT02 to SLCOMT13, 12 fields of 20 characters. The numbering starts at 02 and there is
  // no owner key, so a row cannot be tied to one company.
  AddCharFields(&t.fields, "SLCOMT%02d", 2, 13, 20);
  // No tags are defined, so there is no order to select; Provisional in PartnerLayouts.cpp applies
  // the same rule to an empty tag list.
  t.defaultOrder = 0;
  return t;
}

TableLayout SlLst() {
  TableLayout t;
  t.fileName = QStringLiteral("SLLST.DBF");
  // The four N 15 fields leave one place spare: 13 digits and a sign need 14.
  t.fields = {CharField("SLLST01", 11), CharField("SLLST02", 10), CharField("SLLST03", 52), NumField("SLLST04", 15),
              NumField("SLLST05", 15),  NumField("SLLST06", 15),  NumField("SLLST07", 15),  CharField("SLLST08", 5),
              CharField("SLLST09", 52), NumField("SLLST10", 12),  NumField("SLLST11", 8),   NumField("SLLST12", 10),
              CharField("SLLST13", 1),  MemoField("SLLST88")};
  // Every key ends in SLLST08, which orders rows that agree in the fields before it. The lengths
  // are 11 + 10 + 5 = 26, 10 + 5 = 15 and 52 + 52 + 11 + 10 + 5 = 130, so widening SLLST03 or
  // SLLST09 lengthens the last one most.
  t.tags = {{"SLLST01", "SLLST01+SLLST02+SLLST08"},
            {"SLLST02", "SLLST02+SLLST08"},
            {"SLLST03", "SLLST03+SLLST09+SLLST01+SLLST02+SLLST08"}};
  t.honoursRebuild = true;
  return t;
}

// The persons registered from the employees.
TableLayout Slm() {
  TableLayout t;
  t.fileName = QStringLiteral("SLM.DBF");
  // In the N 12,2 fields the width includes the decimal point and both decimals, which leaves nine
  // places in front: 999999999.99 just fits, and a minus sign costs one digit.
  t.fields = {CharField("SLM01", 22),  CharField("SLM02", 22),  CharField("SLM03", 2),   CharField("SLM04", 10),
              CharField("SLM05", 10),  CharField("SLM06", 2),   CharField("SLM07", 10),  CharField("SLM08", 14),
              CharField("SLM09", 14),  CharField("SLM10", 30),  CharField("SLM11", 20),  CharField("SLM12", 14),
              CharField("SLM13", 14),  CharField("SLM14", 4),   CharField("SLM15", 30),  CharField("SLM16", 20),
              CharField("SLM17", 7),   CharField("SLM18", 34),  CharField("SLM19", 20),  CharField("SLM20", 20),
              CharField("SLM21", 7),   CharField("SLM22", 40),  CharField("SLM23", 50),  CharField("SLM24", 30),
              CharField("SLM25", 14),  CharField("SLM26", 14),  CharField("SLM27", 14),  CharField("SLM28", 14),
              CharField("SLM29", 14),  CharField("SLM31", 7),   CharField("SLM32", 40),  CharField("SLM33", 50),
              CharField("SLM34", 14),  CharField("SLM35", 14),  CharField("SLM39", 1),   CharField("SLM36", 14),
              CharField("SLM40", 34),  CharField("SLM41", 30),  CharField("SLM42", 20),  CharField("SLM43", 30),
              CharField("SLM44", 20),  CharField("SLM49", 1),   CharField("SLM51", 10),  CharField("SLM52", 10),
              NumField("SLM53", 12, 2), CharField("SLM54", 1),  NumField("SLM55", 2),    NumField("SLM56", 2),
              NumField("SLM57", 12, 2), CharField("SLM58", 30), CharField("SLM59", 14),  CharField("SLM60", 30),
              CharField("SLM61", 14),  CharField("SLM62", 10),  CharField("SLM63", 20),  CharField("SLM65", 160),
              CharField("SLM66", 100), CharField("SLM71", 46),  CharField("SLM72", 46),  CharField("SLM73", 46),
              CharField("SLM74", 46),  CharField("SLM75", 46),  CharField("SLM99", 4),   CharField("SLM67", 200),
              CharField("SLM80", 1),   CharField("SLM81", 7),   CharField("SLM82", 40),  CharField("SLM83", 50),
              CharField("SLM90", 1),   CharField("SLM91", 7),   CharField("SLM92", 40),  CharField("SLM93", 50),
              CharField("SLM00", 16),  CharField("SLM98", 1),   MemoField("SLM88")};
  // These 18 tags are each keyed on one whole field and named after it, so one list gives both the
  // name and the expression. The position in the list is the order number, so a new tag belongs at
  // the end.
  for (const char* f : {"SLM01", "SLM02", "SLM04", "SLM05", "SLM06", "SLM07", "SLM08", "SLM09", "SLM17", "SLM19",
                        "SLM20", "SLM21", "SLM24", "SLM31", "SLM65", "SLM66", "SLM67", "SLM00"})
    t.tags.push_back({QString::fromLatin1(f), QString::fromLatin1(f)});
  t.honoursRebuild = true;
  return t;
}

}  // namespace

// All eight file names also occur in PartnerTableLayouts with shorter field lists and the
// provisional flag set. The tags are the same in both places, so a change to a tag here has to be
// made there too.
std::vector<TableLayout> CompanyTableLayouts() {
  return {AsDoc(), AsDocLst(), Slc(), SlcMem(), SlCom(), SlComT(), SlLst(), Slm()};
}
