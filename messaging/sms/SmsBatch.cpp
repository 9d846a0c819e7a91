#include "messaging/sms/SmsBatch.h"

#include "library/data/Dataset.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"

qint64 xSmsWalkSize(Dataset& table) {
  if (table.hasQuery() && table.queryCount() != 0) return table.queryCount();
  return table.recordCount();
}

QString xSmsMobileText(const QString& value) { return xPhoneFormat(xDigitsOnly(value)); }

void SmsDuplicateMarker::Mark(SmsRecipients& block, int index) {
  SmsRecipient& r = block.Items[static_cast<size_t>(index)];
  if (!seen_.insert(r.Phone).second) {
    r.Mark = QLatin1Char('*');
    ++block.DupeCount;
  }
}

SmsBatchResult xBuildSmsBatch(Dataset& table, const SmsBatchFields& fields,
                              const std::function<bool(qint64 ordinal)>& step) {
  SmsBatchResult result;
  SmsRecipients& block = result.Recipients;
  if (!table.isOpen()) return result;
  const auto read = [&](const QString& field) {
    return fields.ReadField ? fields.ReadField(table, field) : table.raw(field);
  };
  SmsDuplicateMarker duplicates;
  qint64 ordinal = 0;
  for (table.first(); !table.eof(); table.next()) {
    ++ordinal;
    if (step && !step(ordinal)) {
      result.Cancelled = true;
      break;
    }
    const QString first = read(fields.PhoneField);
    QString phone;
    if (!fields.SecondPhoneField.isEmpty() && first.trimmed().size() < 10)
      phone = xSmsMobileText(read(fields.SecondPhoneField));
    else
      phone = xSmsMobileText(first);
    if (phone.size() < 10 || !phone.startsWith(QStringLiteral("01"))) continue;
    if (!fields.ConsentField.isEmpty() && read(fields.ConsentField).trimmed() == QStringLiteral("0")) continue;
    if (block.Count >= fields.Capacity) {
      result.Overflow = true;
      break;
    }
    SmsRecipient r;
    if (!fields.KeyField.isEmpty()) r.Key = xSmsItemText(read(fields.KeyField));
    r.Phone = phone;
    r.Name = xSmsItemText(read(fields.NameField));
    block.Items.push_back(std::move(r));
    ++block.Count;
    duplicates.Mark(block, block.Count - 1);
  }
  return result;
}
