/*
 * Checks how a number is laid into a picture, where # shows a digit only when needed and 0 forces
 * one.
 */
#include "library/text/NumberPicture.h"

#include <gtest/gtest.h>

TEST(NumberPicture, LaysValuesIntoThePicture) {
  struct Case {
    double value;
    const char* picture;
    const char* shown;
  };
  // Rounding comes before the layout: 999.996 becomes 1,000 and -0.001 becomes an empty text
  // without a sign. Digits beyond the picture are kept, not cut.
  const Case cases[] = {
      {12345, "###,###,##0", "12,345"},   {0, "###,###,##0", "0"},         {0, "###,###", ""},
      {1234567, "###,###", "1,234,567"},  {667, "###,###", "667"},         {18.5, "###,###.##", "18.5"},
      {18, "###,###.##", "18"},           {18.456, "###,###.##", "18.46"}, {0.5, "###,###.##", ".5"},
      {18.5, "###,###.#0", "18.50"},      {18, "###,###.#0", "18.00"},     {-1234.5, "#,##0.0", "-1,234.5"},
      {999.996, "###,###.##", "1,000"},   {45, "##,###,###", "45"},        {-0.001, "###,###", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xNumberPicture(c.value, c.picture), c.shown) << c.value << " " << c.picture;
}
