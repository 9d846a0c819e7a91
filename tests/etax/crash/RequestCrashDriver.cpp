// A send to an outside service under the crash-state test: runs, under the
// file-call recorder, one send of the pending cash receipts (to an approval
// server in this process) or of the pending e-tax documents (to an e-tax
// service in this process), and marks in the recorder's log the moment the
// request reaches the server ("request"), before the server does its work,
// and the end of the send ("sent"). Exits 0 when the send went as it should.
//
//   request_crash_driver cash PROGRAM_FOLDER
//   request_crash_driver etax PROGRAM_FOLDER
// The program folder's LOG/SLUSER.INI names the data folder; the driver
// writes LOG/SLSERVICE.INI for its server. Prints "KEY <key>" (e-tax) or
// "MOMENT <moment>" (cash) of the request that reached the server.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

#include "etax/cash/logic/CashApproval.h"
#include "etax/tax/logic/TaxExchange.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "platform/Paths.h"
#include "tests/etax/support/FakeApprovalServer.h"
#include "tests/etax/support/LiveEtaxService.h"

namespace {

void Mark(const char* what) {
  using MarkFn = void (*)(const char*);
  static MarkFn mark = reinterpret_cast<MarkFn>(::dlsym(RTLD_DEFAULT, "orvane_file_call_mark"));
  if (mark) mark(what);
}

int Failed(const QString& what) {
  std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
  return 1;
}

void WriteServices(const QString& text) {
  QFile f(Paths::ProgramFolder() + QStringLiteral("LOG/SLSERVICE.INI"));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

int SendCash() {
  ApprovalOperator op;
  QByteArray moment;
  FakeApprovalServer server([&](const Request& r) {
    if (r.back().value(0) == "CaUserRequest") {
      moment = r.back().value(9);
      Mark("request");
    }
    return op(r);
  });
  WriteServices(QStringLiteral("[KTCASH]\r\nHOST=127.0.0.1\r\nPORT=%1\r\nPARTNER=123\r\n").arg(server.port()));
  Dataset cash;
  DbResult r = OpenSLECASHTable(xDataPath(), cash, false, false);
  qint64 count = 0;
  if (r) r = CashApproval::SelectPending(cash, QString(), 0, &count);
  CashApproval::Client client(CashApproval::LoadSettings());
  CashApproval::Counters c;
  if (r) r = CashApproval::SendPendingReceipts(cash, client, c);
  if (!r) return Failed(r.message);
  if (c.done != 1) return Failed(QStringLiteral("not approved"));
  cash.close();
  Mark("sent");
  std::fprintf(stderr, "MOMENT %s\n", moment.constData());
  return 0;
}

int SendEtax() {
  etax_test::LiveEtaxService service;
  QString key;
  service.onRegistration = [&key](const QString& k) {
    key = k;
    Mark("request");
  };
  WriteServices(service.Settings());
  Dataset tax, lines;
  DbResult r = OpenSLTAXTable(xDataPath(), tax, false, false);
  if (r) r = OpenSLTAXBTable(xDataPath(), lines, false, false);
  if (r) r = tax.setQuery(TaxExchange::SendListFilter(QString(), 0, QString(), 0));
  if (!r) return Failed(r.message);
  const TaxExchange::SendSummary s = TaxExchange::Exchange(xDataPath(), TSGSet()).SendAll(tax, lines);
  if (s.sent != 1) return Failed(QStringLiteral("not registered: ") + s.stopMessage);
  tax.close();
  lines.close();
  Mark("sent");
  std::fprintf(stderr, "KEY %s\n", key.toLatin1().constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string op = argc > 1 ? argv[1] : "";
  if (argc == 3) Paths::SetProgramFolderForTesting(QFile::decodeName(argv[2]));
  if (op == "cash" && argc == 3) return SendCash();
  if (op == "etax" && argc == 3) return SendEtax();
  std::fprintf(stderr, "usage: request_crash_driver cash|etax PROGRAM_FOLDER\n");
  return 100;
}
