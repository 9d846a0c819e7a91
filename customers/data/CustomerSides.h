// Every register keyed by a customer's number (NumberOwner, see
// library/renumber/NumberSides.h), in this order:
//   ANS.DBF      visits              ANS01 = the number
//   SLMS.DBF     anniversaries       SLMS01 = "M" + the number (SLMS00 too,
//                                    where it held the number)
//   SLFAM.DBF    family members      SLFAM01 = "M" + the number
//   SLREL.DBF    related persons     SLREL01 = the number
//   SLDOC.DBF    documents           SLDOC01 = "M" + the number, one record,
//                                    with the files it names
//   SLCIDT.DBF   calls (the log)     CIDSERI = the number, CIDMODE "P"
//   SLCID.DBF    calls (the archive) CIDSERI = the number, CIDMODE "P"
//   SLECASH.DBF  cash receipts       SLEC14 = the number, SLEC16 "P"
//   SLFRONT.DBF  consultation log    SLFRONT10 = the number
//   SLTAX.DBF    electronic tax docs SLTAX03 = the number, SLTAX22 "P"
// and the files MEMO/ANM-<no>.TXT (memo pad) and IMAGE/MP<no>.OLE
// (picture), <no> the number trimmed. The calls, receipts, consultations
// and tax documents are the shop's own records that refer to the customer:
// they follow a new number, and when the customer goes for good only the
// reference goes.
//
// User-interface thread only.
#pragma once

#include "library/renumber/NumberSides.h"

namespace Customers {

const NumberOwner& Registers();

}  // namespace Customers
