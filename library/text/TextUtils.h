// The text and number utilities in one include: filling (TextFill.h), tests
// and conversions (TextConvert.h), masks and codes (TextMask.h), Korean
// specifics (KoreanText.h) and double-byte safe wrapping (TextWrap.h).
#pragma once

#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/text/TextWrap.h"
