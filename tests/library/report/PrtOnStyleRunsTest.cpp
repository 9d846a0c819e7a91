#include "library/report/StyleRuns.h"

#include <gtest/gtest.h>

#include "report/QtPrint.h"

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(PrtOnStyleRuns, RecognisesRuns) {
  struct Case {
    QString text;
    QChar kind;
    bool run;
  };
  const Case cases[] = {
      {"A#B12B#LC", u'B', true},
      {"A#F10x#L", u'F', true},
      {"A#U10x#L", u'U', true},
      {"A#J10x#L", u'J', true},
      {"A#W10x#L", u'W', true},
      {"#FOCx#L", u'F', true},             // OCR size
      {"#B89x#L", u'B', true},             // below 90
      {"#B90x#L", u'B', false},            // 90 is no size
      {"#Bx1x#L", u'B', false},            // not two digits
      {"#B12x", QChar(), false},           // no end
      {"ANPRT#F0 #L", QChar(), false},     // a report name is no run
      {"ANPRT#F0 #B12x#L", u'B', true},    // the next kind is looked at
      {"#F12a#L #B12b#L", u'F', true},     // F comes first
      {"#B12a#L #W12b#L", u'W', true},     // W overrides
      {"#L before #B12x", u'B', false},    // no end after the code
      {"plain", QChar(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleRunKind(c.text), c.kind) << c.text.toStdString();
    EXPECT_EQ(HasStyleRun(c.text), c.run) << c.text.toStdString();
  }
}

TEST(PrtOnStyleRuns, StrippingKeepsEveryColumn) {
  struct Case {
    QString text;
    QString stripped;
  };
  const Case cases[] = {
      {"A#B12B#LC", "A    B  C"},
      {"x#J10run#L", "x    run  "},
      {Q("합계#U10금액#L원"), Q("합계    금액  원")},
      {"#F12a#L-#F12b#L", "    a  -    b  "},
      {"ANPRT#F0 #L", "ANPRT#F0 #L"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripStyleRuns(c.text), c.stripped) << c.text.toStdString();
    EXPECT_EQ(StripStyleRuns(c.text).size(), c.text.size());
  }
}

TEST(PrtOnStyleRuns, SplitsLinesIntoPiecesForPaper) {
  const QList<StyledPiece> pieces = SplitStyleRuns(Q("A#B12굵게#LC#BOCocr#L"));
  ASSERT_EQ(pieces.size(), 4);
  EXPECT_EQ(pieces[0].text, "A");
  EXPECT_TRUE(pieces[0].kind.isNull());
  EXPECT_EQ(pieces[1].text, Q("굵게"));
  EXPECT_EQ(pieces[1].kind, u'B');
  EXPECT_EQ(pieces[1].pointSize, 12);
  EXPECT_EQ(pieces[2].text, "C");
  EXPECT_EQ(pieces[3].text, "ocr");
  EXPECT_EQ(pieces[3].kind, u'B');
  EXPECT_TRUE(pieces[3].ocr);
  EXPECT_EQ(pieces[3].pointSize, 12);

  const QList<StyledPiece> plain = SplitStyleRuns("no runs");
  ASSERT_EQ(plain.size(), 1);
  EXPECT_EQ(plain[0].text, "no runs");
}
