// What a masked field holds with nothing typed in it.
//
// Pure functions, thread-safe.
#pragma once

#include <QString>

// What is left of a masked field with nothing typed in it ("   -   ",
// "    .  .  ", "  :  ": blanks and the mask's points, dashes, colons and
// slashes, at least one blank among them) gives an empty text, so that it is
// stored blank; any other text is returned unchanged ("-", "2024.  .  ").
QString xBlankIfOnlyMask(const QString& text);
