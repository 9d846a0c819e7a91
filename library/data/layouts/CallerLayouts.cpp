// Tables of the caller-ID companion: the shared call log and its archive.
//
// Both have the same fields; the log keeps the caller text in its memo
// file, the archive (which has none) in a character field.
#include "library/data/TableLayouts.h"

namespace {

TableLayout CallLog(const char* file, dbf::FieldDesc memo) {
  TableLayout t;
  t.fileName = QString::fromLatin1(file);
  // CIDADDR holds both address lines and a blank (40 + 1 + 50); CIDSNUM a
  // generated serial "cYYMMDD-HHMMSSZZZ-NNNNN" (23).
  t.fields = {CharField("CIDDATE", 10), CharField("CIDTIME", 5),  CharField("CIDTELE", 14), CharField("CIDSERI", 10),
              CharField("CIDNAME", 30), CharField("CIDADDR", 91), CharField("CIDMODE", 1),  CharField("CIDLINE", 14),
              CharField("CIDDATA", 18), memo,                     CharField("CIDBUFF", 1),  CharField("CIDSTAT", 1),
              CharField("CIDSNUM", 23)};
  t.tags = {{"CIDDATE", "CIDDATE+CIDTIME"}, {"CIDSERI", "CIDSERI+CIDDATE+CIDTIME"}, {"CIDSNUM", "CIDSNUM"}};
  return t;
}

}  // namespace

std::vector<TableLayout> CallerTableLayouts() {
  return {CallLog("SLCID.DBF", CharField("CIDMEMO", 254)), CallLog("SLCIDT.DBF", MemoField("CIDMEMO"))};
}
