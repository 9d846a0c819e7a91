// The e-tax service client against the fake service on 127.0.0.1: the
// description read first and its port's path used, SOAPAction and UTF-8,
// the parameters in order, the invoice element by element, results and
// their failures (server down, HTTP 500, SOAP fault, malformed XML,
// missing settings).
#include <gtest/gtest.h>

#include "EtaxPeer.h"
#include "etax/tax/logic/BaroService.h"
#include "library/text/Cp949.h"

namespace {

using etax_test::EtaxPeer;

TEST(BaroService, ReadsTheDescriptionThenPostsTheOperationWithItsParametersInOrder) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  ASSERT_TRUE(peer.web.ok());
  // The description is served at /TI.asmx but names /v2/TI.asmx, so a client that posted back to
  // the address it read from would be noticed.
  peer.web.answer(QStringLiteral("/TI.asmx"), {200, etax_test::Wsdl("/v2/TI.asmx"), "utf-8", "text/xml"});
  peer.result("UpdateUserPWD", "1");
  baro::BaroService service;
  // The blank, the Hangul and the characters <&> must survive the XML escaping; the last check
  // reads the same text back out of the body.
  const baro::BaroAnswer a = service.UpdateUserPWD("1234567890", "shop", "새 비밀<&>");
  ASSERT_TRUE(a.ok) << a.message.toStdString();
  EXPECT_EQ(a.integer(), 1);
  // requests() lists the GET for the description too, so one operation makes two entries.
  const auto all = peer.web.requests();
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].method, "GET");
  EXPECT_EQ(all[0].target, "/TI.asmx?WSDL");
  EXPECT_EQ(all[1].target, "/v2/TI.asmx");
  // The action is the namespace with the operation name put directly behind it, so the configured
  // namespace has to bring its own final separator.
  EXPECT_EQ(EtaxPeer::Action(all[1]), etax_test::kNamespace + "UpdateUserPWD");
  EXPECT_TRUE(all[1].header("Content-Type").contains("charset=utf-8"));
  // CERTKEY is not an argument of the method: the client takes it from the settings and sends it
  // first.
  EXPECT_EQ(EtaxPeer::Children(all[1].body, "UpdateUserPWD"), QStringList({"CERTKEY", "CorpNum", "ID", "newPWD"}));
  EXPECT_EQ(EtaxPeer::Value(all[1].body, "CERTKEY"), etax_test::kCertKey);
  EXPECT_EQ(EtaxPeer::Value(all[1].body, "newPWD"), "새 비밀<&>");
}

TEST(BaroService, TheInvoiceTravelsInItsElementOrder) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  // A result of 0 still counts as ok. The flag says that an answer was read, and the number in it
  // is for the caller to judge.
  peer.result("RegistTaxInvoice", "0");
  baro::TaxInvoice invoice;
  invoice.Invoicer.MgtNum = "vn240315143005123";
  // One item line, 2 x 50000 = 100000 with 10000 tax. Apart from it only MgtNum is filled.
  invoice.Items = {baro::TradeLineItem{"20240315", "렌즈", "1.56", "2", "50000", "100000", "10000", ""}};
  baro::BaroService service;
  ASSERT_TRUE(service.RegistTaxInvoice("1234567890", invoice).ok);
  const auto calls = peer.calls();
  ASSERT_EQ(calls.size(), 1);
  const QByteArray body = calls[0].body;
  EXPECT_EQ(EtaxPeer::Children(body, "RegistTaxInvoice"), QStringList({"CERTKEY", "CorpNum", "Invoice"}));
  // Fields left unset still travel as elements, and their order is part of the contract, so a new
  // field must go in at its proper place and not simply at the end.
  EXPECT_EQ(EtaxPeer::Children(body, "Invoice"),
            QStringList({"InvoiceKey", "InvoicerParty", "InvoiceeParty", "InvoiceeASPEmail", "IssueDirection",
                         "TaxInvoiceType", "TaxType", "TaxCalcType", "PurposeType", "ModifyCode", "Kwon", "Ho",
                         "SerialNum", "Cash", "ChkBill", "Note", "Credit", "WriteDate", "AmountTotal", "TaxTotal",
                         "TotalAmount", "Remark1", "Remark2", "Remark3", "TaxInvoiceTradeLineItems"}));
  EXPECT_EQ(EtaxPeer::Children(body, "InvoicerParty"),
            QStringList({"ContactID", "CorpNum", "MgtNum", "CorpName", "TaxRegID", "CEOName", "Addr", "BizClass",
                         "BizType", "ContactName", "TEL", "HP", "Email"}));
  EXPECT_EQ(EtaxPeer::Children(body, "TaxInvoiceTradeLineItem"),
            QStringList({"PurchaseExpiry", "Name", "Information", "ChargeableUnit", "UnitPrice", "Amount", "Tax",
                         "Description"}));
  EXPECT_EQ(EtaxPeer::Value(body, "MgtNum"), "vn240315143005123");
  EXPECT_EQ(EtaxPeer::Value(body, "Information"), "1.56");
}

TEST(BaroService, ResultsAreReadAsTheServiceGivesThem) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  peer.result("GetBalanceCostAmount", "3000000000");  // above 32 bits: kept as its low 32 bits, signed
  peer.result("GetErrString", "유효하지 않은 연동인증키입니다.");
  // The blanks come back untouched; trimming is left to callers such as
  // EtaxMembership::CertificateText.
  peer.result("GetCertificateExpireDate", " -31100 ");
  // The state is an object with child elements, not a single value, so the whole response is
  // written out here.
  peer.web.answerSoap(etax_test::kNamespace + "GetTaxInvoiceState",
                      "<GetTaxInvoiceStateResponse xmlns=\"" + etax_test::kNamespace +
                          "\"><GetTaxInvoiceStateResult><MgtKey>k</MgtKey><BarobillState>3011</BarobillState>"
                          "</GetTaxInvoiceStateResult></GetTaxInvoiceStateResponse>");
  baro::BaroService service;
  // 3000000000 - 4294967296 = -1294967296.
  EXPECT_EQ(service.GetBalanceCostAmount("1").value, "-1294967296");
  EXPECT_EQ(service.ErrorText(-10002), "유효하지 않은 연동인증키입니다.");
  EXPECT_EQ(service.GetCertificateExpireDate("1").value, " -31100 ");
  const baro::StateAnswer s = service.GetTaxInvoiceState("1", "k");
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.barobillState, 3011);
  // No state object: found is false.
  peer.web.answerSoap(etax_test::kNamespace + "GetTaxInvoiceState",
                      "<GetTaxInvoiceStateResponse xmlns=\"" + etax_test::kNamespace + "\"/>");
  // found keeps "no such object" apart from a state number, so callers should test it before they
  // use barobillState.
  EXPECT_FALSE(service.GetTaxInvoiceState("1", "k").found);
  const auto calls = peer.calls();
  // Index 1 is the second operation called above, ErrorText; inserting a call before it shifts the
  // index.
  EXPECT_EQ(EtaxPeer::Children(calls[1].body, "GetErrString"), QStringList({"CERTKEY", "ErrCode"}));
}

TEST(BaroService, FailuresOfTheServiceAreAnswersNeverSilence) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  baro::BaroService service;
  // Each arrange replaces the answer for the same operation, and one client object goes through
  // all three cases in turn.
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"http 500", [&] { peer.web.answer("soap:" + etax_test::kNamespace + "DeleteTaxInvoice", {500, "oops"}); }},
      {"soap fault", [&] { peer.web.answerSoapFault(etax_test::kNamespace + "DeleteTaxInvoice", "soap:Server", "서버 오류"); }},
      {"malformed", [&] {
         peer.web.answer("soap:" + etax_test::kNamespace + "DeleteTaxInvoice",
                         {200, "<soap:Envelope><broken", "utf-8", "text/xml"});
       }},
  };
  for (const Case& c : cases) {
    c.arrange();
    const baro::BaroAnswer a = service.DeleteTaxInvoice("1", "k");
    EXPECT_FALSE(a.ok) << c.what;
    // A failure must also carry a text, since the message is what the user gets to see.
    EXPECT_FALSE(a.message.isEmpty()) << c.what;
  }
  // The server down.
  folder.program().write("LOG/SLSERVICE.INI", QStringLiteral("[ETAX]\nSOAPHOST=127.0.0.1\nSOAPPORT=%1\nNAMESPACE=%2\nCERTKEY=%3\n")
                                                  .arg(test_peers::ClosedPort())
                                                  .arg(etax_test::kNamespace, etax_test::kCertKey));
  // A new client is made after the settings are rewritten to a closed port, so the check does not
  // depend on when a client reads them.
  baro::BaroService down;
  EXPECT_FALSE(down.CheckCorpIsMember("1", "1").ok);
}

TEST(BaroService, MissingSettingsMakeNoCall) {
  TempDataFolder folder;
  EtaxPeer peer(folder, 1, false);
  // Only NAMESPACE is absent. Host, port and key lead to the running fake service, so any call
  // made in spite of the gap would be recorded there.
  folder.program().write("LOG/SLSERVICE.INI", QStringLiteral("[ETAX]\nSOAPHOST=127.0.0.1\nSOAPPORT=%1\nCERTKEY=%2\n")
                                                  .arg(peer.web.port())
                                                  .arg(etax_test::kCertKey));
  baro::BaroService service;
  const baro::BaroAnswer a = service.GetLoginURL("1", "id", "pw");
  EXPECT_FALSE(a.ok);
  EXPECT_TRUE(a.message.contains("NAMESPACE")) << a.message.toStdString();
  // Not even the description is fetched: the settings are checked before the first request.
  EXPECT_TRUE(peer.web.requests().isEmpty());
}

TEST(BaroService, ResultTextsAreCutToTheFieldWithoutSplittingACharacter) {
  // A Hangul syllable takes two bytes in CP949.
  const QString text = QString(16, QChar(0xAC00));  // 32 bytes
  EXPECT_EQ(baro::ResultField(text), QString(15, QChar(0xAC00)));
  // The limit is 30 bytes. After the one-byte "a", 14 syllables make 29; a fifteenth would make 31
  // and is dropped whole.
  EXPECT_EQ(Cp949::ByteLength(baro::ResultField("a" + text)), 29);
}

}  // namespace
