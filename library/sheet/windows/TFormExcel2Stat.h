// The dialog " 엑셀자료저장": how an import treats records that exist.
// Choice is "stop" until "선택[F12]" sets "skip", "over" or "init".
// User-interface thread only.
#pragma once

#include <QDialog>

class QRadioButton;

class TFormExcel2Stat : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExcel2Stat(QWidget* parent = nullptr);

  QString Choice = QStringLiteral("stop");

  // "선택[F12]": takes the selected radio button and closes.
  void choose();

 protected:
  void done(int result) override;

 private:
  QRadioButton* skip_ = nullptr;
  QRadioButton* over_ = nullptr;
  QRadioButton* init_ = nullptr;
};
