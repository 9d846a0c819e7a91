// The spreadsheet export of the visit history and the all-visits list:
// the visit table as the window shows it (its order and query), written to
// an .xlsx with the visit export's columns, Korean text as text and the
// amounts as number cells.
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "customers/windows/VisitGridModel.h"
#include "library/sheet/XlsxReader.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"
#include "support/VisitWindowFixture.h"

namespace {

class VisitSheetExport : public VisitWindowFixture {
 protected:
  // Runs the export; when its window is up, saves to `path` without the
  // file dialog and closes the window.
  void Export(const QString& path) {
    bool saved = false;
    std::function<void()> whenShown;
    whenShown = [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TFormDBF2Excel*>(w);
        if (!form || !form->isVisible()) continue;
        form->OutputFile = path;
        form->saveToSheet();
        saved = true;
        form->reject();
        return;
      }
      QTimer::singleShot(10, whenShown);
    };
    QTimer::singleShot(0, whenShown);
    messages_.answerNext(false);  // do not open the file afterwards
    ExportVisitsToSheet(nullptr, ans_, QStringLiteral("VisitSheetExportTest"));
    ASSERT_TRUE(saved);
  }
  // The stored type attribute of a cell ("" for a number cell) and its
  // value, from the sheet's own XML.
  static QString CellXml(const QString& path, const QString& ref) {
    QProcess unzip;
    unzip.start(QStandardPaths::findExecutable(QStringLiteral("unzip")),
                {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(unzip.waitForFinished(10000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*>.*?</c>").arg(ref));
    return cell.match(xml).captured(0);
  }
  static bool IsNumberCell(const QString& xml) { return !xml.isEmpty() && !xml.contains(QStringLiteral(" t=")); }

  MessageCapture messages_;
  QTemporaryDir dir_;
};

TEST_F(VisitSheetExport, WritesTheShownVisitsWithTheirColumnsKoreanTextAndNumbers) {
  AddCustomer(QStringLiteral("        12"), QStringLiteral("다른손님"), {});
  AddVisit(kNo, 125000, false, QStringLiteral("2024.02.01"), QStringLiteral("누진다초점 렌즈"));
  AddVisit(QStringLiteral("        12"), 9000, true, QStringLiteral("2024.02.02"), QStringLiteral("안경닦이"));
  AddVisit(kNo, 30000, true, QStringLiteral("2024.02.03"), QStringLiteral("=SUM(A1)"));
  // The window shows the visits of customer 7 only.
  ASSERT_TRUE(ans_.setQuery(QStringLiteral("ANS01 = %1").arg(xQuote(kNo))).ok);

  const QString path = dir_.filePath(QStringLiteral("방문.xlsx"));
  Export(path);
  SheetRows rows;
  const SheetOutcome read = ReadXlsxFirstSheet(path, &rows, 90);
  ASSERT_TRUE(read.ok) << read.message.toStdString();

  // Caption row: the visit export's fields in order.
  const QList<ExportField> fields = VisitExportFields();
  ASSERT_EQ(rows.size(), 3);
  ASSERT_EQ(rows[0].size(), fields.size());
  for (int c = 0; c < fields.size(); ++c) EXPECT_EQ(rows[0][c], fields[c].caption) << c;
  EXPECT_EQ(rows[0][0], "고객번호");
  EXPECT_EQ(rows[0][5], "합계");
  EXPECT_EQ(rows[0][16], "SHP\"L");

  auto column = [&](const char* field) {
    for (int c = 0; c < fields.size(); ++c)
      if (fields[c].field == QLatin1String(field)) return c;
    ADD_FAILURE() << field;
    return 0;
  };
  // The two visits of customer 7, in the table's order, nothing of the other.
  EXPECT_EQ(rows[1][column("ANS01")].trimmed(), "7");
  EXPECT_EQ(rows[1][column("ANS02")], "2024.02.01");
  EXPECT_EQ(rows[1][column("ANS11")], "누진다초점 렌즈");
  EXPECT_EQ(rows[1][column("ANS12")], "125000");
  EXPECT_EQ(rows[1][column("ANS17")], "미납");
  EXPECT_EQ(rows[2][column("ANS11")], " =SUM(A1)") << "a formula-like text stays text";
  EXPECT_EQ(rows[2][column("ANS12")], "30000");
  EXPECT_EQ(rows[2][column("ANS17")], "완납");

  // Amounts are number cells, texts are not.
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) << "unzip is needed to look inside";
  const QString total = CellXml(path, QStringLiteral("F2"));
  EXPECT_TRUE(IsNumberCell(total)) << total.toStdString();
  EXPECT_TRUE(total.contains(QStringLiteral("<v>125000</v>"))) << total.toStdString();
  EXPECT_TRUE(IsNumberCell(CellXml(path, QStringLiteral("F3"))));
  const QString product = CellXml(path, QStringLiteral("E2"));
  EXPECT_FALSE(product.isEmpty());
  EXPECT_FALSE(IsNumberCell(product)) << product.toStdString();
  const QString caption = CellXml(path, QStringLiteral("F1"));
  EXPECT_FALSE(IsNumberCell(caption)) << caption.toStdString();
}

}  // namespace
