// The address dialog and the lookup object over small address tables: the
// dialog is driven as a user would (keys on the shown dialog).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../support/AddressTables.h"
#include "../support/ZipDialog.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "tools/address/TFormZipSeek.h"
#include "tools/address/TxZipCode.h"
#include "../../support/Utf8.h"

namespace {


// Both tables hold 135-080 with different addresses, so a test can tell from the words and from
// Kind which table answered. 135-800 is the one code here that begins with 135-8, and the 463-010
// line is long enough to be cut when it is chosen.
class ZipLookupGui : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeAddressTable(home, "ZIPCODE.DBF",
                     {RoadRow("135-080", "서울특별시", "강남구", "", "논현로", "", "", "02", "강남구 논현로"),
                      RoadRow("135-800", "서울특별시", "강남구", "", "테헤란로", "역삼동", "한빛빌딩", "02",
                              "강남구 테헤란로 (역삼동,한빛빌딩)")});
    MakeAddressTable(home, "POSTCODE.DBF",
                     {LotRow("463-010", "경기", "성남시 분당구", "정자동한솔마을주공아파트1", "", "031",
                             "경기 성남시 분당구 정자동한솔마을주공아파트1"),
                      LotRow("135-080", "서울", "강남구", "역삼동", "", "02", "서울 강남구 역삼동")});
  }

  // Constructed before SetUp runs, so the folder exists when the tables are written into it.
  TempProgramFolder home;
  MessageCapture messages;
};

TEST_F(ZipLookupGui, AnAddressSearchedAndChosenWithEnterFillsTheResult) {
  // The handler is handed over before the seek, because the seek itself shows the dialog and
  // returns once the handler has closed it. Handed over afterwards, it would have no dialog to act
  // on.
  OnZipDialog([](TFormZipSeek& d) {
    EXPECT_EQ(d.windowTitle(), u(" 주소찾기"));
    EXPECT_TRUE(d.ShowsRoad());
    ASSERT_EQ(d.FoundRows(), 1);  // searched at once with the first line
    EXPECT_EQ(d.Grid()->item(0, 2)->text().trimmed(), u("강남구 테헤란로 (역삼동,한빛빌딩)"));
    EXPECT_EQ(d.Grid()->item(0, 0)->text(), QStringLiteral("   1"));
    QTest::keyClick(d.Grid(), Qt::Key_Return);
  });
  TxZipCode zip;
  ASSERT_TRUE(zip.SeekByAddress(u("테헤란로"), u("152"), true));
  // Kind 1 marks a road-name result, 0 a parcel result.
  EXPECT_EQ(zip.Kind, 1);
  EXPECT_EQ(zip.ZipCode, QStringLiteral("135-800"));
  // The filled name fields are joined with a blank after each, the last included, and the empty
  // one is skipped. The bracket becomes the second line, and the 152 passed in does not appear
  // there; a lookup by code keeps the caller's detail instead.
  EXPECT_EQ(zip.Address1, u("서울특별시 강남구 테헤란로 "));
  EXPECT_EQ(zip.Address2, u("  (역삼동,한빛빌딩)"));
  EXPECT_EQ(zip.DDD, QStringLiteral("02 "));
}

TEST_F(ZipLookupGui, ChoosingWithoutAFoundRowIsRefusedAndCancelLeavesTheFieldsAlone) {
  OnZipDialog([](TFormZipSeek& d) {
    EXPECT_FALSE(d.ShowsRoad());
    EXPECT_EQ(d.FoundRows(), 0);
    // F12 chooses the current row. Without one the dialog has to stay open, both before a search
    // and after a search that found nothing.
    QTest::keyClick(&d, Qt::Key_F12);  // nothing searched yet
    EXPECT_TRUE(d.isVisible());
    // F5 refuses blank text with a message, while Enter on an empty text in the road dialog lists
    // the whole table.
    QTest::keyClick(&d, Qt::Key_F5);  // blank text
    EXPECT_EQ(d.Message(), u("공백으로는 검색이 안됩니다"));
    TxEdit* text = d.findChild<TxEdit*>("xEditData");
    text->setText(u("없는동네"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(d.FoundRows(), 0);
    QTest::keyClick(&d, Qt::Key_F12);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  TxZipCode zip;
  // A code that is in neither table, so any write by the cancelled seek would show.
  zip.ZipCode = QStringLiteral("999-999");
  EXPECT_FALSE(zip.SeekByAddress(QString(), u("상세"), false));
  EXPECT_EQ(zip.ZipCode, QStringLiteral("999-999"));
  EXPECT_TRUE(zip.Address1.isEmpty());
}

TEST_F(ZipLookupGui, AParcelChoiceSplitsALongLineIntoTheDetail) {
  OnZipDialog([](TFormZipSeek& d) {
    ASSERT_EQ(d.FoundRows(), 1);
    QTest::keyClick(&d, Qt::Key_F12);
  });
  TxZipCode zip;
  ASSERT_TRUE(zip.SeekByAddress(u("정자동한솔"), u("101동"), false));
  EXPECT_EQ(zip.Kind, 0);
  // The joined line is 45 bytes in Cp949, over the limit of 40. Byte 40 is the first half of 파, so
  // the cut falls back to 39 bytes and 파트1 moves in front of the detail 101동.
  EXPECT_EQ(zip.Address1, u("경기 성남시 분당구 정자동한솔마을주공아"));
  EXPECT_EQ(zip.Address2, u("파트1 101동"));
  EXPECT_EQ(zip.DDD, QStringLiteral("031"));
}

TEST_F(ZipLookupGui, AWholePostCodeNeedsNoDialogAndKeepsTheDetail) {
  TxZipCode zip;
  // No dialog handler is set in this test: a complete code is resolved straight from the table,
  // and the detail passed in comes back unchanged as Address2.
  ASSERT_TRUE(zip.SeekByZip(QStringLiteral("135-080"), QString(), true, u("12, 3층")));
  EXPECT_EQ(zip.Kind, 1);
  EXPECT_EQ(zip.Address1, u("서울특별시 강남구 논현로 "));
  EXPECT_EQ(zip.Address2, u("12, 3층"));
  EXPECT_EQ(zip.DDD, QStringLiteral("02 "));
  // The same object and code again, now on the parcel table: Kind and the address lines of the
  // first answer are replaced.
  ASSERT_TRUE(zip.SeekByZip(QStringLiteral("135-080"), QString(), false, u("1-2")));
  EXPECT_EQ(zip.Kind, 0);
  EXPECT_EQ(zip.Address1, u("서울 강남구 역삼동 "));
  TxZipCode none;
  // Seven characters count as a whole code even without the dash. The text is compared exactly,
  // matches no record and gives false instead of opening the dialog.
  EXPECT_FALSE(none.SeekByZip(QStringLiteral("1350800"), QString(), true, QString()));  // seven digits
  EXPECT_FALSE(none.SeekByZip(QStringLiteral("999-999"), QString(), true, QString()));
  EXPECT_TRUE(none.ZipCode.isEmpty());
  EXPECT_EQ(messages.count(), 0);  // not found is no message
}

TEST_F(ZipLookupGui, APartOfAPostCodeOpensTheDialogOnItAndTheDetailStays) {
  OnZipDialog([](TFormZipSeek& d) {
    EXPECT_EQ(d.findChild<TxEdit*>("xEditData")->text(), QStringLiteral("135-8"));
    // The list runs from the first code beginning with 135-8 to the end of the order. 135-800 is
    // the last code, hence one row.
    ASSERT_EQ(d.FoundRows(), 1);
    // visualRect answers in viewport coordinates, so the mouse events go to the viewport and not
    // to the grid itself.
    const QPoint cell = d.Grid()->visualRect(d.Grid()->model()->index(0, 1)).center();
    QTest::mouseClick(d.Grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(d.Grid()->viewport(), Qt::LeftButton, {}, cell);
  });
  TxZipCode zip;
  ASSERT_TRUE(zip.SeekByZip(QStringLiteral("135-8"), QString(), true, u("152")));
  EXPECT_EQ(zip.ZipCode, QStringLiteral("135-800"));
  EXPECT_EQ(zip.Address2, u("152"));  // the caller's detail, not the bracket
}

TEST_F(ZipLookupGui, PickRecordGivesTheRecordNumberOfTheChosenRow) {
  OnZipDialog([](TFormZipSeek& d) {
    EXPECT_TRUE(d.ShowsRoad());
    TxEdit* text = d.findChild<TxEdit*>("xEditData");
    EXPECT_TRUE(text->text().isEmpty());
    QTest::keyClick(text, Qt::Key_Return);  // Enter on an empty text lists every code
    ASSERT_EQ(d.FoundRows(), 2);
    // Column 3 carries the record number that PickRecord returns. The rows were stored in code
    // order, so the second row is record 2.
    EXPECT_EQ(d.Grid()->item(1, 3)->text(), QStringLiteral("2"));
    d.Grid()->setCurrentCell(1, 1);
    QTest::keyClick(&d, Qt::Key_F12);
  });
  TxZipCode zip;
  EXPECT_EQ(zip.PickRecord(true), 2);
  OnZipDialog([](TFormZipSeek& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  // Record numbers start at 1, which leaves 0 free to mean that nothing was chosen.
  EXPECT_EQ(zip.PickRecord(false), 0);
}

TEST(ZipLookupMissing, WithoutRoadDataTheSeeksSaySoAndChangeNothing) {
  TempProgramFolder home;
  MakeAddressTable(home, "POSTCODE.DBF", {});  // a fresh installation: both tables empty
  MakeAddressTable(home, "ZIPCODE.DBF", {});
  MessageCapture messages;
  TxZipCode zip;
  zip.ZipCode = QStringLiteral("135-080");
  EXPECT_FALSE(zip.SeekByAddress(u("서울"), QString(), true));
  // A whole code does not get past the check either, so the two seeks leave two messages.
  EXPECT_FALSE(zip.SeekByZip(QStringLiteral("135-080"), QString(), true, QString()));
  EXPECT_EQ(zip.ZipCode, QStringLiteral("135-080"));
  EXPECT_EQ(messages.texts(), QStringList(2, u("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다")));
}

// On the empty tables of a fresh installation the parcel lookup says that
// the address data must be put in and where, instead of an empty list; the
// dialog itself (opened empty by the editors' search) says it too.
TEST(ZipLookupMissing, EmptyTablesSayHowToPutTheAddressDataIn) {
  TempProgramFolder home;
  MakeAddressTable(home, "POSTCODE.DBF", {});
  MakeAddressTable(home, "ZIPCODE.DBF", {});
  MessageCapture messages;
  TxZipCode zip;
  zip.ZipCode = QStringLiteral("135-080");
  EXPECT_FALSE(zip.SeekByAddress(u("역삼동"), QString(), false));
  EXPECT_FALSE(zip.SeekByZip(QStringLiteral("135-080"), QString(), false, QString()));
  EXPECT_EQ(zip.ZipCode, QStringLiteral("135-080"));
  ASSERT_EQ(messages.texts().size(), 2);
  for (const QString& text : messages.texts())
    EXPECT_TRUE(text.contains(u("1. 전국우편번호관리(PostCode)")) && text.contains(QStringLiteral("POSTCODE.DBF")))
        << text.toStdString();

  struct Case {
    bool road;
    // Text the message must contain; it differs between the two tables.
    const char* how;
  };
  for (const Case& c : {Case{false, "1. 전국우편번호관리(PostCode)"}, Case{true, "1. 우정사업본부 TXT파일불러오기"}}) {
    SCOPED_TRACE(c.road ? "road-name table" : "parcel table");
    TFormZipSeek dialog;
    // RoadName is set before show(), because the message is read right after it, with no key or
    // search in between.
    dialog.RoadName = c.road;
    dialog.show();
    EXPECT_TRUE(dialog.Message().contains(u(c.how))) << dialog.Message().toStdString();
    dialog.hide();
  }
}

// The counterpart of the test above: once the tables hold records, the same opening gives the
// plain search prompt for both of them.
TEST_F(ZipLookupGui, TablesWithAddressesKeepTheUsualPrompt) {
  for (const bool road : {false, true}) {
    TFormZipSeek dialog;
    dialog.RoadName = road;
    dialog.show();
    EXPECT_EQ(dialog.Message(), u("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"));
    dialog.hide();
  }
}

}  // namespace
