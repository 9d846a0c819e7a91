// Tables owned by the subsystems built after the customers (messaging,
// companies, electronic documents, office tools, caller ID) that the common
// openers, the system check and the shared windows reach.
//
// Provisional layouts: the fields their index tags and the shared field
// numbering of the master tables (SLM01 name, SLM05 number, ...) need,
// so that a fresh data folder opens every table. The owning modules complete
// the fields and widths here when they are built.
#include "library/data/TableLayouts.h"

namespace {

// Fills the settings that the provisional entries share, so that an entry gives just its file,
// fields and tags. The last two arguments are positional: an entry that needs another default
// order must also state the rebuild flag, as SLC.DBF does with true, 3.
TableLayout Provisional(const char* file, std::vector<dbf::FieldDesc> fields, std::vector<TagLayout> tags,
                        bool rebuild = false, int defaultOrder = 1) {
  TableLayout t;
  t.fileName = QString::fromLatin1(file);
  // The lists arrive by value, so they can be moved into the layout without a second copy. After
  // that the parameters must not be read again.
  t.fields = std::move(fields);
  t.tags = std::move(tags);
  // Reads t.tags and not the parameter, whose content was moved away just above. An empty list
  // forces order 0 whatever was passed: SLCOMT.DBF gives no tags and gets 0 although the argument
  // defaults to 1.
  t.defaultOrder = t.tags.empty() ? 0 : defaultOrder;
  t.honoursRebuild = rebuild;
  // Set for every layout built here, which tells these entries from the full ones that other
  // layout files give for the same file name.
  t.provisional = true;
  return t;
}

// Used for both SLCID.DBF and SLCIDT.DBF, so the two always have the same fields and a record of
// one fits the other. A field added here reaches both.
std::vector<dbf::FieldDesc> CallLogFields() {
  return {CharField("CIDDATE", 10), CharField("CIDTIME", 8), CharField("CIDSERI", 10), CharField("CIDSNUM", 20),
          CharField("CIDMODE", 1)};
}

// The keys are 10 + 8 = 18, 10 + 10 + 8 = 28 and 20 characters. They compare as text, so the first
// two follow time only as long as date and time are stored with the largest unit first and with
// leading zeros.
std::vector<TagLayout> CallLogTags() {
  return {{"CIDDATE", "CIDDATE+CIDTIME"}, {"CIDSERI", "CIDSERI+CIDDATE+CIDTIME"}, {"CIDSNUM", "CIDSNUM"}};
}

// The address tables of the program folder's ZIPCODE folder (installed
// address data, never part of a fresh data folder).
std::vector<TableLayout> AddressTables() {
  // Collects 17 layouts: the ZIPCODE table and one for each of the 16 codes below.
  std::vector<TableLayout> v;
  // Starts from the shared settings and then overrides two of them. This makes ZIPCODE.DBF the one
  // address table marked provisional; those built in the loop do not go through Provisional.
  TableLayout zip = Provisional("ZIPCODE.DBF", {CharField("ZIPCODE", 7), CharField("ETC", 60)},
                                {{"ZIPCODE", "ZIPCODE"}, {"ETC", "ETC"}});
  zip.home = TableHome::kProgramZipcode;
  zip.inKit = false;
  v.push_back(zip);
  // ToolTableLayouts repeats these 16 codes in the same order. A code added or dropped in one list
  // has to be changed in the other, or the two will name different files.
  for (const char* code : {"SW", "BS", "DG", "IC", "KJ", "DJ", "US", "GG", "KW", "CB", "CN", "JB", "JN", "KB",
                           "KN", "JJ"}) {
    // A new layout for each pass, so nothing carries over from the table before; home and inKit
    // therefore have to be set again each time.
    TableLayout t;
    // The code replaces %1, so SW gives ZIPSW.DBF and JJ gives ZIPJJ.DBF.
    t.fileName = QStringLiteral("ZIP%1.DBF").arg(QLatin1String(code));
    t.home = TableHome::kProgramZipcode;
    t.inKit = false;
    t.fields = {CharField("SIDO", 20), CharField("GUGUN", 20), CharField("DNAME", 40), CharField("KBON", 5),
                CharField("KBU", 5),   CharField("DONG", 20),  CharField("KNAME", 40), CharField("ZIPCODE", 6),
                CharField("ETC", 60)};
    // The one search key is ETC. The ZIPCODE field is present but has no tag here, unlike in
    // ZIPCODE.DBF.
    t.tags = {{"ETC", "ETC"}};
    v.push_back(t);
  }
  return v;
}

}  // namespace

// Gives 20 layouts written out below and the 17 address tables, 37 in all. Where another layout
// file describes the same table, the tags agree in name, expression and order, while the widths
// may differ: SLMODEL03 takes 44 characters here and 10 in ToolLayouts.cpp.
std::vector<TableLayout> PartnerTableLayouts() {
  // Each entry must list at least the fields its tag expressions name, which is why SLC.DBF
  // carries SLM64 for the tag SLC41. The rebuild flag is passed for ASDOC, SLC, SLCOM, SLLST and
  // SLM, the same five that set honoursRebuild in CompanyLayouts.cpp, so a change to one side
  // needs the other.
  std::vector<TableLayout> v = {
      Provisional("ASDOC.DBF", {CharField("ASDOC01", 10), CharField("ASDOC03", 10), CharField("ASDOC35", 10)},
                  {{"ASDOC01", "ASDOC01+ASDOC35"}, {"ASDOC03", "ASDOC03"}}, true),
      Provisional("ASDOCLST.DBF",
                  {CharField("LST01", 10), CharField("LST02", 10), CharField("LST10", 4), CharField("LST11", 2),
                   CharField("LST12", 2)},
                  {{"LST01", "LST01+LST02"}, {"LST02", "LST02+LST10+LST11+LST12"}}),
      Provisional("POSTCODE.DBF", {CharField("ZIPCODE", 7), CharField("ETC", 60)},
                  {{"ZIPCODE", "ZIPCODE"}, {"ETC", "ETC"}}),
      Provisional("SLC.DBF",
                  {CharField("SLM05", 10), CharField("SLM01", 30), CharField("SLM04", 10), CharField("SLC06", 20),
                   CharField("SLM07", 10), CharField("SLM12", 14), CharField("SLM13", 14), CharField("SLM17", 20),
                   CharField("SLM18", 34), CharField("SLM21", 20), CharField("SLM27", 14), CharField("SLM31", 7),
                   CharField("SLM32", 40), CharField("SLM33", 40), CharField("SLM39", 1), CharField("SLM49", 1),
                   CharField("SLM64", 20), CharField("SLM65", 80), CharField("SLM66", 70), CharField("SLM99", 4)},
                  {{"SLM01", "SLM01"},
                   {"SLM04", "SLM04"},
                   {"SLM05", "SLM05"},
                   {"SLC06", "SLC06"},
                   {"SLM07", "SLM07"},
                   {"SLM17", "SLM17"},
                   {"SLM21", "SLM21"},
                   {"SLM31", "SLM31"},
                   {"SLC41", "SLM64"},
                   {"SLM65", "SLM65"},
                   {"SLM66", "SLM66"}},
                  true, 3),
      Provisional("SLCID.DBF", CallLogFields(), CallLogTags()),
      Provisional("SLCIDT.DBF", CallLogFields(), CallLogTags()),
      Provisional("SLCMEM.DBF", {CharField("SLCMEM01", 10), CharField("SLCMEM05", 10), CharField("SLCMEM06", 10)},
                  {{"SLCMEM05", "SLCMEM05+SLCMEM01"}, {"SLCMEM06", "SLCMEM06"}}),
      Provisional("SLCOM.DBF", {CharField("SLCOM01", 10)}, {{"SLCOM01", "SLCOM01"}}, true),
      Provisional("SLCOMT.DBF", {CharField("SLCOMT01", 10)}, {}),
      Provisional("SLDOC.DBF", {CharField("SLDOC01", 11), NumField("SLDOC02", 5)}, {{"SLDOC01", "SLDOC01"}}),
      Provisional("SLECASH.DBF",
                  {CharField("SLEC01", 10), CharField("SLEC04", 10), CharField("SLEC10", 8), CharField("SLEC18", 20),
                   CharField("SLEC65", 80), CharField("SLEC99", 4)},
                  {{"SLEC18", "SLEC18"}, {"SLEC01", "SLEC01"}, {"SLEC04", "SLEC04"}, {"SLEC65", "SLEC65"}}),
      Provisional("SLFRONT.DBF",
                  {CharField("SLFRONT01", 10), CharField("SLFRONT02", 5), CharField("SLFRONT03", 10),
                   CharField("SLFRONT04", 10), CharField("SLFRONT07", 10), CharField("SLFRONT08", 5),
                   CharField("SLFRONT09", 10), CharField("SLFRONT10", 10), CharField("SLFRONT77", 10),
                   CharField("SLFRONT99", 4)},
                  {{"SLFRONT01", "SLFRONT01+SLFRONT02+SLFRONT03"},
                   {"SLFRONT03", "SLFRONT03+SLFRONT01+SLFRONT02"},
                   {"SLFRONT10", "SLFRONT10"},
                   {"SLFRONT04", "SLFRONT04"},
                   {"SLFRONT09", "SLFRONT09+SLFRONT07+SLFRONT08"},
                   {"SLFRONT77", "SLFRONT77"}}),
      Provisional("SLLST.DBF",
                  {CharField("SLLST01", 10), CharField("SLLST02", 10), CharField("SLLST03", 52),
                   CharField("SLLST08", 5), CharField("SLLST09", 10)},
                  {{"SLLST01", "SLLST01+SLLST02+SLLST08"},
                   {"SLLST02", "SLLST02+SLLST08"},
                   {"SLLST03", "SLLST03+SLLST09+SLLST01+SLLST02+SLLST08"}},
                  true),
      Provisional("SLM.DBF",
                  {CharField("SLM00", 10), CharField("SLM01", 30), CharField("SLM02", 30), CharField("SLM04", 10),
                   CharField("SLM05", 10), CharField("SLM06", 20), CharField("SLM07", 10), CharField("SLM08", 20),
                   CharField("SLM09", 20), CharField("SLM12", 14), CharField("SLM13", 14), CharField("SLM17", 20),
                   CharField("SLM18", 34), CharField("SLM19", 20), CharField("SLM20", 20), CharField("SLM21", 20),
                   CharField("SLM24", 20), CharField("SLM31", 7), CharField("SLM39", 1), CharField("SLM49", 1),
                   CharField("SLM65", 80), CharField("SLM66", 70), CharField("SLM67", 20), CharField("SLM99", 4)},
                  {{"SLM01", "SLM01"}, {"SLM02", "SLM02"}, {"SLM04", "SLM04"}, {"SLM05", "SLM05"},
                   {"SLM06", "SLM06"}, {"SLM07", "SLM07"}, {"SLM08", "SLM08"}, {"SLM09", "SLM09"},
                   {"SLM17", "SLM17"}, {"SLM19", "SLM19"}, {"SLM20", "SLM20"}, {"SLM21", "SLM21"},
                   {"SLM24", "SLM24"}, {"SLM31", "SLM31"}, {"SLM65", "SLM65"}, {"SLM66", "SLM66"},
                   {"SLM67", "SLM67"}, {"SLM00", "SLM00"}},
                  true),
      Provisional("SLMAIL.DBF", {CharField("MAILGRP", 20), CharField("MAILMSG", 60)},
                  {{"MAILGRP", "MAILGRP+MAILMSG"}}),
      Provisional("SLMODEL.DBF",
                  {CharField("SLMODEL01", 20), CharField("SLMODEL03", 44), CharField("SLMODEL04", 22),
                   CharField("SLMODEL05", 10), CharField("SLMODEL06", 10), CharField("SLMODEL07", 10),
                   CharField("SLMODEL09", 10), CharField("SLMODEL66", 70)},
                  {{"SLMODEL01", "SLMODEL01"},
                   {"SLMODEL03", "SLMODEL03"},
                   {"SLMODEL04", "SLMODEL04+SLMODEL01"},
                   {"SLMODEL05", "SLMODEL05+SLMODEL01"},
                   {"SLMODEL06", "SLMODEL06+SLMODEL01"},
                   {"SLMODEL09", "SLMODEL09"},
                   {"SLMODEL07", "SLMODEL07+SLMODEL03"},
                   {"SLMODEL66", "SLMODEL66"}}),
      Provisional("SLREL.DBF", {CharField("SLREL01", 10)}, {{"SLREL01", "SLREL01"}}),
      Provisional("SLSMS.DBF", {CharField("SMSGRP", 20), CharField("SMSMSG", 80)}, {{"SMSGRP", "SMSGRP+SMSMSG"}}),
      Provisional("SLTAX.DBF",
                  {CharField("SLTAX01", 10), CharField("SLTAX02", 10), CharField("SLTAX03", 10),
                   CharField("SLTAX04", 10), CharField("SLTAX05", 10), CharField("SLTAX29", 8),
                   CharField("SLTAX99", 4)},
                  {{"SLTAX01", "SLTAX01"},
                   {"SLTAX02", "SLTAX02"},
                   {"SLTAX03", "SLTAX03"},
                   {"SLTAX04", "SLTAX04+SLTAX02+SLTAX03"},
                   {"SLTAX05", "SLTAX05"},
                   {"SLTAX29", "SLTAX29"}}),
      Provisional("SLTAXB.DBF", {CharField("SLTAXB01", 10), CharField("SLTAXB02", 5)},
                  {{"SLTAXB01", "SLTAXB01+SLTAXB02"}}),
  };
  // The temporary list lives until the loop ends, so its elements can be moved out; nobody reads
  // them afterwards. The reference must not be const, or the move would turn into a copy.
  for (TableLayout& t : AddressTables()) v.push_back(std::move(t));
  return v;
}
