// The list window's link cancel goes through the e-tax window's
// DeleteInvoice to the fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include "etax/tax/TFormSLTaxBaro.h"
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
  EXPECT_TRUE(hidden.DeleteInvoice(folder.data(), "vnC", &result));
  EXPECT_EQ(result, "2024.03.15");
  EXPECT_EQ(EtaxPeer::Value(peer.calls()[0].body, "MgtKey"), "vnC");
  // The service unreachable: a message, no result text (the document keeps
  // its stored result).
  folder.program().write("LOG/SLSERVICE.INI", QStringLiteral("[ETAX]\nSOAPHOST=127.0.0.1\nSOAPPORT=%1\nNAMESPACE=%2\nCERTKEY=%3\n")
                                                  .arg(test_peers::ClosedPort())
                                                  .arg(etax_test::kNamespace, etax_test::kCertKey));
  EXPECT_FALSE(hidden.DeleteInvoice(folder.data(), "vnC", &result));
  EXPECT_TRUE(result.isEmpty());
  EXPECT_EQ(messages.count(), 1);
  Clock::SetFixedForTesting(QDateTime());
}

}  // namespace
