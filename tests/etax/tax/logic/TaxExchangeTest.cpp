// The exchange of tax documents with the fake e-tax service: the document
// as the service gets it, registration with its key search, the result
// written once, a failed attachment, a stopped send, the update, the state
// check, the link cancel, the statement upload and the member settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "EtaxPeer.h"
#include "etax/tax/logic/EtaxMembers.h"
#include "etax/tax/logic/TaxExchange.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"
#include "../../../support/PcGroup.h"

namespace {

using etax_test::EtaxPeer;

// Sends tax documents through TaxExchange to a fake service on this machine and checks both sides:
// the requests that arrived, and the state, key and result left in the document table. The fixture
// fixes the clock, stores a member and keeps the tables open. AddDocument writes a document,
// SendPending sends what is pending through a table of its own, and Field reads the outcome
// through another. The service is found through a settings file in the program folder, so that
// file must be written before a send. The closing tests cover the storage of the password and two
// PCs sending at once.
struct Line {
  const char* item;
  const char* spec;
  qint64 unit, quantity, amount, vat;
  bool vatIncluded;
};

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys and result dates are made from the clock. With this time a key begins with
    // "vn240315143005" and a result carries 2024.03.15, so both can be compared as fixed text.
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5, 123)), 1);
    EtaxMembers::Values m = EtaxMembers::Load(folder_.data());
    m.no = "123-45-67890";
    m.id = "shop";
    m.pw = "secret";
    m.comp = "밝은안경";
    ASSERT_TRUE(EtaxMembers::Save(folder_.data(), m, true));
    ASSERT_TRUE(OpenSLTAXTable(folder_.data(), sltax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(folder_.data(), sltaxb_, false, false).ok);
  }
  // The fixed time is shared by the whole test program and would otherwise carry over into later
  // tests.
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // The choice of file decides whether a send attaches the statement after registering: with "N"
  // the calls end with the registration, with "Y" an AttachFileByFTP follows.
  void Options(const char* file) {
    EtaxMembers::Values o;
    o.file = file;
    o.etc1 = "Y";
    o.etc2 = "N";
    ASSERT_TRUE(EtaxMembers::SaveOptions(folder_.data(), o));
  }
  // A document with its lines; returns its record number.
  quint32 AddDocument(const QString& number, const QString& state, const QList<Line>& lines, qint64 supply = 0,
                      qint64 vat = 0, const QString& key = QString()) {
    EXPECT_TRUE(sltax_.appendBlank().ok);
    // Taken while the table still stands on the new record. Tests use this number to find the
    // document again after the table has moved.
    const quint32 recno = sltax_.recNo();
    sltax_.setText("SLTAX01", number);
    sltax_.setText("SLTAX02", "2024.03.15");
    sltax_.setText("SLTAX04", "111-22-33333");
    sltax_.setText("SLTAX05", "  대한유통 ");
    sltax_.setText("SLTAX19", " 3월분 ");
    sltax_.setText("SLTAX21", "영수");
    sltax_.setText("SLTAX23", "외상");
    sltax_.setText("SLTAX28", key);
    sltax_.setText("SLTAX29", state);
    // The sums come from the caller and are not formed from the lines, so a document without lines
    // can still carry amounts.
    sltax_.setInteger("SLTAX13", supply);
    sltax_.setInteger("SLTAX14", vat);
    EXPECT_TRUE(sltax_.unlockRecord().ok && sltax_.commit().ok);
    int k = 0;
    for (const Line& l : lines) {
      ++k;
      EXPECT_TRUE(sltaxb_.appendBlank().ok);
      sltaxb_.setText("SLTAXB01", number);
      // Gives the characters 1 to 9. A tenth line would get ':' and not the 'A' that line keys
      // use, so a document here may have nine lines at most.
      sltaxb_.setText("SLTAXB02", QString(QChar(u'0' + k)));
      sltaxb_.setText("SLTAXB04", QString::fromUtf8(l.item));
      sltaxb_.setText("SLTAXB05", QString::fromUtf8(l.spec));
      sltaxb_.setInteger("SLTAXB06", l.unit);
      sltaxb_.setInteger("SLTAXB07", l.quantity);
      sltaxb_.setInteger("SLTAXB08", l.amount);
      sltaxb_.setInteger("SLTAXB10", l.vat);
      sltaxb_.setText("SLTAXB09", l.vatIncluded ? "Y" : "N");
      EXPECT_TRUE(sltaxb_.unlockRecord().ok && sltaxb_.commit().ok);
    }
    return recno;
  }
  QString Field(quint32 recno, const char* field) {
    // Opened afresh so that the value comes from the table as the exchange left it, and sltax_
    // keeps its position.
    Dataset t;
    EXPECT_TRUE(OpenSLTAXTable(folder_.data(), t, false, false).ok);
    EXPECT_TRUE(t.go(recno).ok);
    return t.text(QLatin1String(field)).trimmed();
  }
  TaxExchange::SendSummary SendPending() {
    // The query narrows the table it is set on, so it is set on a separate one; sltax_ must still
    // reach documents that are no longer pending.
    Dataset t;
    EXPECT_TRUE(OpenSLTAXTable(folder_.data(), t, false, false).ok);
    EXPECT_TRUE(t.setQuery(TaxExchange::SendListFilter(QString(), 0, QString(), 0)).ok);
    TaxExchange::Exchange exchange(folder_.data(), set_);
    return exchange.SendAll(t, sltaxb_);
  }
  TTaxBaro Read(quint32 recno) {
    EXPECT_TRUE(sltax_.go(recno).ok);
    // The lines are looked up by document number, so the line table needs its number order before
    // the document is read.
    sltaxb_.setOrder(QStringLiteral("SLTAXB01"));
    return TaxExchange::ReadDocument(sltax_, sltaxb_, set_);
  }

  TempDataFolder folder_;
  Dataset sltax_, sltaxb_;
  // Passed to ReadDocument and to the exchange, so a test changes its options here before it calls
  // Read or SendPending.
  TSGSet set_;
};

TEST_F(ExchangeTest, TheDocumentReachesTheServiceAsItsOptionsSay) {
  // The second line includes its VAT: 11000 less 1000 leaves 10000. That makes the header's 60000
  // = 50000 + 10000 and 6000 = 5000 + 1000.
  const quint32 doc = AddDocument("0000000001", "연동예정",
                                  {{"안경테", "", 50000, 1, 50000, 5000, false},
                                   {"렌즈", "1.56", 3667, 3, 11000, 1000, true},
                                   {"케이스", "", 0, 0, 0, 0, false}},
                                  60000, 6000);
  struct Case {
    const char* orgDan;
    const char* newDan;
    qint64 unit;  // of the VAT-included line
  } cases[] = {{"N", "N", 3667}, {"Y", "N", 3333}, {"N", "Y", 3666}};
  // 3667 is the stored unit price left alone. 3333 matches the net 10000 over the quantity of 3,
  // and 3666 the full 11000 over 3, both with the fraction dropped. The supply must be the same in
  // all three cases, so the options touch the unit price and not the amounts.
  for (const Case& c : cases) {
    set_.orgDan = c.orgDan;
    set_.newDan = c.newDan;
    const TTaxBaro d = Read(doc);
    EXPECT_EQ(d.LineCount, 3);
    // The arrays of the document count from one, so this is the second line. The items of the
    // invoice further down count from zero.
    EXPECT_EQ(d.Supply[2], 10000);
    EXPECT_EQ(d.UnitPrice[2], c.unit) << c.orgDan << c.newDan;
    EXPECT_EQ(d.SupplySum, 60000);
  }
  // The loop left its last options behind; the summary is read with the defaults again.
  set_ = TSGSet();
  const TTaxBaro d = Read(doc);
  // The entry after the twenty lines is the summary: the first item's name with the number of the
  // others, two here, and the supply sum as its unit price.
  EXPECT_EQ(d.Item[21], "안경테 외2건");
  EXPECT_EQ(d.UnitPrice[21], 60000);

  EtaxMembers::Values member = EtaxMembers::Load(folder_.data());
  member.etc1 = "Y";
  set_.detOk = "N";
  baro::TaxInvoice v = TaxExchange::BuildInvoice(d, member, set_, "vnKEY", false);
  // With detOk "N" the three lines go out as the one summary item. The document is on credit, so
  // 60000 + 6000 stands under Credit and Cash stays empty. Names and numbers must arrive without
  // the blanks and hyphens they are stored with.
  ASSERT_EQ(v.Items.size(), 1);
  EXPECT_EQ(v.Items[0].Name, "안경테 외2건");
  EXPECT_EQ(v.Items[0].UnitPrice, "60000");
  EXPECT_EQ(v.Credit, "66000");
  EXPECT_TRUE(v.Cash.isEmpty());
  EXPECT_EQ(v.Remark1, "3월분");
  EXPECT_EQ(v.PurposeType, 1);
  EXPECT_EQ(v.Invoicer.CorpNum, "1234567890");
  EXPECT_EQ(v.Invoicer.MgtNum, "vnKEY");
  EXPECT_EQ(v.Invoicee.CorpNum, "1112233333");
  EXPECT_EQ(v.Invoicee.CorpName, "대한유통");
  EXPECT_EQ(v.WriteDate, "20240315");
  // An update leaves out the counts of a summary item.
  v = TaxExchange::BuildInvoice(d, member, set_, "vnKEY", true);
  EXPECT_TRUE(v.Items[0].ChargeableUnit.isEmpty());
  EXPECT_TRUE(v.Items[0].UnitPrice.isEmpty());
  EXPECT_EQ(v.Items[0].Amount, "60000");
  // In detail with the standard joined to the item.
  set_.detOk = "Y";
  set_.danOk = "Y";
  v = TaxExchange::BuildInvoice(d, member, set_, "vnKEY", false);
  ASSERT_EQ(v.Items.size(), 3);
  // The comma appears only where there is a standard to join: the first line has none and keeps
  // its bare name. The joined standard is then left out of Information, so it is not sent twice.
  EXPECT_EQ(v.Items[1].Name, "렌즈,1.56");
  EXPECT_TRUE(v.Items[1].Information.isEmpty());
  EXPECT_EQ(v.Items[0].Name, "안경테");
}

TEST_F(ExchangeTest, ARegisteredDocumentKeepsItsKeyAndIsNeverRegisteredAgain) {
  EtaxPeer peer(folder_);
  Options("N");
  const quint32 doc = AddDocument("0000000001", "연동예정", {{"안경테", "", 50000, 1, 50000, 5000, false}}, 50000, 5000);
  // The answers are used up in turn: two keys are reported as taken and the third as free. With
  // the registration that makes four calls.
  peer.results("CheckMgtNumIsExists", {"1", "1", "2"});
  // Zero counts as accepted too; the refusals in these tests are negative numbers.
  peer.result("RegistTaxInvoice", "0");
  const TaxExchange::SendSummary s = SendPending();
  EXPECT_EQ(s.sent, 1);
  EXPECT_EQ(s.failed, 0);
  EXPECT_EQ(Field(doc, "SLTAX29"), "연동완료");
  const QString key = Field(doc, "SLTAX28");
  EXPECT_TRUE(key.startsWith("vn240315143005")) << key.toStdString();
  // Two letters, twelve digits of date and time and three more characters. The last three leave
  // room for another key within the same second, which is what a taken key calls for.
  EXPECT_EQ(key.size(), 17);
  EXPECT_EQ(Field(doc, "SLTAX27"), "2024.03.15");
  const auto calls = peer.calls();
  ASSERT_EQ(calls.size(), 4);
  EXPECT_EQ(EtaxPeer::Value(calls[2].body, "MgtKey"), key);  // the key the service called free
  EXPECT_EQ(EtaxPeer::Value(calls[3].body, "MgtNum"), key);
  // Sending again finds nothing pending.
  EXPECT_EQ(SendPending().sent, 0);
  // The count has not moved, so the second send did not even ask about the finished document.
  EXPECT_EQ(peer.calls().size(), 4);
}

TEST_F(ExchangeTest, RefusalsAreStoredAsTheServiceWordsThem) {
  EtaxPeer peer(folder_);
  Options("N");
  const quint32 doc = AddDocument("0000000002", "연동예정", {}, 1000, 100);
  peer.results("CheckMgtNumIsExists", {"1"});  // never free
  EXPECT_EQ(SendPending().failed, 1);
  EXPECT_EQ(Field(doc, "SLTAX27"), "연동번호오류(1)");
  EXPECT_EQ(Field(doc, "SLTAX29"), "연동예정");
  // The single answer in the list is repeated, so no key is ever free. The search gives up after
  // 100 questions, and since the calls number exactly 100, no registration was tried.
  EXPECT_EQ(peer.calls().size(), 100);

  peer.results("CheckMgtNumIsExists", {"2"});
  // A negative result is a refusal. Its wording is fetched with GetErrString, and that text is
  // stored, not the number.
  peer.result("RegistTaxInvoice", "-11010");
  peer.result("GetErrString", "공급받는자 사업자번호가 올바르지 않습니다. 확인 후 다시 시도하십시오.");
  EXPECT_EQ(SendPending().failed, 1);
  EXPECT_EQ(Field(doc, "SLTAX27"), baro::ResultField("공급받는자 사업자번호가 올바르지 않습니다. 확인 후 다시 시도하십시오."));
  // The limit is counted in CP949 bytes, where a Hangul syllable takes two, so thirty bytes hold
  // fifteen syllables. The sentence is longer and has to be shortened to fit.
  EXPECT_LE(Cp949::ByteLength(Field(doc, "SLTAX27")), 30);
  EXPECT_EQ(Field(doc, "SLTAX29"), "연동예정");
  // The service gave a clear no, so nothing exists under the key and the document does not keep
  // it. An unclear answer is different: there the key must stay.
  EXPECT_TRUE(Field(doc, "SLTAX28").isEmpty());
}

TEST_F(ExchangeTest, AFailedAttachmentKeepsTheRegistrationAndTheUpdateAttachesAgain) {
  EtaxPeer peer(folder_);
  Options("Y");
  const quint32 doc = AddDocument("0000000003", "연동예정", {{"렌즈", "", 1000, 1, 1000, 100, false}}, 1000, 100);
  peer.results("CheckMgtNumIsExists", {"2"});
  peer.result("RegistTaxInvoice", "1");
  peer.result("AttachFileByFTP", "-20001");
  peer.result("GetErrString", "첨부파일이 없습니다.");
  const TaxExchange::SendSummary s = SendPending();
  // The summary counts the document as failed because of its attachment, yet the table says it is
  // registered. Both matter: a document put back to pending would be registered a second time.
  EXPECT_EQ(s.failed, 1);
  EXPECT_EQ(s.sent, 0);
  EXPECT_EQ(Field(doc, "SLTAX29"), "연동완료");
  const QString key = Field(doc, "SLTAX28");
  EXPECT_FALSE(key.isEmpty());
  EXPECT_EQ(Field(doc, "SLTAX27"), "첨부파일이 없습니다.");
  EXPECT_TRUE(QFileInfo::exists(TaxStatement::StatementFilePath(key)));

  // Set to "수정예정": sent again under the same key, with its attachment.
  ASSERT_TRUE(sltax_.go(doc).ok && sltax_.lockRecord().ok);
  sltax_.setText("SLTAX29", "수정예정");
  ASSERT_TRUE(sltax_.unlockRecord().ok && sltax_.commit().ok);
  // For an update the answer must be 1, meaning the service holds an invoice under this key.
  peer.results("CheckMgtNumIsExists", {"1"});
  peer.result("UpdateTaxInvoice", "1");
  peer.result("AttachFileByFTP", "1");
  EXPECT_EQ(SendPending().sent, 1);
  EXPECT_EQ(Field(doc, "SLTAX29"), "연동완료");
  EXPECT_EQ(Field(doc, "SLTAX28"), key);
  const auto calls = peer.calls();
  ASSERT_GE(calls.size(), 3);
  // The calls of the first send are still in the list, so these are counted from the end: the
  // attachment is last and the update comes just before it.
  const auto& attach = calls.last();
  EXPECT_EQ(EtaxPeer::Action(attach), etax_test::kNamespace + "AttachFileByFTP");
  EXPECT_EQ(EtaxPeer::Value(attach.body, "FileName"), key);
  EXPECT_EQ(EtaxPeer::Value(attach.body, "DisplayFileName"), "거래내역서.txt");
  EXPECT_EQ(EtaxPeer::Value(calls[calls.size() - 2].body, "MgtNum"), key);
}

TEST_F(ExchangeTest, AnUpdateWithoutItsInvoiceAtTheServiceStops) {
  EtaxPeer peer(folder_);
  Options("N");
  // The check reads the opposite way from a registration: there a free key lets the send go on,
  // here it means there is nothing to update. The document stays marked for update.
  const quint32 doc = AddDocument("0000000004", "수정예정", {}, 1000, 100, "vn240101000000000");
  peer.results("CheckMgtNumIsExists", {"2"});  // free: no such invoice
  EXPECT_EQ(SendPending().failed, 1);
  EXPECT_EQ(Field(doc, "SLTAX27"), "연동문서번호없음");
  EXPECT_EQ(Field(doc, "SLTAX29"), "수정예정");
}

TEST_F(ExchangeTest, ATransportFailureStopsTheSendAndKeepsEarlierResults) {
  EtaxPeer peer(folder_);
  Options("N");
  const quint32 first = AddDocument("0000000005", "연동예정", {}, 1000, 100);
  const quint32 second = AddDocument("0000000006", "연동예정", {}, 2000, 200);
  const quint32 third = AddDocument("0000000007", "연동예정", {}, 3000, 300);
  peer.result("CheckMgtNumIsExists", "2");  // (answers in turn count per path: one list at a time)
  // The first registration is accepted and the second meets a server error. At that point the
  // request has already gone out, so the service may or may not have registered the document.
  peer.web.answerInTurn("soap:" + etax_test::kNamespace + "RegistTaxInvoice",
                        {{200, EtaxPeer::Envelope(etax_test::Result("RegistTaxInvoice", "1")), "utf-8", "text/xml"},
                         {500, "Internal Server Error"}});
  const TaxExchange::SendSummary s = SendPending();
  EXPECT_EQ(s.sent, 1);
  EXPECT_EQ(s.unknown, 1);  // a server error after the registration went out
  EXPECT_FALSE(s.stopMessage.isEmpty());
  EXPECT_EQ(Field(first, "SLTAX29"), "연동완료");
  // The state stays pending so that the next send takes the document up again, and the words in
  // SLTAX27 tell that send to ask about the key first.
  EXPECT_EQ(Field(second, "SLTAX29"), "연동예정");
  EXPECT_EQ(Field(second, "SLTAX27"), "2024.03.15 전송결과미확인");
  EXPECT_TRUE(Field(third, "SLTAX27").isEmpty()) << "the send stopped before it";
}

// Nothing but the service's answer registers a document: a proxy's web
// page, an envelope without the result, a result that is no number, a peer
// that trickles or floods; each ends in bounded time with a sentence naming
// the server and leaves the document pending, not "연동완료", with the key
// it went out under, to be asked about.
TEST_F(ExchangeTest, OnlyTheServicesAnswerRegistersADocument) {
  EtaxPeer peer(folder_);
  Options("N");
  peer.result("CheckMgtNumIsExists", "2");
  const QString action = "soap:" + etax_test::kNamespace + "RegistTaxInvoice";
  // The time limits sit above the exchange's own bounds: the slow answer is given up after 10
  // seconds and must end within 14. The flood offers 64 MB but is refused past 4 MB, so its size
  // does not decide how long it takes.
  const struct {
    test_peers::HttpAnswer answer;
    const char* says;
    qint64 withinMs;
  } cases[] = {
      {test_peers::HttpAnswer::Page("Error 1: please log in"), "(text/html: Error 1: please log in)", 4000},
      {{200, EtaxPeer::Envelope("<RegistTaxInvoiceResponse xmlns=\"" + etax_test::kNamespace + "\"/>"), "utf-8",
        "text/xml; charset=utf-8"},
       "RegistTaxInvoiceResult 없음", 4000},
      {{200, EtaxPeer::Envelope(etax_test::Result("RegistTaxInvoice", "OK")), "utf-8", "text/xml; charset=utf-8"},
       "RegistTaxInvoiceResult이 정수가 아님", 4000},
      {test_peers::HttpAnswer::Flood(64 << 20, "<a>1</a>", "text/xml"), "응답이 4 MB를 넘어", 8000},
      {test_peers::HttpAnswer::Trickle(0.5, "<?xml version=\"1.0\"?>"), "응답이 10초 안에 끝나지 않아", 14000},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The counter is padded to two digits, which gives ten characters and a new number for each
    // case in the same table.
    const quint32 doc = AddDocument(QStringLiteral("00000001%1").arg(++n, 2, 10, QLatin1Char('0')), "연동예정", {}, 1000, 100);
    peer.web.answer(action, c.answer);
    QElapsedTimer timer;
    timer.start();
    const TaxExchange::SendSummary s = SendPending();
    EXPECT_LT(timer.elapsed(), c.withinMs) << c.says;
    EXPECT_EQ(s.sent, 0) << c.says;
    EXPECT_EQ(s.unknown, 1) << c.says;
    EXPECT_TRUE(s.stopMessage.startsWith("전자세금계산서")) << s.stopMessage.toStdString();
    EXPECT_TRUE(s.stopMessage.contains(QString::fromUtf8(c.says))) << s.stopMessage.toStdString();
    EXPECT_EQ(Field(doc, "SLTAX29"), "연동예정") << c.says;
    // A full key of 17 characters is kept although the send failed, since it is the only way to
    // ask the service later what became of the request.
    EXPECT_EQ(Field(doc, "SLTAX28").size(), 17) << c.says;
    EXPECT_TRUE(TaxExchange::IsUnknownSend(Field(doc, "SLTAX27"))) << c.says;
    // Done with: out of the send list.
    EXPECT_TRUE(sltax_.go(doc).ok && sltax_.lockRecord().ok);
    // The next case expects exactly one unknown result for its own document; one left pending from
    // this case could be taken up first and stop the send.
    sltax_.setText("SLTAX29", "연동실패");
    EXPECT_TRUE(sltax_.unlockRecord().ok && sltax_.commit().ok);
  }
}

// The service registers document 1 and then misbehaves with its answer
// (one case per fault). The key stored before the request stays with the
// document ("전송결과미확인") and the send stops; the next send asks the
// service about that key and records the registration without sending it
// again, then registers document 2: one registration per document.
TEST_F(ExchangeTest, ARegistrationWithoutAClearAnswerIsAskedAboutBeforeAnythingIsSentAgain) {
  Options("N");
  int n = 0;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    // A new service for each fault starts without registrations, so the counts below belong to
    // this round. Its settings are written again because it is a different server.
    etax_test::LiveEtaxService service;
    ASSERT_TRUE(service.peer.ok());
    folder_.program().write(QStringLiteral("LOG/SLSERVICE.INI"), service.Settings());
    service.peer.misbehave(fault, etax_test::LiveEtaxService::Calls("RegistTaxInvoice"));
    // The documents of earlier rounds remain in the table, so the counter keeps the numbers apart.
    const QString one = QStringLiteral("00000020%1").arg(++n), two = QStringLiteral("00000030%1").arg(n);
    const quint32 d1 = AddDocument(one, "연동예정", {}, 1000, 100), d2 = AddDocument(two, "연동예정", {}, 2000, 200);
    const TaxExchange::SendSummary first = SendPending();
    // With this fault the answer is still clear and both documents go through at once. For the
    // others the first send must stop at document 1, and a second send is needed to reach the same
    // end.
    if (fault == test_peers::PeerFault::SuccessTwice) {
      EXPECT_EQ(first.sent, 2);
    } else {
      EXPECT_EQ(first.sent, 0);
      EXPECT_EQ(first.failed, 0);
      EXPECT_EQ(first.unknown, 1);
      EXPECT_TRUE(first.stopMessage.contains("알 수 없어")) << first.stopMessage.toStdString();
      EXPECT_EQ(Field(d1, "SLTAX29"), "연동예정");
      // The key in the table is the one the service holds, which shows that it was stored before
      // the answer was known.
      EXPECT_EQ(Field(d1, "SLTAX28"), service.KeysOf(one).value(0));
      EXPECT_EQ(Field(d1, "SLTAX27"), "2024.03.15 전송결과미확인");
      EXPECT_TRUE(Field(d2, "SLTAX28").isEmpty()) << "the send stopped before it";
      const TaxExchange::SendSummary second = SendPending();
      // Both count as sent: document 1 because the service confirms its key, document 2 because it
      // is registered now.
      EXPECT_EQ(second.sent, 2);
      EXPECT_EQ(second.unknown, 0);
    }
    for (const auto& [doc, number] : {std::pair{d1, one}, std::pair{d2, two}}) {
      EXPECT_EQ(service.Registrations(number), 1) << number.toStdString();
      EXPECT_EQ(Field(doc, "SLTAX29"), "연동완료");
      // The whole list of keys is compared, so a second registration under a different key would
      // fail here as well.
      EXPECT_EQ(QStringList{Field(doc, "SLTAX28")}, service.KeysOf(number));
      EXPECT_EQ(Field(doc, "SLTAX27"), "2024.03.15");
    }
  }
}

// A document whose registration did not arrive (the service does not hold
// its key) is registered under that same key by the next send.
TEST_F(ExchangeTest, AnUnknownRegistrationTheServiceNeverGotIsRegisteredUnderItsKey) {
  Options("N");
  etax_test::LiveEtaxService service;
  folder_.program().write(QStringLiteral("LOG/SLSERVICE.INI"), service.Settings());
  // A pending state, a key and the unknown text dated the day before together make the record an
  // interrupted send leaves behind.
  const quint32 doc = AddDocument("0000000401", "연동예정", {}, 1000, 100, "vn240315000000001");
  ASSERT_TRUE(sltax_.go(doc).ok && sltax_.lockRecord().ok);
  sltax_.setText("SLTAX27", TaxExchange::UnknownSendText(QDate(2024, 3, 14)));
  ASSERT_TRUE(sltax_.unlockRecord().ok && sltax_.commit().ok);
  EXPECT_EQ(SendPending().sent, 1);
  // The fixed clock would give a new key beginning with "vn240315143005", so the older key here
  // proves that none was made.
  EXPECT_EQ(service.KeysOf("0000000401"), QStringList{"vn240315000000001"});
  EXPECT_EQ(Field(doc, "SLTAX28"), "vn240315000000001");
  EXPECT_EQ(Field(doc, "SLTAX29"), "연동완료");
}

TEST_F(ExchangeTest, TheStateCheckMarksIssuedDocumentsAndLeavesOthers) {
  EtaxPeer peer(folder_);
  const quint32 issued = AddDocument("0000000008", "연동완료", {}, 0, 0, "vnA");
  // The state is nested inside the result element, so the reply is written out here; the result()
  // helper puts in a plain value.
  peer.web.answerSoap(etax_test::kNamespace + "GetTaxInvoiceState",
                      "<GetTaxInvoiceStateResponse xmlns=\"" + etax_test::kNamespace +
                          "\"><GetTaxInvoiceStateResult><BarobillState>3011</BarobillState>"
                          "</GetTaxInvoiceStateResult></GetTaxInvoiceStateResponse>");
  Dataset t;
  ASSERT_TRUE(OpenSLTAXTable(folder_.data(), t, false, false).ok);
  TaxExchange::Exchange exchange(folder_.data(), set_);
  QString error;
  ASSERT_TRUE(exchange.CheckStates(t, &error)) << error.toStdString();
  EXPECT_EQ(Field(issued, "SLTAX29"), "발행완료");
  EXPECT_EQ(Field(issued, "SLTAX27"), "2024.03.15발행완료");
  EXPECT_EQ(EtaxPeer::Value(peer.calls()[0].body, "MgtKey"), "vnA");
  // The text is the date followed by words for the code. A code without words of its own gives the
  // bare date.
  EXPECT_EQ(TaxExchange::StateText(2001, QDate(2024, 3, 15)), "2024.03.15발행진행");
  EXPECT_EQ(TaxExchange::StateText(9001, QDate(2024, 3, 15)), "2024.03.15");
}

TEST_F(ExchangeTest, TheLinkCancelAnswersWithTheDateOrTheServiceText) {
  EtaxPeer peer(folder_);
  TaxExchange::Exchange exchange(folder_.data(), set_);
  peer.result("DeleteTaxInvoice", "1");
  // The key comes with blanks around it, as a table field might give it, and must be trimmed
  // before it goes out and in the outcome.
  TaxExchange::Outcome o = exchange.Delete(" vnB ");
  EXPECT_TRUE(o.accepted);
  EXPECT_EQ(o.key, "vnB");
  EXPECT_EQ(o.result, "2024.03.15");
  peer.result("DeleteTaxInvoice", "-3");
  peer.result("GetErrString", "이미 발행된 세금계산서입니다.");
  o = exchange.Delete("vnB");
  // The outcome's text has two uses: the day's date when the cancel is accepted, the service's own
  // sentence when it is refused.
  EXPECT_FALSE(o.accepted);
  EXPECT_EQ(o.result, "이미 발행된 세금계산서입니다.");
}

TEST_F(ExchangeTest, TheStatementArrivesByFtpUnderTheKeyByteForByte) {
  if (!test_peers::HasModule("pyftpdlib")) GTEST_SKIP() << "pyftpdlib missing";
  QTemporaryDir root;
  // The name and password are those of the member stored in SetUp, which the upload logs in with.
  test_peers::FtpPeer ftp(root.path(), "shop", "secret");
  ASSERT_TRUE(ftp.ok());
  EtaxPeer peer(folder_, ftp.port());
  const quint32 doc = AddDocument("0000000009", "연동예정", {{"렌즈", "1.56", 1000, 2, 2000, 200, false}}, 2000, 200);
  TaxExchange::Exchange exchange(folder_.data(), set_);
  QString error;
  ASSERT_TRUE(exchange.UploadStatement(Read(doc), "vnFTP", &error)) << error.toStdString();
  // On the server the file bears the bare key as its name. Both files are opened without text
  // mode, so line ends and encoding are compared as they are.
  QFile local(TaxStatement::StatementFilePath("vnFTP")), remote(root.filePath("vnFTP"));
  ASSERT_TRUE(local.open(QIODevice::ReadOnly));
  ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
  EXPECT_EQ(remote.readAll(), local.readAll());

  // A wrong password: a failure with a message.
  EtaxMembers::Values m = EtaxMembers::Load(folder_.data());
  m.pw = "wrong";
  // The exchange made before this change is used again below, so the upload must read the member
  // anew and not keep the password from its start.
  ASSERT_TRUE(EtaxMembers::Save(folder_.data(), m, false));
  EXPECT_FALSE(exchange.UploadStatement(Read(doc), "vnFTP2", &error));
  EXPECT_FALSE(error.isEmpty());
  // The FTP server stopped.
  EtaxPeer stopped(folder_, test_peers::ClosedPort());
  // Emptied first, or the message of the previous failure would satisfy the check.
  error.clear();
  EXPECT_FALSE(exchange.UploadStatement(Read(doc), "vnFTP3", &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(EtaxMemberSettings, ThePasswordStaysOnThisPcReadableByItsOwnerAlone) {
  TempDataFolder folder;
  // The password starts out in the INI file of the data folder. Loading must move it to the PC's
  // own file and strike it from this one without waiting for a save.
  folder.program().write("DATA/LOG/SLETAX.INI", "[ETAX]\nNO=123-45-67890\nID=shop\nPW=old\nJUMIN=800101-1234567\n");
  EtaxMembers::Values v = EtaxMembers::Load(folder.data());
  EXPECT_EQ(v.pw, "old");  // taken over once
  EXPECT_EQ(v.corpNum(), "1234567890");
  const QString shared = QString::fromLatin1(folder.program().read("DATA/LOG/SLETAX.INI"));
  EXPECT_FALSE(shared.contains("PW=")) << shared.toStdString();
  const auto mode = QFileInfo(EtaxMembers::SecretFile()).permissions();
  // Compares the group and other bits with none at all; what the owner may do is left open.
  EXPECT_EQ(mode & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  v.pw = "new";
  // Saves with both values of the last argument. The second save meets a password file that
  // already exists, and its permissions must be as narrow as after the first.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(EtaxMembers::Save(folder.data(), v, i == 1));
  EXPECT_EQ(QFileInfo(EtaxMembers::SecretFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  const QString after = QString::fromLatin1(folder.program().read("DATA/LOG/SLETAX.INI"));
  EXPECT_FALSE(after.contains("PW=")) << after.toStdString();
  EXPECT_FALSE(after.contains("JUMIN"));
  EXPECT_TRUE(after.contains("MODE=OK"));
  EXPECT_EQ(EtaxMembers::Load(folder.data()).pw, "new");
  // No default password on a fresh PC.
  TempDataFolder fresh;
  EXPECT_TRUE(EtaxMembers::Load(fresh.data()).pw.isEmpty());
}

}  // namespace

namespace {

TEST(TaxExchangeTwoPcs, EveryPendingDocumentIsRegisteredExactlyOnce) {
  PcGroup pcs(2, 5000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  // Made without a folder, because the settings go by hand into the program folder of both PCs.
  EtaxPeer peer;
  ASSERT_TRUE(peer.web.ok());
  peer.result("CheckMgtNumIsExists", "2");
  peer.web.answer("soap:" + etax_test::kNamespace + "RegistTaxInvoice",
                  {200, EtaxPeer::Envelope(etax_test::Result("RegistTaxInvoice", "1")), "utf-8", "text/xml", 0.05});
  for (int pc = 0; pc < 2; ++pc) {
    QDir().mkpath(pcs.programFile(pc, "LOG"));
    QFile f(pcs.programFile(pc, "LOG/SLSERVICE.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(peer.Settings().toUtf8());
  }
  pcs.Become(0);
  EtaxMembers::Values m = EtaxMembers::Load(pcs.data());
  m.no = "123-45-67890";
  m.id = "shop";
  // Saved once, as PC 0, into the data folder that both PCs work on.
  ASSERT_TRUE(EtaxMembers::Save(pcs.data(), m, true));
  constexpr int kDocuments = 6;
  {
    Dataset t;
    ASSERT_TRUE(OpenSLTAXTable(pcs.data(), t, false, false).ok);
    for (int i = 1; i <= kDocuments; ++i) {
      ASSERT_TRUE(t.appendBlank().ok);
      t.setText("SLTAX01", QString::number(i).rightJustified(10, '0'));
      t.setText("SLTAX02", "2024.03.15");
      t.setText("SLTAX29", "연동예정");
      ASSERT_TRUE(t.unlockRecord().ok && t.commit().ok);
    }
  }
  // Runs in both PCs at once, and what it returns is the PC's result. Codes from 100 up are
  // failures and can't be mistaken for a count, as there are six documents.
  const std::vector<int> sent = pcs.RunTogether([&pcs](int) {
    Dataset t, lines;
    if (!OpenSLTAXTable(pcs.data(), t, false, false).ok || !OpenSLTAXBTable(pcs.data(), lines, false, false).ok) return 100;
    if (!t.setQuery(TaxExchange::SendListFilter(QString(), 0, QString(), 0)).ok) return 101;
    TaxExchange::Exchange exchange(pcs.data(), TSGSet());
    const TaxExchange::SendSummary s = exchange.SendAll(t, lines);
    return s.failed > 0 ? 102 : s.sent;
  });
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_LT(sent[0], 100);
  EXPECT_LT(sent[1], 100);
  // How the six are split between the PCs is left open; one may even send them all.
  EXPECT_EQ(sent[0] + sent[1], kDocuments);
  // Counted at the service as well: a document registered by both PCs would show here even if
  // their own counts added up.
  int registrations = 0;
  for (const auto& r : peer.calls())
    if (EtaxPeer::Action(r) == etax_test::kNamespace + "RegistTaxInvoice") ++registrations;
  EXPECT_EQ(registrations, kDocuments);
  Dataset t;
  ASSERT_TRUE(OpenSLTAXTable(pcs.data(), t, false, false).ok);
  for (t.first(); !t.eof(); t.next()) EXPECT_EQ(t.text("SLTAX29").trimmed(), "연동완료");
}

}  // namespace
