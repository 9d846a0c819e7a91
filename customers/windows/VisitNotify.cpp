#include "customers/windows/VisitNotify.h"

#include "customers/windows/TFormANGuest.h"

namespace VisitNotify {

namespace {
Listener& Current() {
  static Listener listener;
  return listener;
}
}  // namespace

void SetListener(Listener listener) { Current() = std::move(listener); }

void TotalsChanged(const QString& customerNo) {
  if (Current())
    Current()(customerNo);
  else if (FormANGuest)
    FormANGuest->RefreshCustomer();
}

}  // namespace VisitNotify
