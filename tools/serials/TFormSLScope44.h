// " 범위설정" of the serial-number report: one ship day, one month or a
// period. The caller may set ScopeCaption (the group's caption, framed by a
// blank on each side). After a modal show ScopeKind is 0 (cancelled), 1 day,
// 2 month or 3 period, with FromText (and ToText for a period) as typed.
// Position under "SLScope44". User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class TFormSLScope44 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope44(QWidget* parent = nullptr);

  QString ScopeCaption;
  int ScopeKind = 0;
  QString FromText;
  QString ToText;

  void done(int result) override;

 protected:
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;
};
