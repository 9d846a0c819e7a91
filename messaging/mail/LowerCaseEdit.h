// A line edit that turns Latin capitals into small letters as they are
// typed (Korean and other text stays). User-interface thread only.
#pragma once

#include <QLineEdit>

class LowerCaseEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit LowerCaseEdit(QWidget* parent = nullptr);
};
