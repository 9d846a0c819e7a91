// The issue list printed by TSLPrt52 (TaxIssueLists.h).
#pragma once

#include "etax/tax/TaxIssueLists.h"
