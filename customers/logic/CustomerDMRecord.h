// The customer as one person for anniversary rows, labels and mailings:
// the reader the anniversary list and the anniversary window take together
// with OpenCustomerTable and the key field "SLM05".
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/data/SharedRecords.h"

// Seeks `key` (exactly, on the dataset's current order, which the caller
// sets to SLM05) and fills `record` from the live customer found: name
// SLM01, sex SLM03, telephone 1 SLM27, mobile SLM12, class SLM04, home post
// code and lines SLM31-SLM33, mail flag SLM39, SMS flag SLM49, each as
// stored (blank-padded to its field); the work address, company,
// department, position and telephone 2 stay empty. A key no live customer
// holds gives aDMRecord::NotFound() (empty texts, both flags "0"). Never
// fails.
void ReadCustomerDMRecord(Dataset& customers, const QString& key, aDMRecord& record);
