// Every register keyed by a company's number (NumberOwner, see
// library/renumber/NumberSides.h), in this order:
//   SLLST.DBF    ledger              SLLST01 = the number + "C"
//   SLCOM.DBF    other details       SLCOM01 = the number + "C"
//   SLCMEM.DBF   employees           SLCMEM06 = the number
//   SLMODEL.DBF  serial products     SLMODEL07 = the number
//   SLREL.DBF    related persons     SLREL01 = the number + "C"
//   SLDOC.DBF    documents           SLDOC01 = "C" + the number, one
//                                    record, with the files it names
//   ASDOC.DBF    registration data   ASDOC01 = the number, ASDOC35 "C"
//   SLCIDT.DBF   calls (the log)     CIDSERI = the number, CIDMODE "C"
//   SLCID.DBF    calls (the archive) CIDSERI = the number, CIDMODE "C"
//   SLECASH.DBF  cash receipts       SLEC14 = the number, SLEC16 "C"
//   SLTAX.DBF    electronic tax docs SLTAX03 = the number, SLTAX22 "C"
// and the files IMAGE/MC<no>.OLE (picture) and MEMO/SLC-<no>.TXT (memo
// pad), <no> the number trimmed. The calls, receipts and tax documents are
// the shop's own records that refer to the company: they follow a new
// number, and when the company goes for good only the reference goes.
//
// User-interface thread only.
#pragma once

#include "library/renumber/NumberSides.h"

namespace Companies {

const NumberOwner& Registers();

}  // namespace Companies
