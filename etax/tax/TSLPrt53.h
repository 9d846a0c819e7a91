// The issue list printed by TSLPrt53 (TaxIssueLists.h).
#pragma once

#include "etax/tax/TaxIssueLists.h"
