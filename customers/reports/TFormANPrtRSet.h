// " 보고서 환경설정": the options asked before the customer register report
// (TFormANPrtRSet, ANPrtRSet.INI, template "ANPRT#R0") and before the
// unpaid-list report (TFormANPrtMSet, ANPrtMSet.INI, template "ANPRT#M0").
//
// The caller sets Section (its window key, the INI section) and
// DefaultTitle, shows the dialog modally and, on ModalResult::Ok, reads
// TemplateName, TitleOK, TitleText, NoScope and NoLine ("Y"/"N"). Showing
// reads the options of the section (ReportOptions); "인쇄작업[F12]" stores
// them and confirms, "인쇄취소[Esc]" cancels. The position is kept under
// "ANPrtRSet" or "ANPrtMSet". User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class ReportOptionsDialog : public ModalDialog {
  Q_OBJECT
 public:
  QString Section;
  QString DefaultTitle;

  QString TemplateName;
  QString TitleOK = QStringLiteral("N");
  QString TitleText;
  QString NoScope = QStringLiteral("N");
  QString NoLine = QStringLiteral("N");

 protected:
  // `settingsFile` the INI file, `templateName` the one template offered.
  ReportOptionsDialog(QWidget* parent, const QString& formKey, const QString& settingsFile,
                      const QString& templateName);
  void showEvent(QShowEvent* event) override;

 private:
  void confirm();

  QString settingsFile_;
  QString templateName_;
  QString storedForm_;
  QRadioButton* form_ = nullptr;
  QCheckBox* titleOk_ = nullptr;
  QLineEdit* title_ = nullptr;
  QCheckBox* noScope_ = nullptr;
  QCheckBox* noLine_ = nullptr;
};

class TFormANPrtRSet : public ReportOptionsDialog {
  Q_OBJECT
 public:
  explicit TFormANPrtRSet(QWidget* parent = nullptr);
};

class TFormANPrtMSet : public ReportOptionsDialog {
  Q_OBJECT
 public:
  explicit TFormANPrtMSet(QWidget* parent = nullptr);
};
