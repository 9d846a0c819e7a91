// The issue list printed by TSLPrt51 (TaxIssueLists.h).
#pragma once

#include "etax/tax/TaxIssueLists.h"
