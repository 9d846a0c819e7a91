// The supplier of the paper and official tax documents is the shop itself.
// Its settings start with sample texts ("업체명", "000-00-00000", "대표자명",
// "주소(행정구역)", ...) that must never be printed as the shop's data.
//
// Plain functions.
#pragma once

#include <QString>

#include "library/data/SharedRecords.h"

// True while the name or the registration number is still a sample (or
// blank): the prints then ask first (xSupplierSampleQuestion).
bool xSupplierUnset(const TSGSet& set);
// `set` with every supplier text that still holds its sample blanked.
TSGSet xWithoutSupplierSamples(const TSGSet& set);
// The question before such a print: yes opens the settings, no prints with
// the samples left blank.
QString xSupplierSampleQuestion();
