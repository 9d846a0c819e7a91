// The user's captions of the visit and prescription fields (ANTYPE.INI, see
// customers/logic/VisitCaptions.h) as the spreadsheet column titles of the
// visit reports.
//
// Triples 2..count are looked at (the first, the running number, keeps its
// caption); the walk stops at the first triple whose placeholder is blank.
// A triple whose placeholder is "." followed by one of the caption fields
// (".ANS04", ".ANS23", ...) takes that field's caption; the others keep
// theirs. User-interface thread only.
#pragma once

#include "customers/logic/VisitCaptions.h"
#include "library/report/PrintTemplate.h"

// Reads the captions afresh and applies them.
void SetVisitReportCaptions(PrintTriples& triples, int count);
// Applies captions read before (a report reads them once per run).
void SetVisitReportCaptions(PrintTriples& triples, int count, const THeader2ANS& captions);
