#include "messaging/sms/SmsSendTarget.h"

#include <map>

namespace {
std::map<SmsService, SmsSendTarget*>& targets() {
  static std::map<SmsService, SmsSendTarget*> t;
  return t;
}
}  // namespace

SmsSendTarget* xSmsSendTarget(SmsService service) {
  const auto found = targets().find(service);
  return found == targets().end() ? nullptr : found->second;
}

void xRegisterSmsSendTarget(SmsService service, SmsSendTarget* target) { targets()[service] = target; }

void xForgetSmsSendTarget(SmsSendTarget* target) {
  for (auto it = targets().begin(); it != targets().end();) {
    if (it->second == target)
      it = targets().erase(it);
    else
      ++it;
  }
}
