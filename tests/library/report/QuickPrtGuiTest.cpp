// The one-band form printed as one landscape page, and the one message of a
// print that cannot be made.
#include "library/report/windows/TFormSLQuickPrt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/ui/Message.h"

namespace {

TEST(TFormSLQuickPrt, PrintsThePictureOnALandscapePage) {
  QTemporaryDir dir;
  TFormSLQuickPrt form;
  form.QuickRep1 = QImage(400, 200, QImage::Format_RGB32);
  form.QuickRep1.fill(Qt::yellow);
  form.OutputFile = dir.filePath("big.pdf");
  MessageCapture messages;
  EXPECT_TRUE(form.PrintLandscape());
  EXPECT_EQ(messages.count(), 0);
  QFile pdf(form.OutputFile);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // One page, wider than high.
  const qsizetype box = bytes.indexOf("/MediaBox [0 0 ");
  ASSERT_GE(box, 0);
  const QList<QByteArray> numbers = bytes.mid(box + 15, 40).split(' ');
  ASSERT_GE(numbers.size(), 2);
  EXPECT_GT(numbers[0].toDouble(), numbers[1].left(numbers[1].indexOf(']')).toDouble());
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

TEST(TFormSLQuickPrt, AFailedPrintOnlyShowsTheMessage) {
  TFormSLQuickPrt empty;  // nothing to print
  empty.OutputFile = QStringLiteral("/nonexistent-folder/x.pdf");
  MessageCapture messages;
  EXPECT_FALSE(empty.PrintLandscape());
  TFormSLQuickPrt unwritable;
  unwritable.QuickRep1 = QImage(10, 10, QImage::Format_RGB32);
  unwritable.OutputFile = QStringLiteral("/nonexistent-folder/x.pdf");
  EXPECT_FALSE(unwritable.PrintLandscape());
  EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Quick Report에서 프린터를 필요로 합니다")));
}

}  // namespace
