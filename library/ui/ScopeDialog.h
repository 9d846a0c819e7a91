// " 다중선택 조건 ( ...이면서 ...인 )": the multiple-selection dialog of a
// register. One row per condition: a check box (not a tab stop) and one
// edit, or two with "부터" and "까지" for a range; help lines under the
// grid, then "확인[F12]" and "취소[Esc]". The register's dialog describes
// its rows, loads and stores its conditions and builds its expression when
// it closes; this class holds the controls and the edits' shared keys:
// entering the first number edit trims both number limits, leaving either
// right-aligns both to 10, and Enter in the empty class edit offers the
// class pick list (SLM04). The dialog opens with the first number edit
// focused. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class TxEdit;

class ScopeDialog : public ModalDialog {
  Q_OBJECT
 public:
  struct Row {
    QString caption;
    QString field;   // object names "CheckBox", "xEditF" and "xEditT" + field
    QString format;  // TextFormat; empty for a plain edit
    int maxLength;   // plain edits; above 12 the edit is drawn wide
    bool range;
  };

 protected:
  // The number row's index is `number`, the class row's `klass`.
  ScopeDialog(QWidget* parent, const QString& objectName, const std::vector<Row>& rows, const QStringList& help,
              int wideWidth, int number, int klass);

  // Copies between the controls and a register's conditions (arrays
  // ticked, from and to, indexed by row).
  template <class Conditions>
  Conditions TypedAs() const {
    Conditions c;
    for (size_t i = 0; i < ticks_.size(); ++i) {
      c.ticked[i] = TickedAt(i);
      c.from[i] = FromAt(i);
      if (to_[i]) c.to[i] = ToAt(i);
    }
    return c;
  }
  template <class Conditions>
  void Show(const Conditions& c) {
    for (size_t i = 0; i < ticks_.size(); ++i) ShowAt(i, c.ticked[i], c.from[i], c.to[i]);
  }

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Trims both number limits, as on entering the first.
  void TrimNumbers();

  std::vector<QCheckBox*> ticks_;
  std::vector<TxEdit*> from_;
  std::vector<TxEdit*> to_;  // null for a single-value row
  int number_;
  int class_;

 private:
  bool TickedAt(size_t i) const;
  QString FromAt(size_t i) const;
  QString ToAt(size_t i) const;
  void ShowAt(size_t i, bool ticked, const QString& from, const QString& to);
};
