#include "messaging/labels/LabelRun.h"

#include "library/data/Dataset.h"

namespace labels {

LabelRun::LabelRun(Dataset& table, const LabelFields& fields, const PaperData& paper)
    : table_(table), fields_(fields), paper_(paper), sheet_(paper.rows, paper.columns) {}

QString LabelRun::Flag() const { return fields_.flag.isEmpty() ? QString() : table_.text(fields_.flag); }

PostData LabelRun::Build(int set) const {
  return BuildLabel(fields_, [this](const QString& field) { return table_.text(field); }, paper_, set);
}

void LabelRun::PrintCurrent() {
  labels_ = 0;
  sheet_.clear();
  if (table_.eof() || Flag() == QStringLiteral("0")) return;
  const QString flag = Flag();
  int next = 1;
  while (sheet_.advance()) {
    int set = 1;
    if (fields_.twoSets()) {
      if (flag == QStringLiteral("2")) {
        set = 2;
      } else if (flag == QStringLiteral("3")) {
        set = next;
        next = next == 1 ? 2 : 1;
      }
    }
    sheet_.place(Build(set));
    ++labels_;
  }
  if (sheet_.anyFilled() && PrintSheet) PrintSheet(sheet_, false);
}

void LabelRun::PrintFromCurrent() {
  labels_ = 0;
  sheet_.clear();
  bool secondPending = false;  // flag "3": the first set is placed, the second is next
  while (!table_.eof()) {
    const QString flag = Flag();
    if (flag < QStringLiteral("1")) {
      table_.next();
      continue;
    }
    if (Cancelled && Cancelled()) break;
    if (!sheet_.advance()) {
      if (PrintSheet && !PrintSheet(sheet_, true)) return;
      sheet_.clear();
      sheet_.advance();
    }
    int set = 1;
    bool move = true;
    if (fields_.twoSets()) {
      if (flag == QStringLiteral("2")) {
        set = 2;
      } else if (flag == QStringLiteral("3")) {
        set = secondPending ? 2 : 1;
        secondPending = !secondPending;
        move = !secondPending;
      }
    }
    sheet_.place(Build(set));
    ++labels_;
    if (move) table_.next();
  }
  if (sheet_.anyFilled() && PrintSheet) PrintSheet(sheet_, false);
}

}  // namespace labels
