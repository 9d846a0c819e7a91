// The list window's link cancel goes through the e-tax window's
// DeleteInvoice to the fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include "etax/tax/TFormSLTaxBaro.h"
#include "etax/tax/logic/TaxExchange.h"
#include "etax/tax/logic/TaxList.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "logic/EtaxPeer.h"
#include "platform/Clock.h"

using etax_test::EtaxPeer;

namespace {

TEST(TaxBaroLinkCancel, TheListWindowsDeleteInvoiceReachesTheService) {
  TempDataFolder folder;
  MessageCapture messages;
  EtaxPeer peer(folder);
  peer.result("DeleteTaxInvoice", "1");
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
  TFormSLTaxBaro hidden;
  QString result;
  EXPECT_TRUE(hidden.DeleteInvoice(folder.data(), "vnC", false, &result));
  EXPECT_EQ(result, "2024.03.15");
  EXPECT_EQ(EtaxPeer::Value(peer.calls()[0].body, "MgtKey"), "vnC");
  // The service unreachable: a message, no result text (the document keeps
  // its stored result).
  folder.program().write("LOG/SLSERVICE.INI", QStringLiteral("[ETAX]\nSOAPHOST=127.0.0.1\nSOAPPORT=%1\nNAMESPACE=%2\nCERTKEY=%3\n")
                                                  .arg(test_peers::ClosedPort())
                                                  .arg(etax_test::kNamespace, etax_test::kCertKey));
  EXPECT_FALSE(hidden.DeleteInvoice(folder.data(), "vnC", false, &result));
  EXPECT_TRUE(result.isEmpty());
  EXPECT_EQ(messages.count(), 1);
  Clock::SetFixedForTesting(QDateTime());
}

// The service cancels the link and then misbehaves with its answer (one
// case per fault): the document stays "연동완료" with "취소결과미확인"; the
// next link cancel asks the service about the key and records the cancel
// without sending it again.
TEST(TaxBaroLinkCancel, ALinkCancelWithoutAClearAnswerIsAskedAboutBeforeItIsSentAgain) {
  TempDataFolder folder;
  MessageCapture messages;
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 1);
  TFormSLTaxBaro hidden;
  const TaxList::DeleteInvoiceCall call = [&hidden](const QString& data, const QString& key, bool askFirst,
                                                   QString* result) {
    return hidden.DeleteInvoice(data, key, askFirst, result);
  };
  Dataset tax, lines;
  ASSERT_TRUE(OpenSLTAXTable(folder.data(), tax, false, false).ok);
  ASSERT_TRUE(OpenSLTAXBTable(folder.data(), lines, false, false).ok);
  int n = 0;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    etax_test::LiveEtaxService service;
    folder.program().write(QStringLiteral("LOG/SLSERVICE.INI"), service.Settings());
    // Registered through a send.
    ASSERT_TRUE(tax.appendBlank().ok);
    const quint32 doc = tax.recNo();
    tax.setText("SLTAX01", QStringLiteral("00000050%1").arg(++n));
    tax.setText("SLTAX02", "2024.03.15");
    tax.setText("SLTAX29", "연동예정");
    ASSERT_TRUE(tax.unlockRecord().ok && tax.commit().ok);
    {
      Dataset pending;
      ASSERT_TRUE(pending.openSameTable(tax).ok);
      ASSERT_TRUE(pending.setQuery(TaxExchange::SendListFilter(QString(), 0, QString(), 0)).ok);
      ASSERT_EQ(TaxExchange::Exchange(folder.data(), TSGSet()).SendAll(pending, lines).sent, 1);
    }
    service.peer.misbehave(fault, etax_test::LiveEtaxService::Calls("DeleteTaxInvoice"));
    const auto cancelLink = [&](QString* message) {
      ASSERT_TRUE(tax.go(doc).ok);
      tax.refresh();
      ASSERT_TRUE(TaxList::CancelCurrent(tax, folder.data(), call, message).ok);
      tax.refresh();
    };
    QString message;
    cancelLink(&message);
    if (fault != test_peers::PeerFault::SuccessTwice) {
      EXPECT_EQ(tax.text("SLTAX29").trimmed(), "연동완료");
      EXPECT_EQ(tax.text("SLTAX27").trimmed(), "2024.03.15 취소결과미확인");
      EXPECT_TRUE(message.contains("알 수 없습니다")) << message.toStdString();
      cancelLink(&message);
    }
    EXPECT_EQ(message, "정상적으로 연동취소 되었습니다");
    EXPECT_EQ(tax.text("SLTAX29").trimmed(), "연동취소");
    EXPECT_EQ(tax.text("SLTAX27").trimmed(), "2024.03.15");
    EXPECT_EQ(service.Deletions(), 1);
  }
  Clock::SetFixedForTesting(QDateTime());
}

}  // namespace
