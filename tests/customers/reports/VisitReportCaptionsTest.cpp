/*
 * Checks how SetVisitReportCaptions rewrites report column titles in place from the [DISP]
 * settings. Each test writes ANTYPE.INI first, builds triples, makes the call and compares the
 * captions alone.
 */
#include "customers/reports/VisitReportCaptions.h"

#include <gtest/gtest.h>

#include "../../library/report/QtPrint.h"
#include "../../library/support/TempProgramFolder.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

QStringList Captions(const PrintTriples& triples) {
  QStringList captions;
  for (const PrintTriple& t : triples) captions << t.Caption;
  return captions;
}

}  // namespace

TEST(VisitReportCaptions, TickedCaptionsReplaceTheColumnTitles) {
  TempProgramFolder home;
  home.write("LOG/ANTYPE.INI", U8("[DISP]\nCHKS04=Y\nFLDS04=출고일\nCHKS23=N\nFLDS23=검안사\nCHKASP=Y\nFLDASP=S\n"));
  // CHKS04=Y turns .ANS04 into FLDS04's text, while CHKS23=N leaves .ANS23 alone. For .ANS_A_SP_R
  // the text S from FLDASP gets "R added. The blank tag ends the work, so the second .ANS04 keeps
  // its caption.
  PrintTriples triples{{".SEQ", "  1", U8("순번")},
                       {".ANS04", "", U8("찾은날짜")},
                       {".ANS23", "", U8("담당안경사")},
                       {".SP_R", "", "SPH\"R"},  // not "." + a caption field
                       {".ANS_A_SP_R", "", "x"},
                       {" ", "", "blank"},
                       {".ANS04", "", "after the blank"}};
  SetVisitReportCaptions(triples, int(triples.size()));
  EXPECT_EQ(Captions(triples), (QStringList{U8("순번"), U8("출고일"), U8("담당안경사"), "SPH\"R", "S\"R", "blank",
                                            "after the blank"}));
}

TEST(VisitReportCaptions, TheFirstTripleAndThoseBeyondTheCountKeepTheirCaptions) {
  TempProgramFolder home;
  home.write("LOG/ANTYPE.INI", U8("[DISP]\nCHKS04=Y\nFLDS04=출고일\n"));
  PrintTriples triples{{".ANS04", "", "a"}, {".ANS04", "", "b"}, {".ANS04", "", "c"}};
  // With a count of 2 only index 1 is open to change: index 0 is passed over and index 2 lies
  // beyond the count.
  SetVisitReportCaptions(triples, 2);
  EXPECT_EQ(Captions(triples), (QStringList{"a", U8("출고일"), "c"}));
}
