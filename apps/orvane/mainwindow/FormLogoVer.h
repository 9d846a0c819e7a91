// The About window " 제작자정보": the program's description, name and
// version (filled by the caller before showing), the maker, the support
// telephone and a link line that opens the maker's home page in the
// browser. The link turns red under the mouse and blue elsewhere.
//
// Esc or "    확인 [Esc]" closes it with modal result 1.
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

class TFormLogoVer : public QDialog {
  Q_OBJECT
 public:
  explicit TFormLogoVer(QWidget* parent = nullptr);

  QString DescText;
  QString ProgramText;
  QString VersionText;

  // The maker's home page the link opens.
  static QString HomePageAddress();

  // Opens the home page (the link's click).
  void OpenHomePage();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void setLinkColor(const QColor& color);

  QLabel* desc_;
  QLabel* program_;
  QLabel* version_;
  QLabel* link_;
};
