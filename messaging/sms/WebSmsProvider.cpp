#include "messaging/sms/WebSmsProvider.h"


bool WebSmsProvider::OpenGroup(const std::vector<SmsMessage>& messages,
                               const std::function<Payable(SmsKind kind)>& payable, int pictureFailedCode,
                               SmsKind* kind, QString* file, SmsGroupOutcome* out) {
  if (messages.empty()) return false;
  const SmsMessage& first = messages.front();
  *kind = xSmsKindOf(first);
  const Payable possible = payable(*kind);
  QString error;
  return xSmsGroupMayStart(*kind, static_cast<int>(messages.size()), possible.count, possible.text, pictureFailedCode,
                           [&] { return UploadPicture(first.picture, &error); }, file, out);
}
