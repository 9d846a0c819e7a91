#include "companies/paper/PaperPrints.h"

#include "library/ui/Message.h"

namespace PaperPrints {

namespace {

std::unique_ptr<Printer>& Current() {
  static std::unique_ptr<Printer> printer;
  return printer;
}

}  // namespace

QString TaxInvoiceObject(const QString& sForm) {
  if (sForm == QLatin1String("0")) return QStringLiteral("TSLPrt45");
  if (sForm == QLatin1String("1")) return QStringLiteral("TSLPrt41");
  if (sForm == QLatin1String("2")) return QStringLiteral("TSLPrt43");
  if (sForm == QLatin1String("3")) return QStringLiteral("TSLPrt47");
  return QString();
}

QString StatementObject(const QString& gForm) {
  if (gForm == QLatin1String("0") || gForm == QLatin1String("2")) return QStringLiteral("TSLPrt46");
  if (gForm == QLatin1String("1")) return QStringLiteral("TSLPrt42");
  return QString();
}

void Install(std::unique_ptr<Printer> printer) { Current() = std::move(printer); }
bool Installed() { return Current() != nullptr; }

QString NotReadyMessage() {
  return QStringLiteral("세금계산서/거래명세서 인쇄 기능은 아직 준비되지 않았습니다.");
}

void Print(const DocumentJob& job) {
  if (job.object.isEmpty()) return;
  if (!Current()) {
    xMessage(NotReadyMessage());
    return;
  }
  Current()->PrintDocument(job);
}

void Print(const IssueListJob& job) {
  if (!Current()) {
    xMessage(NotReadyMessage());
    return;
  }
  Current()->PrintIssueList(job);
}

}  // namespace PaperPrints
