// The common progress window behind an automatic renumbering
// (TLibProcChange::MakeProgress). User-interface thread only.
#pragma once

#include "library/renumber/TLibProcChange.h"
#include "shell/dialogs/ProgressWindows.h"

class RenumberProgressWindow : public RenumberProgress {
 public:
  void Start(const QString& title, int position, int maximum) override {
    window_.SetTitle(title);
    window_.SetMax(maximum);
    window_.SetCount(position);
  }
  void Step() override { window_.StepIt(); }
  bool Cancelled() const override { return window_.Cancelled; }
  void Hide() override { window_.hide(); }

 private:
  TFormProgressTerm window_;
};
