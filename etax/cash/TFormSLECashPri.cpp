/*
 * Describes one customer's cash-receipt history to the shared history window and turns the
 * caller's customer number into its selection. The constructor hands over a Shape whose callbacks
 * open the table, build the grid model and change the font, so the base class can run the window.
 * CustomerName and CustomerNo must be set before ShowCustomer, which reads both when it is called.
 */
#include "etax/cash/TFormSLECashPri.h"

#include "etax/cash/CashGrid.h"
#include "etax/cash/logic/CashReceipts.h"
#include "library/data/Openers.h"
#include "library/text/TextFill.h"
#include "shell/dialogs/TFormFontChange.h"

TFormSLECashPri* FormSLECashPri = nullptr;

namespace {

QList<ListColumn> Columns() {
  QList<ListColumn> out = xCashColumns({"SLEC01", "SLEC02", "SLEC03", "SLEC04", "SLEC05", "SLEC06", "SLEC07", "SLEC08",
                                        "SLEC09", "SLEC10", "SLEC11", "SLEC12", "SLEC13", "SLEC16", "SLEC17", "SLEC18"});
  // The list is a local copy, so retitling SLEC13 here leaves other users of xCashColumns as they
  // were.
  for (ListColumn& c : out)
    if (c.field == QLatin1String("SLEC13")) c.title = QStringLiteral("취소사유");
  return out;
}

IssueHistoryWindow::Shape CashShape() {
  IssueHistoryWindow::Shape s;
  s.objectName = QStringLiteral("FormSLECashPri");
  s.key = QStringLiteral("SLECashPri2");
  s.order = QStringLiteral("SLEC01");
  s.open = [](const QString& folder, Dataset& table) { return OpenSLECASHTable(folder, table, false, false); };
  s.model = [](Dataset& table, QObject* parent) { return new CashGridModel(table, Columns(), parent); };
  s.changeFont = [](QWidget* owner, QTableView* grid) { TFormFontChange::ChangeGridFont(owner, grid); };
  // The sheet has its own column order and leaves out SLEC08 and SLEC16, which the grid lists.
  const char* const sheet[][2] = {
      {"SLEC18", "문서번호"}, {"SLEC01", "발행일자"}, {"SLEC02", "년월"},     {"SLEC03", "구분"},
      {"SLEC04", "신분확인"}, {"SLEC05", "승인번호"}, {"SLEC06", "공급가액"}, {"SLEC07", "부가세"},
      {"SLEC09", "합계금액"}, {"SLEC10", "승인상태"}, {"SLEC13", "취소사유"}, {"SLEC11", "원거래"},
      {"SLEC12", "원거래일"}, {"SLEC17", "품목"}};
  for (const auto& [field, caption] : sheet) s.sheet.append({QLatin1String(field), QString::fromUtf8(caption)});
  return s;
}

}  // namespace

TFormSLECashPri::TFormSLECashPri(QWidget* parent) : IssueHistoryWindow(CashShape(), parent) {}

// The cast holds because the Shape's model callback creates nothing but a CashGridModel.
CashGridModel* TFormSLECashPri::Model() const { return static_cast<CashGridModel*>(GridModel()); }

// A blank CustomerNo gives a key of blanks only, not a filter that matches every customer.
void TFormSLECashPri::ShowCustomer() {
  // The number over the field's whole width, as stored.
  const QString number = CustomerNo.trimmed().isEmpty()
                             ? QString()
                             : xPadLeft(CustomerNo.trimmed(), CashReceipts::kCustomerWidth);
  Select(CustomerName,
         QStringLiteral("(SLEC14 = %1)").arg(xQuote(xPadRight(number, CashReceipts::kCustomerWidth))));
}
