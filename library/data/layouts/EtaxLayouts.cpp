// Tables of the electronic tax documents and the cash receipts.
//
// Amounts are whole won in the signed 32-bit range (N 11); the documents'
// totals are sums of up to 20 lines and get room beyond it (N 15).
#include "library/data/TableLayouts.h"

namespace {

TableLayout SlECash() {
  TableLayout t;
  t.fileName = QStringLiteral("SLECASH.DBF");
  // The search text holds receipt number, identity, approval number and
  // name with their commas (up to 72 bytes).
  t.fields = {CharField("SLEC01", 10), CharField("SLEC02", 7),  CharField("SLEC03", 4),  CharField("SLEC04", 20),
              CharField("SLEC05", 9),  NumField("SLEC06", 11),  NumField("SLEC07", 11),  NumField("SLEC08", 11),
              NumField("SLEC09", 11),  CharField("SLEC10", 8),  CharField("SLEC11", 9),  CharField("SLEC12", 10),
              CharField("SLEC13", 20), CharField("SLEC14", 10), CharField("SLEC15", 30), CharField("SLEC16", 1),
              CharField("SLEC17", 20), CharField("SLEC18", 10), CharField("SLEC21", 10), CharField("SLEC22", 9),
              CharField("SLEC23", 20), CharField("SLEC24", 14), CharField("SLEC65", 80), CharField("SLEC99", 4)};
  // The position in this list is the order number: SLEC18 comes first, ahead of SLEC01.
  // PartnerLayouts.cpp lists the same four tags in the same order, so both need the same change.
  t.tags = {{"SLEC18", "SLEC18"}, {"SLEC01", "SLEC01"}, {"SLEC04", "SLEC04"}, {"SLEC65", "SLEC65"}};
  return t;
}

TableLayout SlTax() {
  TableLayout t;
  t.fileName = QStringLiteral("SLTAX.DBF");
  // SLTAX13 to SLTAX18 are N 15 because a sum outgrows a single amount: 20 x 2147483647 =
  // 42949672940 has 11 digits, or 12 characters with a sign, and would not fit N 11.
  t.fields = {CharField("SLTAX01", 10), CharField("SLTAX02", 10), CharField("SLTAX03", 10), CharField("SLTAX04", 12),
              CharField("SLTAX05", 26), CharField("SLTAX06", 16), CharField("SLTAX07", 40), CharField("SLTAX08", 40),
              CharField("SLTAX09", 32), CharField("SLTAX10", 32), NumField("SLTAX13", 15),  NumField("SLTAX14", 15),
              NumField("SLTAX15", 15),  NumField("SLTAX16", 15),  NumField("SLTAX17", 15),  NumField("SLTAX18", 15),
              CharField("SLTAX19", 42), CharField("SLTAX20", 42), CharField("SLTAX21", 4),  CharField("SLTAX22", 1),
              CharField("SLTAX23", 4),  CharField("SLTAX24", 30), CharField("SLTAX25", 20), CharField("SLTAX26", 40),
              CharField("SLTAX27", 30), CharField("SLTAX28", 24), CharField("SLTAX29", 8),  CharField("SLTAX34", 12),
              CharField("SLTAX65", 48), CharField("SLTAX99", 4)};
  // The SLTAX04 key is 12 + 10 + 10 = 32 characters; rows that share SLTAX04 are ordered by
  // SLTAX02 and then SLTAX03.
  t.tags = {{"SLTAX01", "SLTAX01"}, {"SLTAX02", "SLTAX02"}, {"SLTAX03", "SLTAX03"},
            {"SLTAX04", "SLTAX04+SLTAX02+SLTAX03"}, {"SLTAX05", "SLTAX05"}, {"SLTAX29", "SLTAX29"}};
  return t;
}

TableLayout SlTaxB() {
  TableLayout t;
  t.fileName = QStringLiteral("SLTAXB.DBF");
  // The four N 11 fields hold single amounts, down to -2147483648 with its 11 characters; sums
  // belong in the wider fields of SLTAX.DBF.
  t.fields = {CharField("SLTAXB01", 10), CharField("SLTAXB02", 1), CharField("SLTAXB03", 10), CharField("SLTAXB04", 20),
              CharField("SLTAXB05", 12), NumField("SLTAXB06", 11), NumField("SLTAXB07", 11),  NumField("SLTAXB08", 11),
              CharField("SLTAXB09", 1),  NumField("SLTAXB10", 11), CharField("SLTAXB11", 6)};
  // With one character for SLTAXB02 the key is 10 + 1 = 11 long. Rows under one SLTAXB01 sort by
  // character code, in which digits come before letters.
  t.tags = {{"SLTAXB01", "SLTAXB01+SLTAXB02"}};
  return t;
}

}  // namespace

// The list is built anew on each call, so a caller may change its copy without affecting later
// calls. The same three files stand in PartnerTableLayouts as provisional entries.
std::vector<TableLayout> EtaxTableLayouts() { return {SlECash(), SlTax(), SlTaxB()}; }
