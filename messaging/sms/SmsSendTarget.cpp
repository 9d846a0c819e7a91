#include "messaging/sms/SmsSendTarget.h"

#include <map>

namespace {
std::map<SmsService, SmsSendTarget*>& targets() {
  static std::map<SmsService, SmsSendTarget*> t;
  return t;
}
std::map<SmsService, std::function<void()>>& makers() {
  static std::map<SmsService, std::function<void()>> m;
  return m;
}
}  // namespace

SmsSendTarget* xSmsSendTarget(SmsService service) {
  auto found = targets().find(service);
  if (found == targets().end()) {
    const auto maker = makers().find(service);
    if (maker == makers().end() || !maker->second) return nullptr;
    const std::function<void()> make = maker->second;
    make();
    found = targets().find(service);
  }
  return found == targets().end() ? nullptr : found->second;
}

void xOfferSmsSendTarget(SmsService service, std::function<void()> make) {
  if (make)
    makers()[service] = std::move(make);
  else
    makers().erase(service);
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
