// Every state a kill or a power cut can leave once a request has reached
// the outside service, and what the next send makes of it: the cash
// receipt is approved or waits for the network cancel of that very request
// (its moment kept); the e-tax document is registered under the key the
// service got, or pending with that key and "전송결과미확인", to be asked
// about. A state that says nothing of the request would have it sent again.
//
// One send runs in a writer of its own (crash/RequestCrashDriver.cpp, with
// the server in its process) under the file-call recorder, which marks the
// moment the request reaches the server; from the recorder's log the test
// rebuilds every state a kill after that moment leaves and a sample of the
// states a power cut leaves (ORVANE_CRASH_STATES per call, 6 by default).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../library/support/TempDataFolder.h"
#include "etax/cash/logic/CashApproval.h"
#include "etax/cash/logic/CashReceipts.h"
#include "etax/tax/logic/TaxExchange.h"
#include "library/data/Openers.h"
#include "tests/support/CrashStates.h"

#if defined(REQUEST_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

using crashstates::Folder;
using crashstates::History;

// What one state shows of the request: "" when it is settled or to be
// settled, else the problem.
using Check = std::function<std::string(const QString& folder)>;

class RequestCrashState : public ::testing::Test {
 protected:
  // Runs the driver's send (`op`) on the data folder; *said gets what it
  // printed after `word`.
  void Send(const char* op, const char* word, QString* said) {
    const std::string data = folder_.data().toStdString();
    before_ = crashstates::ReadFolder(data);
    const auto inodes = crashstates::InodesOf(before_, data);
    ASSERT_EQ(inodes.size(), before_.size());
    const std::string log = QDir(logs_.path()).filePath(QStringLiteral("calls.log")).toStdString();
    const std::string err = QDir(logs_.path()).filePath(QStringLiteral("stderr")).toStdString();
    const std::string failed = crashstates::RunRecorded({REQUEST_CRASH_DRIVER, op, folder_.program().path().toStdString()},
                                                        FILE_CALL_RECORDER, data, log, err);
    ASSERT_EQ(failed, "") << "the send failed";
    history_ = std::make_unique<History>(before_, inodes, crashstates::ReadLog(log));
    ASSERT_EQ(history_->marks().size(), 2u) << "the request and the end are not marked";
    if (std::getenv("ORVANE_CRASH_VERBOSE"))
      for (size_t i = 0; i < history_->size(); ++i) std::fprintf(stderr, "%s\n", history_->Describe(i).c_str());
    QFile out(QString::fromStdString(err));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    for (const QByteArray& line : out.readAll().split('\n'))
      if (line.startsWith(QByteArray(word) + ' ')) *said = QString::fromLatin1(line.mid(qstrlen(word) + 1)).trimmed();
    ASSERT_FALSE(said->isEmpty());
  }

  // Every kill and sampled power cut from the request's arrival on; the
  // tables whose names begin with `prefix` are opened in a folder of their
  // own and checked.
  void EveryStateAfterTheRequest(const char* prefix, const Check& check) {
    const char* env = std::getenv("ORVANE_CRASH_STATES");
    const int samples = env && *env ? std::atoi(env) : 6;
    const size_t request = history_->marks()[0];
    crashstates::Tally tally;
    const auto open = [&](const Folder& files, const std::string& how) {
      tally.Check(files, how, [&](const Folder& state) -> std::vector<std::string> {
        QTemporaryDir dir;
        Folder tables;
        for (const auto& [name, bytes] : state)
          if (name.rfind(prefix, 0) == 0) tables[name] = bytes;
        crashstates::WriteFolder(tables, dir.path().toStdString());
        const std::string problem = check(dir.path());
        return problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{problem};
      });
    };
    history_->ForEachKill([&](const Folder& files, size_t k, const std::string& where) {
      if (k > request) open(files, "kill " + where);
    });
    std::mt19937 rng(20240610);
    for (size_t k = request + 1; k <= history_->size(); ++k)
      for (int i = 0; i < samples; ++i) {
        std::string how;
        const Folder files = history_->AfterPowerCut(k, rng, &how);
        open(files, "power cut after call " + std::to_string(k) + ": " + how);
      }
    EXPECT_GT(tally.states(), 0);
    EXPECT_EQ(tally.broken(), 0) << tally.Report();
  }

  TempDataFolder folder_;
  QTemporaryDir logs_;
  Folder before_;
  std::unique_ptr<History> history_;
};

TEST_F(RequestCrashState, AnApprovalThatReachedTheServerIsNeverLeftToBeAskedAgainUnsettled) {
  {
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(folder_.data(), cash, false, false).ok);
    ASSERT_TRUE(cash.appendBlank().ok);
    cash.setText("SLEC18", "R1");
    cash.setText("SLEC04", "01012345678");
    cash.setText("SLEC03", QStringLiteral("개인"));
    cash.setInteger("SLEC06", 10000);
    ASSERT_TRUE(cash.unlockRecord().ok && cash.commit().ok && cash.close().ok);
  }
  QString moment;
  Send("cash", "MOMENT", &moment);
  if (HasFatalFailure()) return;
  EveryStateAfterTheRequest("SLECASH", [&moment](const QString& folder) -> std::string {
    Dataset cash;
    if (!OpenSLECASHTable(folder, cash, false, false).ok) return "the table does not open";
    cash.setOrder(QStringLiteral("SLEC18"));
    bool found = false;
    if (!cash.seekExact(QStringLiteral("R1        "), &found).ok || !found) return "the receipt is gone";
    const QString state = cash.text(QStringLiteral("SLEC10")), result = cash.text(QStringLiteral("SLEC13"));
    if (state == CashReceipts::Approved()) return "";
    if (!CashApproval::AwaitsNetCancel(state, result)) return "pending without its network cancel";
    if (cash.text(QStringLiteral("SLEC24")).trimmed() != moment) return "waiting without the moment of the request";
    return "";
  });
}

TEST_F(RequestCrashState, ARegistrationThatReachedTheServiceIsNeverLeftWithoutItsKey) {
  {
    Dataset tax;
    ASSERT_TRUE(OpenSLTAXTable(folder_.data(), tax, false, false).ok);
    ASSERT_TRUE(tax.appendBlank().ok);
    tax.setText("SLTAX01", "0000000001");
    tax.setText("SLTAX02", "2024.03.15");
    tax.setText("SLTAX29", QStringLiteral("연동예정"));
    tax.setInteger("SLTAX13", 1000);
    ASSERT_TRUE(tax.unlockRecord().ok && tax.commit().ok && tax.close().ok);
  }
  QString key;
  Send("etax", "KEY", &key);
  if (HasFatalFailure()) return;
  EveryStateAfterTheRequest("SLTAX", [&key](const QString& folder) -> std::string {
    Dataset tax;
    if (!OpenSLTAXTable(folder, tax, false, false).ok) return "the table does not open";
    tax.setOrder(QStringLiteral("SLTAX01"));
    bool found = false;
    if (!tax.seekExact(QStringLiteral("0000000001"), &found).ok || !found) return "the document is gone";
    const QString state = tax.text(QStringLiteral("SLTAX29")).trimmed();
    if (tax.text(QStringLiteral("SLTAX28")).trimmed() != key) return "without the key the service got";
    if (state == QStringLiteral("연동완료")) return "";
    if (state != QStringLiteral("연동예정") || !TaxExchange::IsUnknownSend(tax.text(QStringLiteral("SLTAX27"))))
      return "pending without being asked about";
    return "";
  });
}

}  // namespace

#endif
