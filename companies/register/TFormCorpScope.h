// " 다중선택 조건 ( ...이면서 ...인 )": the multi-condition selection of the
// company register (다중선택[F11]). Seven conditions, each a check box with
// one or two edits; every condition, ticked or not, is remembered in
// SLSCOPE.INI whichever way the dialog closes, and the ticked ones make
// Expression (the logic is CorpScope, companies/register/logic/CorpScope.h).
//
// The caller creates the dialog, shows it modally and reads Expression
// only when it closed with modal result 1 ("확인[F12]"). Enter in the empty
// class edit offers the class pick list. Entering the first number edit
// trims both number limits; leaving either right-aligns both to 10.
// Position kept under "SLCorpScope". User-interface thread only.
#pragma once

#include "companies/register/logic/CorpScope.h"
#include "library/ui/ScopeDialog.h"

class TFormCorpScope : public ScopeDialog {
  Q_OBJECT
 public:
  explicit TFormCorpScope(QWidget* parent = nullptr);

  // The expression built when the dialog closed.
  QString Expression;

  // The conditions as the controls show them now.
  CorpScope::Conditions Typed() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
};
