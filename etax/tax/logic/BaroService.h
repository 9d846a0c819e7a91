// The client of the outside e-tax service ("바로빌"): SOAP 1.1, document
// style, over the library's network layer.
//
// Where it is: the program folder's LOG/SLSERVICE.INI, section [ETAX]:
// SOAPHOST/SOAPPORT (the server), SOAPPATH (the service, default
// "/TI.asmx"), NAMESPACE (the service's namespace URI, ending in "/") and
// CERTKEY (the partner key issued for this program). A missing value gives
// a clear message and no call.
//
// Every call first reads the service description (GET <SOAPPATH>?WSDL) and
// takes the path of the port "BaroService_TISoap" from it (the host stays
// the configured one), then posts the operation with SOAPAction =
// namespace + operation name, UTF-8, and reads <Operation>Result of the
// answer. CERTKEY goes first and, except for GetErrString, CorpNum second.
// Texts are Unicode here and UTF-8 on the wire.
//
// A call answers BaroAnswer: ok false when nothing usable came back (no
// settings, transport failure, HTTP error, SOAP fault, an answer that is
// not a SOAP envelope holding <Operation>Result of the operation's type: a
// web page of a proxy, an envelope without the result, a number that is
// none),
// with one Korean sentence, and unknown when the operation itself had gone
// out by then; ok true with the result text otherwise. A
// negative integer result is a service error code, not a failure of the
// call: its text comes from GetErrString.
//
// One object per call site, used by one thread at a time (each call is
// synchronous; the windows make their calls under their wait window, off
// their own thread).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

#include "library/net/Answer.h"

namespace baro {

struct InvoiceParty {
  QString ContactID, CorpNum, MgtNum, CorpName, TaxRegID, CEOName, Addr, BizClass, BizType, ContactName, TEL, HP,
      Email;
};

struct TradeLineItem {
  QString PurchaseExpiry, Name, Information, ChargeableUnit, UnitPrice, Amount, Tax, Description;
};

struct TaxInvoice {
  QString InvoiceKey;
  InvoiceParty Invoicer;
  InvoiceParty Invoicee;
  QString InvoiceeASPEmail;
  int IssueDirection = 0, TaxInvoiceType = 0, TaxType = 0, TaxCalcType = 0, PurposeType = 0;
  QString ModifyCode, Kwon, Ho, SerialNum, Cash, ChkBill, Note, Credit, WriteDate, AmountTotal, TaxTotal, TotalAmount,
      Remark1, Remark2, Remark3;
  QList<TradeLineItem> Items;
};

// The answer of one call.
struct BaroAnswer {
  bool ok = false;
  // Not ok although the operation went out (no answer, a server error, an
  // answer that was none): the service may have done it.
  bool unknown = false;
  QString message;  // when not ok
  QString value;    // the result's text when ok
  bool found = true;  // GetTaxInvoiceState: false when the result held no state
  QByteArray body;    // the whole answer envelope

  explicit operator bool() const { return ok; }
  // The result as a 32-bit signed integer (0 when it is no number).
  int integer() const;
};

// The BarobillState of a GetTaxInvoiceState answer; found false when the
// answer held no state object.
struct StateAnswer : BaroAnswer {
  int barobillState = 0;
};

class BaroService {
 public:
  BaroService();

  // The element body of the invoice in the element order of TaxInvoice
  // (tests compare it element by element).
  static QString InvoiceXml(const TaxInvoice& invoice);

  BaroAnswer CheckMgtNumIsExists(const QString& corpNum, const QString& mgtKey);
  BaroAnswer RegistTaxInvoice(const QString& corpNum, const TaxInvoice& invoice);
  BaroAnswer UpdateTaxInvoice(const QString& corpNum, const TaxInvoice& invoice);
  BaroAnswer DeleteTaxInvoice(const QString& corpNum, const QString& mgtKey);
  BaroAnswer AttachFileByFTP(const QString& corpNum, const QString& mgtKey, const QString& fileName,
                             const QString& displayFileName);
  StateAnswer GetTaxInvoiceState(const QString& corpNum, const QString& mgtKey);
  BaroAnswer GetErrString(int errCode);
  BaroAnswer CheckCorpIsMember(const QString& corpNum, const QString& checkCorpNum);
  struct Member {
    QString CorpName, CEOName, BizType, BizClass, PostNum, Addr1, Addr2, MemberName, JuminNum, ID, PWD, TEL, HP,
        Email;
  };
  BaroAnswer RegistCorp(const QString& corpNum, const Member& m);
  BaroAnswer UpdateCorpInfo(const QString& corpNum, const Member& m);
  BaroAnswer UpdateUserInfo(const QString& corpNum, const Member& m);
  BaroAnswer UpdateUserPWD(const QString& corpNum, const QString& id, const QString& newPwd);
  // The balance: the low 32 bits of the 64-bit answer, signed, in value.
  BaroAnswer GetBalanceCostAmount(const QString& corpNum);
  BaroAnswer GetChargeUnitCost(const QString& corpNum, int chargeCode);
  BaroAnswer GetCertificateExpireDate(const QString& corpNum);
  BaroAnswer GetBaroBillURL(const QString& corpNum, const QString& id, const QString& pwd, const QString& togo);
  BaroAnswer GetLoginURL(const QString& corpNum, const QString& id, const QString& pwd);
  BaroAnswer GetCashChargeURL(const QString& corpNum, const QString& id, const QString& pwd);
  BaroAnswer GetCertificateRegistURL(const QString& corpNum, const QString& id, const QString& pwd);
  BaroAnswer GetJicInRegistURL(const QString& corpNum, const QString& userId, const QString& pwd);

  // The text of a service error code, for a negative result: GetErrString's
  // answer, or the reason it could not be fetched.
  QString ErrorText(int code);

 private:
  // One call: `params` are (name, escaped XML content) in order after
  // CERTKEY.
  // `type` is the type of the operation's result.
  BaroAnswer Call(const QString& operation, const QList<QPair<QString, QString>>& params,
                  net::SoapType type = net::SoapType::Int);
  BaroAnswer Simple(const QString& operation, const QList<QPair<QString, QString>>& texts,
                    net::SoapType type = net::SoapType::Int);

  QString nameSpace_;
  QString certKey_;
  QString path_;
  QString setupError_;
};

// A service error text as SLTAX27 stores it: at most 30 bytes (CP949),
// never half a character.
QString ResultField(const QString& text);

}  // namespace baro
