// A month imported from a spreadsheet through the import window: every
// entry ends with the balance its place in the day order gives it,
// whatever the sheet's balance column held.
#include <QTemporaryDir>
#include <QTimer>

#include "CoinShop.h"
#include "library/sheet/XlsxWriter.h"
#include "library/sheet/windows/TFormExcel2DBF.h"
#include "library/ui/Message.h"
#include "tools/coin/TSLCoinImport.h"

namespace {

class CoinImportGui : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), month_, {2024, 3}).ok); }

  // Runs the import of `rows` (after the heading row) in `mode` as the user
  // does: the window opens the sheet, F12 imports it, the window closes.
  void Import(const QString& mode, const SheetRows& rows) {
    const QString sheet = dir_.filePath(QStringLiteral("coin.xlsx"));
    SheetRows all{{U8("일자"), U8("적요"), U8("비고"), U8("지출"), U8("수입"), U8("잔액"), U8("부가세"),
                   U8("기타사항"), U8("메 모 장")}};
    all += rows;
    ASSERT_TRUE(WriteXlsx(sheet, all).ok);
    TSLCoinImport importer;
    importer.Table = &month_;
    importer.OnPrepare = [&](TFormExcel2DBF& form) {
      form.chooseFile = [sheet] { return sheet; };
      form.chooseMode = [mode] { return mode; };
      // After the sheet the window opens once shown.
      QTimer::singleShot(0, &form, [&form] {
        QTimer::singleShot(0, &form, [&form] { form.importRows(); });  // closes the window
      });
    };
    MessageCapture messages;
    messages.answerNext(true);  // "init" asks before emptying the month
    importer.Run(nullptr);
  }

  QTemporaryDir dir_;
  TempDataFolder data_;
  Dataset month_;
};

TEST_F(CoinImportGui, ImportedEntriesGetTheBalancesOfTheirPlaces) {
  struct Case {
    const char* mode;
    QStringList balances;
  } cases[] = {
      // The entry of day 10 is overwritten (10,000 spent), days 2 and 20 added.
      {"over", {"02 Sheet 5000", "05 Kept 105000", "10 Rent 95000", "20 Sheet 94000"}},
      {"skip", {"02 Sheet 5000", "05 Kept 105000", "10 Rent 55000", "20 Sheet 54000"}},
      {"init", {"02 Sheet 5000", "10 Rent -5000", "20 Sheet -6000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    DatasetImportTable emptier(month_);
    ASSERT_TRUE(emptier.emptyExclusive().ok);
    AddEntries(month_, {{"05", "Kept", 100000, 0}, {"10", "Rent", 0, 50000}});
    Import(QLatin1String(c.mode), {{"2", "Sheet", "", "0", "5000", "777", "", "", ""},
                                   {"10", "Rent", "", "10000", "0", "0", "", "", ""},
                                   {"20", "Sheet", "", "1000", "0", "", "", "", ""}});
    EXPECT_EQ(Balances(month_).join(" | ").toStdString(), c.balances.join(" | ").toStdString());
  }
}

}  // namespace
