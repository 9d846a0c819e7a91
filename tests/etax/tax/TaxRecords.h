// Tax documents written straight into the tables, as another program of
// the installation would leave them, for the print tests.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "library/data/Dataset.h"

namespace taxtest {

// One stored item line.
struct StoredLine {
  QChar at;  // line character
  QString date;  // "YYYY.MM.DD"
  QString item, spec;
  qint64 price = 0, quantity = 0, supply = 0, vat = 0;
  bool included = false;
  QString unit = QStringLiteral("EA");
};

// Appends a document header: number, date 2026.12.01, buyer "한빛상사" of
// "123-45-67890", purpose `purpose`; `more` may set further fields while
// the new record is locked.
template <typename More>
void PutHeader(Dataset& tax, const QString& number, const QString& purpose, More more) {
  ASSERT_TRUE(tax.appendBlank().ok);
  tax.setText("SLTAX01", number);
  tax.setText("SLTAX02", "2026.12.01");
  tax.setText("SLTAX04", "123-45-67890");
  tax.setText("SLTAX05", QString::fromUtf8("한빛상사"));
  tax.setText("SLTAX06", QString::fromUtf8("김대표"));
  tax.setText("SLTAX21", purpose);
  more(tax);
  ASSERT_TRUE(tax.unlockRecord().ok && tax.commit().ok);
}

inline void PutLine(Dataset& lines, const QString& number, const StoredLine& l) {
  ASSERT_TRUE(lines.appendBlank().ok);
  lines.setText("SLTAXB01", number);
  lines.setText("SLTAXB02", QString(l.at));
  lines.setText("SLTAXB03", l.date);
  lines.setText("SLTAXB04", l.item);
  lines.setText("SLTAXB05", l.spec);
  lines.setInteger("SLTAXB06", l.price);
  lines.setInteger("SLTAXB07", l.quantity);
  lines.setInteger("SLTAXB08", l.supply);
  lines.setText("SLTAXB09", l.included ? "Y" : "N");
  lines.setInteger("SLTAXB10", l.vat);
  lines.setText("SLTAXB11", l.unit);
  ASSERT_TRUE(lines.unlockRecord().ok && lines.commit().ok);
}

}  // namespace taxtest

#include <QComboBox>
#include <QPrinter>

#include "etax/tax/TFormSLPrt3SQuick.h"
#include "library/report/windows/FormPrtPageSetUp.h"

namespace taxtest {

// The next print dialog is answered by pressing `button` with the range
// `range` chosen ("현재위치", "처음부터"; a pinned range stays); `file`
// stands for the text file chosen.
inline void AnswerPrintDialog(const QString& button, const QString& range, const QString& file = QString()) {
  TFormPrtPageSetUp::QueueAnswerForTesting({button, file, [range](TFormPrtPageSetUp& dialog) {
                                              auto* box = dialog.findChild<QComboBox*>("ComboBoxRange");
                                              if (box && box->isEnabled()) box->setCurrentText(range);
                                            }});
}

// The official form's next preview draws its pages into the PDF file `pdf`
// instead (TFormSLPrt3SQuick::SetPreviewRunnerForTesting({}) ends it).
inline void PreviewOfficialFormToPdf(const QString& pdf) {
  TFormSLPrt3SQuick::SetPreviewRunnerForTesting([pdf](QPrinter& printer, const std::function<void(QPrinter*)>& draw) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    draw(&printer);
  });
}

}  // namespace taxtest
