#include "library/ui/WorkWindow.h"

#include <unordered_map>

namespace {

std::unordered_map<const void*, std::function<void()>>& Offers() {
  static std::unordered_map<const void*, std::function<void()>> offers;
  return offers;
}

}  // namespace

void xOfferWorkWindow(const void* variable, std::function<void()> make) { Offers()[variable] = std::move(make); }

void xForgetWorkWindowOffers() { Offers().clear(); }

void xMakeWorkWindow(const void* variable) {
  const auto found = Offers().find(variable);
  if (found == Offers().end() || !found->second) return;
  // A copy: making a window may offer or forget others.
  const std::function<void()> make = found->second;
  make();
}
