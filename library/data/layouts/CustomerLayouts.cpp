// Tables of the customer subsystem: customers, visits, PTG, family members
// and anniversaries.
//
// Numeric widths hold at least the digits the windows accept, with room for
// a sign: points 8 digits (N 10), visit count 4 (N 5), age 3 (N 4), visit
// amounts 7 (N 10); running totals and period sums are N 15, so that sums
// of many visits never overflow the field (values are 64-bit integers).
#include <string>

#include "library/data/TableLayouts.h"

namespace {

TableLayout Anm() {
  TableLayout t;
  t.fileName = QStringLiteral("ANM.DBF");
  // Holds a subset of the person fields together with the ANM fields. The shared names have their
  // own widths: SLM65 takes 80 here but 160 in SLM.DBF, and SLM33 takes 40 against 50, so a value
  // copied across can be too long.
  t.fields = {CharField("SLM05", 10), CharField("SLM01", 30), CharField("SLM02", 30), CharField("SLM03", 2),
              CharField("SLM04", 10), CharField("SLM07", 10), CharField("SLM12", 14), CharField("SLM13", 14),
              CharField("SLM18", 34), CharField("SLM27", 14), CharField("SLM28", 14), CharField("SLM31", 7),
              CharField("SLM32", 40), CharField("SLM33", 40), CharField("SLM39", 1),  CharField("SLM49", 1),
              CharField("SLM65", 80), CharField("SLM66", 70), CharField("SLM80", 1),  CharField("SLM81", 7),
              CharField("SLM82", 40), CharField("SLM83", 50), CharField("SLM98", 2),  CharField("SLM99", 4),
              CharField("ANM01", 10), CharField("ANM02", 2),  NumField("ANM03", 10),  NumField("ANM04", 10),
              NumField("ANM05", 5),   NumField("ANM06", 15),  NumField("ANM07", 15),  CharField("ANM08", 10),
              CharField("ANM09", 10), NumField("ANM10", 4),   NumField("ANM14", 5),   NumField("ANM15", 15),
              MemoField("SLM88")};
  // The extra true is given just for ANM15 and ANM14, the two tags keyed on numeric fields; the
  // tags on character fields leave it at its default.
  t.tags = {{"SLM05", "SLM05"}, {"SLM07", "SLM07"},       {"SLM04", "SLM04"}, {"SLM01", "SLM01"},
            {"ANM15", "ANM15", true}, {"ANM14", "ANM14", true}, {"SLM65", "SLM65"}, {"SLM66", "SLM66"}};
  return t;
}

TableLayout Ans() {
  TableLayout t;
  t.fileName = QStringLiteral("ANS.DBF");
  // These 15 fields come first and the loops below append to them, so the assignment has to stay
  // ahead of the push_back calls, as it replaces the whole list.
  t.fields = {CharField("ANS01", 10), CharField("ANS02", 10), CharField("ANS03", 10), CharField("ANS04", 10),
              CharField("ANS11", 56), NumField("ANS12", 10),  NumField("ANS13", 10),  NumField("ANS14", 10),
              NumField("ANS15", 10),  CharField("ANS16", 4),  CharField("ANS17", 4),  NumField("ANS21", 10),
              NumField("ANS22", 10),  CharField("ANS23", 10), CharField("ANS24", 32)};
  // Prescriptions: spectacles (SP CY AX PR BA AD PD), then contact lenses
  // (SP CY AX BA), right eye before left.
  for (const char* part : {"SP", "CY", "AX", "PR", "BA", "AD", "PD"})
    for (const char* eye : {"R", "L"})
      t.fields.push_back(CharField((std::string("ANS_A_") + part + "_" + eye).c_str(), 6));
  // Adds eight fields, ANS_C_SP_R to ANS_C_BA_L; BA takes 5 characters and the others 6, so 6 x 6
  // + 2 x 5 = 46 in all. Names such as ANS_C_SP_R have exactly 10 characters, the limit for a DBF
  // field name, so a longer part or prefix would not fit.
  for (const char* part : {"SP", "CY", "AX", "BA"})
    for (const char* eye : {"R", "L"})
      t.fields.push_back(CharField((std::string("ANS_C_") + part + "_" + eye).c_str(), std::string(part) == "BA" ? 5 : 6));
  // These two names carry no part between prefix and eye, so the loops cannot produce them and
  // they are added singly. With the three after them the table has 15 + 14 + 8 + 5 = 42 fields.
  t.fields.push_back(CharField("ANS_A_R", 1));
  t.fields.push_back(CharField("ANS_A_L", 1));
  t.fields.push_back(CharField("ANS60", 14));
  t.fields.push_back(CharField("ANS99", 4));
  t.fields.push_back(NumField("ANSXX", 4));
  // ANS02 is the second half of two keys: 10 + 10 = 20 characters behind ANS01 and 4 + 10 = 14
  // behind ANS17. It also has a tag of its own, for a search without the leading field.
  t.tags = {{"ANS01", "ANS01+ANS02"}, {"ANS02", "ANS02"}, {"ANS04", "ANS04"}, {"ANS17", "ANS17+ANS02"},
            {"ANS60", "ANS60+ANS01"}};
  return t;
}

TableLayout Ptg() {
  TableLayout t;
  t.fileName = QStringLiteral("PTG.DBF");
  // The key is the whole row: a record can say that a value is present and nothing more.
  t.fields = {CharField("PTG01", 10)};
  t.tags = {{"PTG01", "PTG01"}};
  return t;
}

TableLayout SlFam() {
  TableLayout t;
  t.fileName = QStringLiteral("SLFAM.DBF");
  t.fields = {CharField("SLFAM01", 11), CharField("SLFAM02", 1),  CharField("SLFAM03", 4), CharField("SLFAM04", 10),
              CharField("SLFAM05", 2),  CharField("SLFAM06", 14), CharField("SLFAM07", 10)};
  // The one-character SLFAM02 orders the rows of one owner, giving a key of 11 + 1 = 12
  // characters. It compares as text, so its values have to stay one character long.
  t.tags = {{"SLFAM01", "SLFAM01+SLFAM02"}};
  t.honoursRebuild = true;
  return t;
}

TableLayout SlMs() {
  TableLayout t;
  t.fileName = QStringLiteral("SLMS.DBF");
  // One row holds both SLMS and SLDM fields, so either kind can be indexed without a second table.
  t.fields = {CharField("SLMS00", 10), CharField("SLMS01", 11), CharField("SLMS02", 10), CharField("SLMS02M", 5),
              CharField("SLMS03", 2),  CharField("SLMS04", 20), CharField("SLMS05", 1),  CharField("SLMS06", 30),
              CharField("SLMS07", 1),  CharField("SLMS08", 16), CharField("SLDM02", 2),  CharField("SLDM04", 3),
              CharField("SLDM05", 10), CharField("SLDM06", 10), CharField("SLDM08", 14), CharField("SLDM09", 14),
              CharField("SLDM11", 14), CharField("SLDM12", 10), CharField("SLDM13", 1),  CharField("SLDM21", 7),
              CharField("SLDM22", 40), CharField("SLDM23", 50), CharField("SLDM24", 30), CharField("SLDM25", 14),
              CharField("SLDM26", 14), CharField("SLDM31", 7),  CharField("SLDM32", 40), CharField("SLDM33", 50),
              CharField("SLDM39", 1),  CharField("SLDM49", 1),  CharField("SLDM99", 4)};
  // SLMS02M is a field of its own with 5 characters, not a part cut from SLMS02, so whoever writes
  // the one has to keep the other in step. The last key is 11 + 20 + 1 = 32 characters.
  t.tags = {{"SLMS00", "SLMS00"}, {"SLMS02", "SLMS02"}, {"SLMS06", "SLMS06"}, {"SLMS04", "SLMS04"},
            {"SLMS08", "SLMS08"}, {"SLDM12", "SLDM12"}, {"SLDM05", "SLDM05"}, {"SLMS02M", "SLMS02M"},
            {"SLMS01", "SLMS01+SLMS04+SLMS07"}};
  return t;
}

}  // namespace

// These five file names do not occur in PartnerTableLayouts, so this is their one definition among
// the layout lists here.
std::vector<TableLayout> CustomerTableLayouts() { return {Anm(), Ans(), Ptg(), SlFam(), SlMs()}; }
