// Cash receipts on the receipt printer: the ESC/POS bytes read from the
// other end of a pseudo-terminal (COM, with the line speed checked) and from
// a file standing in for LPT1, compared byte for byte for a template with
// every marker and size code, Korean text and each identity form; the test
// page likewise; a port that cannot be opened says so; the A4 route's
// title line; the settings dialog's keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include "../../library/support/TempDataFolder.h"
#include "../../support/PtyPair.h"
#include "etax/cash/TFormSLECashPrint.h"
#include "etax/cash/TFormSLECashSet.h"
#include "etax/cash/logic/CashPrint.h"
#include "library/data/Openers.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrintTemplate.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }
QByteArray K(const char* s) { return Cp949::Encode(QString::fromUtf8(s)); }
// Takes the bytes as numbers so that a 0x00 inside a command is kept; a QByteArray made from a
// plain string literal would end there.
QByteArray B(std::initializer_list<int> v) {
  QByteArray out;
  for (int x : v) out.append(char(x));
  return out;
}

// ESC G 1 and ESC M '0', sent once before the first line of each printout.
const QByteArray kHead = B({0x1B, 0x47, 0x01, 0x1B, 0x4D, 0x30});
// Five line ends and then the cut GS V 1. It closes every printout, also one whose template has
// its own .CUT, so such a receipt carries two cut commands.
const QByteArray kTail = QByteArray("\r\n\r\n\r\n\r\n\r\n") + B({0x1D, 0x56, 0x01});

// A dashed phone number loses its middle group, a resident number everything after the dash, and a
// card number its third group. A business number keeps its first two and last four digits. Eleven
// digits without dashes are masked like a phone number, and an empty value stays empty.
TEST(CashPrintRules, IdentityFormsAreMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"010-9876-5432", "010-****-5432"},         {"800101-2345678", "800101-*******"},
      {"987-65-43210", "98*-**-*3210"},           {"9876-5432-1098-7654", "9876-5432-****-7654"},
      {"01098765432", "010****5432"},             {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(CashPrint::MaskIdentity(in), out) << in;
}

// Blanks around the number are ignored. 57600 is a usual line speed but not in the list, so it
// falls back to 9600 just as an empty setting does.
TEST(CashPrintRules, SpeedsOutsideTheListOpenAt9600) {
  const std::pair<const char*, int> cases[] = {{"115200", 115200}, {" 19200 ", 19200}, {"57600", 9600}, {"", 9600}};
  for (const auto& [in, speed] : cases) EXPECT_EQ(CashPrint::SpeedOf(in), speed) << in;
}

// Gives each test one stored receipt and a template with the markers. A test then picks the route
// with PortAt and Settings before it prints, and compares the bytes that arrive.
class CashPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok()) << pty_.error().toStdString();
    ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash_, false, false).ok);
    ASSERT_TRUE(cash_.appendBlank().ok);
    const std::pair<const char*, QString> texts[] = {
        {"SLEC18", "1000-00012"}, {"SLEC01", "2024.06.10"}, {"SLEC03", U8("개인")},
        {"SLEC04", "010-9876-5432"}, {"SLEC05", "123456789"}, {"SLEC15", U8("홍길동")}};
    for (const auto& [f, v] : texts) ASSERT_TRUE(cash_.setText(QLatin1String(f), v).ok);
    cash_.setInteger("SLEC06", 10000);
    cash_.setInteger("SLEC07", 1000);
    cash_.setInteger("SLEC09", 11000);
    ASSERT_TRUE(cash_.unlockRecord().ok && cash_.commit().ok);
    // The text after .EOF is there to show that nothing behind that marker is sent.
    WriteTemplate({".LOGO1", ".DESC1", ".LOGO2", ".DESC2", ".DESC3", ".R2C2합계 .EC09      ",
                   "이름 .EC15 .r1c2x.R2C1y.R1C1", "ID .EC04        ", ".BARCO", ".CUT", ".EOF", "not sent"});
  }
  // The template's first line names the form and is never printed; `lines`
  // are lines 1, 2, ...
  void WriteTemplate(const QStringList& lines) {
    QFile f(xPrintFormPath(QStringLiteral("SLPRT#56.TXT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The form line has a field marker of its own, so if it were ever printed it would show up in
    // the compared bytes.
    const QStringList all = QStringList{U8("SLPRT#56 현금영수증 .EC18 TITLE")} + lines;
    f.write(Cp949::Encode(all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
  // With `on` as "Y" the receipts go to the port named here; with "N" PrintReceipts takes the A4
  // route, while TestPrint still uses the port.
  void Settings(const QString& port, const QString& baud, const QString& on = QStringLiteral("Y"),
                const QString& name = QStringLiteral("SRP350")) {
    folder_.program().write("LOG/SLTYPE.INI", QStringLiteral("[ECASH]\r\nPR1ON=%1\r\nP1Port=%2\r\nP1Baud=%3\r\nP1Name=%4\r\n")
                                                  .arg(on, port, baud, name)
                                                  .toUtf8());
  }
  // Ties a port name to a path, so that COM3 can open the pseudo-terminal and LPT1 an ordinary
  // file.
  void PortAt(const QString& name, const QString& path) {
    folder_.program().write("LOG/SLPORT.INI", QStringLiteral("[PORTS]\r\n%1=%2\r\n").arg(name, path).toUtf8());
  }
  // The name goes as stored, filling its 30 bytes and growing the line; the
  // identity number is trimmed before it is masked, so it takes the blanks
  // after its placeholder.
  QByteArray Body(bool lpt) const {
    // The five picture markers become FS p with numbers 1 to 5 in template order. Size markers
    // become GS ! with the column part in the high half of the byte: .R2C2 gives 0x12, .r1c2 0x10,
    // .R2C1 0x02 and .R1C1 0x00. The amount is right-aligned in the marker's 5 characters plus its
    // 6 blanks, so "11,000" gets 5 blanks in front. The name is 6 bytes in CP949, padded with 24
    // to reach 30, and the template's own blank after it makes 25.
    QByteArray b = kHead + B({0x1C, 0x70, 1, 0}) + B({0x1C, 0x70, 2, 0}) + B({0x1C, 0x70, 3, 0}) +
                   B({0x1C, 0x70, 4, 0}) + B({0x1C, 0x70, 5, 0}) + B({0x1D, 0x21, 0x12}) + K("합계      11,000") +
                   "\r\n" + K("이름 홍길동") + QByteArray(25, ' ') + B({0x1D, 0x21, 0x10}) + "x" + B({0x1D, 0x21, 0x02}) +
                   "y" + B({0x1D, 0x21, 0x00}) + "\r\n" + "ID 010-****-5432" + "\r\n";
    // On LPT the marker becomes GS h with height 60 and GS k type 71, Codabar. The receipt number
    // 1000-00012 loses its dash and gets A as start and stop, which makes 9 + 2 = 11 characters,
    // the length byte sent before them. On COM the marker line goes out as text.
    if (lpt)
      b += B({0x1D, 0x68, 60}) + B({0x1D, 0x6B, 71, 11}) + "A100000012A";
    else
      b += ".BARCO\r\n";
    // .CUT becomes GS V 0x42 0 with no line end after it.
    return b + B({0x1D, 0x56, 0x42, 0x00}) + kTail;
  }

  // Declared first and so destroyed last: the table and the terminal are gone before the folder
  // object is.
  TempDataFolder folder_;
  PtyPair pty_;
  Dataset cash_;
  MessageCapture messages_;
};

TEST_F(CashPrinter, TheComRouteSendsTheTemplateAtTheSpeedSet) {
  PortAt("COM3", pty_.slavePath());
  for (const char* model : {"SRP350", "STP131"}) {
    Settings("COM3", "19200", "Y", QLatin1String(model));
    TFormSLECashPrint print;
    int speed = 0;
    // The speed is read from the terminal inside this callback, while the port is open, because
    // PrintReceipts may be done with the port when it returns.
    print.OnPortOpened = [&] { speed = pty_.line().baudRate; };
    EXPECT_TRUE(print.PrintReceipts(&cash_, false, true));
    const QByteArray expected = Body(false);
    // Compared as spaced hex, so that a mismatch can be read byte by byte.
    EXPECT_EQ(pty_.Receive(int(expected.size())).toHex(' ').toStdString(), expected.toHex(' ').toStdString()) << model;
    EXPECT_EQ(speed, 19200);
    EXPECT_TRUE(messages_.texts().isEmpty());
  }
  Settings("COM3", "57600");
  TFormSLECashPrint print;
  int speed = 0;
  print.OnPortOpened = [&] { speed = pty_.line().baudRate; };
  print.PrintReceipts(&cash_, false, true);
  pty_.Receive(0);
  EXPECT_EQ(speed, 9600);
}

TEST_F(CashPrinter, TheLptRouteWritesEveryPieceWithAWellFormedBarcode) {
  const QString file = folder_.program().file("lp0");
  QFile(file).open(QIODevice::WriteOnly);
  PortAt("LPT1", file);
  Settings("LPT1", "9600");
  TFormSLECashPrint print;
  EXPECT_TRUE(print.PrintReceipts(&cash_, false, true));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toHex(' ').toStdString(), Body(true).toHex(' ').toStdString());
}

TEST_F(CashPrinter, LinesOneToNinetyNineAreTheReceipt) {
  QStringList lines;
  for (int i = 1; i <= 100; ++i) lines << (i == 1 || i >= 98 ? QStringLiteral("L%1").arg(i) : QString());
  WriteTemplate(lines);
  const QString file = folder_.program().file("lp0");
  QFile(file).open(QIODevice::WriteOnly);
  PortAt("LPT1", file);
  Settings("LPT1", "9600");
  TFormSLECashPrint print;
  EXPECT_TRUE(print.PrintReceipts(&cash_, false, true));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray expected = kHead + "L1\r\n" + QByteArray("\r\n").repeated(96) + "L98\r\nL99\r\n" + kTail;
  EXPECT_EQ(f.readAll().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST_F(CashPrinter, TheTestPageGoesToTheReceiptPortEvenWithThePrinterOff) {
  PortAt("COM2", pty_.slavePath());
  Settings("COM2", "9600", "N");
  TFormSLECashPrint print;
  EXPECT_TRUE(print.TestPrint());
  // Each sample is a size command, its text and two line ends. The seven line ends after the last
  // one are those two and the five of kTail.
  const QByteArray expected = kHead + B({0x1D, 0x21, 0x12}) + K("세로2배+가로2배확대") + "\r\n\r\n" +
                              B({0x1D, 0x21, 0x02}) + K("세로2배확대") + "\r\n\r\n" + B({0x1D, 0x21, 0x10}) +
                              K("가로2배확대") + "\r\n\r\n" + B({0x1D, 0x21, 0x00}) + K("정상크기") +
                              QByteArray("\r\n").repeated(7) + B({0x1D, 0x56, 0x01});
  EXPECT_EQ(pty_.Receive(int(expected.size())).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST_F(CashPrinter, APortThatCannotBeOpenedSaysSoAndPrintsNothing) {
  PortAt("COM4", folder_.program().file("no-such-device"));
  Settings("COM4", "9600");
  TFormSLECashPrint print;
  EXPECT_FALSE(print.PrintReceipts(&cash_, false, true));
  EXPECT_EQ(messages_.texts(), QStringList{U8("프린터가 연결되지 않습니다")});
  // The captured messages add up and the next check compares the whole list, so the COM message
  // has to go first.
  messages_.clear();
  PortAt("LPT1", folder_.program().file("no-such-folder/lp0"));
  Settings("LPT1", "9600");
  EXPECT_FALSE(print.TestPrint());
  EXPECT_EQ(messages_.texts(), QStringList{U8("LPT1 프린터가 연결되지 않습니다")});
}

// The added receipt has the use "사업" where the first has "개인", so the same title marker must give
// "지출증빙" for one and "소득공제" for the other. It has no amount, which prints as a right-aligned 0.
TEST_F(CashPrinter, OnA4EveryReceiptPrintsItsTitleByUseAndNoPrinterCommand) {
  ASSERT_TRUE(cash_.appendBlank().ok);
  cash_.setText("SLEC18", "1000-00013");
  cash_.setText("SLEC03", U8("사업"));
  ASSERT_TRUE(cash_.unlockRecord().ok && cash_.commit().ok);
  WriteTemplate({".LOGO1", ".현금영수증", ".R2C1합계 .EC09      ", "번호 .EC18", ".CUT", ".EOF", "not printed"});
  Settings("COM1", "9600", "N");
  PdfPrinterCatalog pdf;
  PrinterCatalog::SetCurrentForTesting(&pdf);
  // The answer is queued before printing, since the page setup dialog asks for it in the middle of
  // PrintReceipts.
  TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonTextFile"), folder_.program().file("a4.txt"), {}});
  PrintRecording recording;
  cash_.first();
  TFormSLECashPrint print;
  EXPECT_TRUE(print.PrintReceipts(&cash_, false, true));
  // The catalog is a local object behind a static pointer, so the pointer must be cleared before
  // the test ends. The check above is an EXPECT and not an ASSERT, so a failure cannot skip this
  // line.
  PrinterCatalog::SetCurrentForTesting(nullptr);
  QStringList texts;
  // Only empty texts are left out. A .LOGO1 or .CUT printed as text would stay in the list and
  // fail the comparison.
  for (const auto& t : recording.texts())
    if (!t.text.isEmpty()) texts << t.text;
  EXPECT_EQ(texts, (QStringList{U8("#F20 현금영수증(소득공제)#L"), U8("합계      11,000"), "번호 1000-00012",
                                U8("#F20 현금영수증(지출증빙)#L"), U8("합계           0"), "번호 1000-00013"}));
}

// Saving must write back even a value that printing does not use as it stands: 57600 opens the
// port at 9600, yet the file has to keep 57600.
TEST_F(CashPrinter, EveryStoredValueSurvivesOpeningAndSavingTheSettings) {
  const std::pair<const char*, const char*> cases[][4] = {
      {{"CFORM", "1"}, {"P1Name", "HS-P01"}, {"P1Port", "COM30"}, {"P1Baud", "115200"}},
      {{"CFORM", "2"}, {"P1Name", "TM-T88"}, {"P1Port", "COM31"}, {"P1Baud", "57600"}},
      {{"CFORM", "1"}, {"P1Name", "사용안함"}, {"P1Port", "LPT1"}, {"P1Baud", "1200"}}};
  for (const auto& keys : cases) {
    QString ini = QStringLiteral("[ECASH]\nPR1ON=Y\n");
    for (const auto& [k, v] : keys) ini += QStringLiteral("%1=%2\n").arg(QLatin1String(k), QString::fromUtf8(v));
    folder_.program().write("LOG/SLTYPE.INI", ini);
    TFormSLECashSet set;
    set.show();
    set.SaveSettings();
    // Read from the file again after the save. The default "?" tells a key that is missing from
    // one that is stored empty.
    const IniFile saved(xLocalSettingsFile(QStringLiteral("SLTYPE.INI")));
    for (const auto& [k, v] : keys)
      EXPECT_EQ(saved.readString("ECASH", QLatin1String(k), "?"), QString::fromUtf8(v)) << k << " " << v;
    EXPECT_EQ(saved.readString("ECASH", "PR1ON", "?"), "Y");
  }
}

// The issuer's boxes open empty with their hints; a hint an earlier version
// stored reads as nothing, and a box left empty saves nothing, never its
// hint. The item text "품목" is a value of its own and stays.
TEST_F(CashPrinter, TheIssuerBoxesOpenEmptyWithTheirHints) {
  folder_.program().write("LOG/SLTYPE.INI", U8("[ECASH]\nFRCOMP=업체명\nFRNO=000-00-00000\nFRUP=안경소매\n"));
  TFormSLECashSet set;
  set.show();
  const std::pair<const char*, const char*> boxes[] = {
      {"FRNO", "000-00-00000"}, {"FRCOMP", "업체명"}, {"FRNAME", "대표자명"}, {"FRADDR1", "주소(행정구역)"},
      {"FRADDR2", "주소(상세주소)"}, {"FRJONG", "종목"}, {"FRTEL1", "전화번호1"}, {"FRTEL2", "전화번호2"}};
  for (const auto& [key, hint] : boxes) {
    SCOPED_TRACE(key);
    EXPECT_EQ(set.Edit(QLatin1String(key))->placeholderText(), U8(hint));
    EXPECT_TRUE(set.Edit(QLatin1String(key))->showsHint());
  }
  EXPECT_EQ(set.Edit("FRUP")->text(), U8("안경소매"));
  // CPUM is not in the file written above, so this text is what the dialog fills in by itself.
  EXPECT_EQ(set.Edit("CPUM")->text(), U8("품목"));
  set.SaveSettings();
  const IniFile saved(xLocalSettingsFile(QStringLiteral("SLTYPE.INI")));
  for (const auto& [key, hint] : boxes)
    EXPECT_NE(saved.readString("ECASH", QLatin1String(key), "?").trimmed(), U8(hint)) << key;
  // FRCOMP held its own hint in the file. The empty result, and not "?", shows that the key was
  // written back with nothing in it.
  EXPECT_EQ(saved.readString("ECASH", "FRCOMP", "?"), "");
}

TEST_F(CashPrinter, TheSettingsDialogStoresItsKeys) {
  TFormSLECashSet set;
  set.show();
  // Nothing was stored before, so these two checks fix the defaults: port COM1 and the receipt
  // printer off.
  EXPECT_EQ(set.Combo("P1Port")->currentText(), "COM1");
  EXPECT_FALSE(set.ReceiptPrinter()->isChecked());
  set.ReceiptPrinter()->setChecked(true);
  set.Combo("P1Port")->setCurrentText("LPT1");
  set.Combo("P1Baud")->setCurrentText("38400");
  set.Edit("FRNO")->setText("987-65-43210");
  set.SaveSettings();
  const CashPrint::TECashSet s = CashPrint::ReadECashSet();
  EXPECT_TRUE(s.PR1On);
  EXPECT_EQ(s.P1Port, "LPT1");
  EXPECT_EQ(s.P1Baud, "38400");
  // The form was not touched in the dialog, so this is its default after one save.
  EXPECT_EQ(s.CForm, "1");
}

}  // namespace
