/*
 * Copies the customer found under a key into a mailing record, or hands back the not-found record
 * when the seek gives no live customer.
 */
#include "customers/logic/CustomerDMRecord.h"

void ReadCustomerDMRecord(Dataset& customers, const QString& key, aDMRecord& record) {
  bool found = false;
  if (!customers.isOpen() || !customers.seekExact(key, &found) || !found || customers.eof() || customers.deleted()) {
    record = aDMRecord::NotFound();
    return;
  }
  auto raw = [&](const char* field) { return customers.raw(QLatin1String(field)); };
  // Starting from a fresh record clears what an earlier customer left in fields not filled here.
  record = aDMRecord{};
  record.name = raw("SLM01");
  record.sex = raw("SLM03");
  record.phone1 = raw("SLM27");
  record.mobile = raw("SLM12");
  record.kind = raw("SLM04");
  record.homeZip = raw("SLM31");
  record.homeAddress1 = raw("SLM32");
  record.homeAddress2 = raw("SLM33");
  record.mailFlag = raw("SLM39");
  record.smsFlag = raw("SLM49");
}
