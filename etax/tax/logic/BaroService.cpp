/*
 * Talks to the electronic tax invoice service over SOAP. Each operation names its parameters and
 * passes through Call, either directly with content that is already XML or by way of Simple, which
 * escapes plain values first. Call looks up the endpoint in the service description, posts the
 * request and turns the reply into a BaroAnswer, which also records when it is unknown whether the
 * service carried the operation out. The namespace, key and path are read once in the constructor;
 * if the namespace or key is missing, the stored setup error is returned before anything is sent.
 */
#include "etax/tax/logic/BaroService.h"

#include <QUrl>
#include <QXmlStreamReader>

#include "library/net/HttpClient.h"
#include "library/net/ServiceSettings.h"
#include "library/text/Cp949.h"

namespace baro {

namespace {

// A service description can list several ports; only the address under this exact name is used.
const QString kPort = QStringLiteral("BaroService_TISoap");

// Covers angle brackets, ampersands and double quotes, which suffices for element content and for
// the double-quoted xmlns attribute in Call. Apostrophes are left alone, so the result doesn't
// belong in a single-quoted attribute.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// The content must already be XML or escaped text. Both arguments are filled in by one arg call,
// so a "%1" occurring inside the content stays as it is; chained arg calls would replace it.
QString Element(const QString& name, const QString& escapedContent) {
  return QStringLiteral("<%1>%2</%1>").arg(name, escapedContent);
}

QString Text(const QString& name, const QString& value) { return Element(name, Escaped(value)); }

// An empty field still goes out as an empty element; none is left out.
QString PartyXml(const InvoiceParty& p) {
  return Text("ContactID", p.ContactID) + Text("CorpNum", p.CorpNum) + Text("MgtNum", p.MgtNum) +
         Text("CorpName", p.CorpName) + Text("TaxRegID", p.TaxRegID) + Text("CEOName", p.CEOName) +
         Text("Addr", p.Addr) + Text("BizClass", p.BizClass) + Text("BizType", p.BizType) +
         Text("ContactName", p.ContactName) + Text("TEL", p.TEL) + Text("HP", p.HP) + Text("Email", p.Email);
}

// The path of the port's soap:address in a service description ("" none).
QString PortPath(const QByteArray& wsdl) {
  // Names are compared without their prefix, so the match doesn't depend on the prefixes chosen by
  // the server. Malformed XML ends the loop, because atEnd() is also true after an error, and then
  // no path is returned unless one was found earlier. Only the path of the location is taken: the
  // host it names is ignored and the request stays with the configured peer.
  QXmlStreamReader reader(wsdl);
  bool inPort = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("port"))
      inPort = reader.attributes().value(QLatin1String("name")) == kPort;
    else if (reader.isEndElement() && reader.name() == QLatin1String("port"))
      inPort = false;
    else if (inPort && reader.isStartElement() && reader.name() == QLatin1String("address"))
      return QUrl(reader.attributes().value(QLatin1String("location")).toString()).path();
  }
  return QString();
}

// Sets the message alone; where the service may already have acted, the caller must set unknown
// itself.
BaroAnswer Failed(const QString& message) {
  BaroAnswer a;
  a.message = message;
  return a;
}

}  // namespace

int BaroAnswer::integer() const {
  bool ok = false;
  // Reads 64 bits and keeps the low 32 as a signed number: "-1" gives -1, and so does
  // "4294967295". Text that isn't a number gives 0, so a 0 from here doesn't prove that the
  // service sent one.
  const qlonglong v = value.trimmed().toLongLong(&ok);
  return ok ? static_cast<int>(static_cast<quint32>(static_cast<qulonglong>(v))) : 0;
}

BaroService::BaroService() {
  using net::Service;
  // Read when the object is created, so changed settings need a new object. The path has a
  // fallback; the namespace and the key have none and are checked below, the namespace first.
  nameSpace_ = net::ServiceValue(Service::Etax, QStringLiteral("NAMESPACE"));
  certKey_ = net::ServiceValue(Service::Etax, QStringLiteral("CERTKEY"));
  path_ = net::ServiceValue(Service::Etax, QStringLiteral("SOAPPATH"), QStringLiteral("/TI.asmx"));
  const QString where = net::ServiceIniPath() + QStringLiteral(" [ETAX] ");
  if (nameSpace_.isEmpty())
    setupError_ = QStringLiteral("전자세금계산서 서비스의 네임스페이스가 설정되지 않았습니다 (%1NAMESPACE).").arg(where);
  else if (certKey_.isEmpty())
    setupError_ = QStringLiteral("전자세금계산서 서비스의 인증키가 설정되지 않았습니다 (%1CERTKEY).").arg(where);
}

// Returns the inside of the Invoice element, not the element itself; Call adds the enclosing tag
// from the parameter name. An invoice without items still sends an empty TaxInvoiceTradeLineItems.
QString BaroService::InvoiceXml(const TaxInvoice& v) {
  QString items;
  for (const TradeLineItem& i : v.Items)
    items += Element("TaxInvoiceTradeLineItem",
                     Text("PurchaseExpiry", i.PurchaseExpiry) + Text("Name", i.Name) + Text("Information", i.Information) +
                         Text("ChargeableUnit", i.ChargeableUnit) + Text("UnitPrice", i.UnitPrice) +
                         Text("Amount", i.Amount) + Text("Tax", i.Tax) + Text("Description", i.Description));
  return Text("InvoiceKey", v.InvoiceKey) + Element("InvoicerParty", PartyXml(v.Invoicer)) +
         Element("InvoiceeParty", PartyXml(v.Invoicee)) + Text("InvoiceeASPEmail", v.InvoiceeASPEmail) +
         Text("IssueDirection", QString::number(v.IssueDirection)) +
         Text("TaxInvoiceType", QString::number(v.TaxInvoiceType)) + Text("TaxType", QString::number(v.TaxType)) +
         Text("TaxCalcType", QString::number(v.TaxCalcType)) + Text("PurposeType", QString::number(v.PurposeType)) +
         Text("ModifyCode", v.ModifyCode) + Text("Kwon", v.Kwon) + Text("Ho", v.Ho) + Text("SerialNum", v.SerialNum) +
         Text("Cash", v.Cash) + Text("ChkBill", v.ChkBill) + Text("Note", v.Note) + Text("Credit", v.Credit) +
         Text("WriteDate", v.WriteDate) + Text("AmountTotal", v.AmountTotal) + Text("TaxTotal", v.TaxTotal) +
         Text("TotalAmount", v.TotalAmount) + Text("Remark1", v.Remark1) + Text("Remark2", v.Remark2) +
         Text("Remark3", v.Remark3) + Element("TaxInvoiceTradeLineItems", items);
}

BaroAnswer BaroService::Call(const QString& operation, const QList<QPair<QString, QString>>& params,
                             net::SoapType type) {
  if (!setupError_.isEmpty()) return Failed(setupError_);
  net::HttpOptions options;
  options.answerLimit = net::kSoapAnswer;
  net::HttpClient http(net::ServicePeer(net::Service::Etax, QStringLiteral("SOAP")), options);
  // Every call reads the service description and takes its port's path.
  const net::HttpReply wsdl = http.get(path_ + QStringLiteral("?WSDL"));
  // Up to this point only the description was requested, so a failure here leaves unknown unset:
  // the operation was never sent.
  if (!wsdl) return Failed(wsdl.message);
  const QString endpoint = PortPath(wsdl.body);
  if (endpoint.isEmpty())
    return Failed(QStringLiteral("전자세금계산서 서버의 서비스 설명에 %1 주소가 없습니다.").arg(kPort));

  // The key comes first, then the parameters in the caller's order. Their content goes in
  // unchanged, so whoever calls this must have escaped it.
  QString body = Text("CERTKEY", certKey_);
  for (const auto& [name, content] : params) body += Element(name, content);
  // The namespace is declared as the default on the operation element, so the unprefixed elements
  // nested in it belong to it too.
  const QString xml = QStringLiteral("<%1 xmlns=\"%2\">%3</%1>").arg(operation, Escaped(nameSpace_), body);
  // The action is namespace and operation joined directly, so any slash between them has to come
  // from the NAMESPACE setting. The post goes to the path found in the description, not to path_.
  const net::HttpReply reply = http.postSoap(endpoint, nameSpace_ + operation, xml);
  if (!reply) {
    BaroAnswer a = Failed(reply.message);
    // Passed on so the caller can tell a request that failed outright from one whose outcome is
    // open, and check before repeating something like a registration.
    a.unknown = reply.unknown;
    return a;
  }
  // Only an envelope with the operation's result of its type is an answer;
  // anything else came after the service had the operation.
  const net::SoapResult result =
      net::ReadSoapResult(reply.body, reply.contentType, operation + QStringLiteral("Result"), type, http.peer().name);
  if (!result) {
    BaroAnswer a = Failed(result.message);
    // Set by hand, because the HTTP exchange itself succeeded and reply.unknown says nothing about
    // this case.
    a.unknown = true;
    return a;
  }
  BaroAnswer a;
  // Says that a result of the expected type came back, not that the service was content with the
  // request; the caller has to judge the value. The body is kept for GetTaxInvoiceState, which
  // reads a nested element from it.
  a.ok = true;
  a.value = result.value;
  a.found = result.found;
  a.body = reply.body;
  return a;
}

BaroAnswer BaroService::Simple(const QString& operation, const QList<QPair<QString, QString>>& texts,
                               net::SoapType type) {
  QList<QPair<QString, QString>> params;
  // Values are escaped exactly once, here. Callers pass plain text, and ready-made XML such as an
  // invoice must go through Call, or its tags would arrive as text.
  for (const auto& [name, value] : texts) params.append({name, Escaped(value)});
  return Call(operation, params, type);
}

BaroAnswer BaroService::CheckMgtNumIsExists(const QString& corpNum, const QString& mgtKey) {
  return Simple("CheckMgtNumIsExists", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}});
}

BaroAnswer BaroService::RegistTaxInvoice(const QString& corpNum, const TaxInvoice& invoice) {
  // Call doesn't escape, so the number is escaped here, while InvoiceXml has already escaped its
  // own fields.
  return Call("RegistTaxInvoice", {{"CorpNum", Escaped(corpNum)}, {"Invoice", InvoiceXml(invoice)}});
}

BaroAnswer BaroService::UpdateTaxInvoice(const QString& corpNum, const TaxInvoice& invoice) {
  return Call("UpdateTaxInvoice", {{"CorpNum", Escaped(corpNum)}, {"Invoice", InvoiceXml(invoice)}});
}

BaroAnswer BaroService::DeleteTaxInvoice(const QString& corpNum, const QString& mgtKey) {
  return Simple("DeleteTaxInvoice", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}});
}

BaroAnswer BaroService::AttachFileByFTP(const QString& corpNum, const QString& mgtKey, const QString& fileName,
                                        const QString& displayFileName) {
  return Simple("AttachFileByFTP",
                {{"CorpNum", corpNum}, {"MgtKey", mgtKey}, {"FileName", fileName}, {"DisplayFileName", displayFileName}});
}

StateAnswer BaroService::GetTaxInvoiceState(const QString& corpNum, const QString& mgtKey) {
  if (!setupError_.isEmpty()) {
    StateAnswer s;
    s.message = setupError_;
    return s;
  }
  // The state object is a structure: its BarobillState is read from the
  // whole answer; found false when there is none.
  StateAnswer s;
  // Assigning through the base reference fills only the BaroAnswer part of s; the state number is
  // set separately below.
  static_cast<BaroAnswer&>(s) =
      Simple("GetTaxInvoiceState", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}}, net::SoapType::Object);
  if (!s) return s;
  // A null string stands for a missing element, which is why isNull() is tested below and not
  // isEmpty().
  const QString state = s.found ? net::SoapValue(s.body, QStringLiteral("BarobillState")) : QString();
  qint64 n = 0;
  // From here found means that a numeric state was read, no longer just that the result element
  // was there. Without one the state is 0 while ok stays true, so callers need to check found
  // before using the number.
  s.found = !state.isNull() && net::ReadCode(state, &n);
  s.barobillState = s.found ? static_cast<int>(n) : 0;
  return s;
}

BaroAnswer BaroService::GetErrString(int errCode) {
  return Call("GetErrString", {{"ErrCode", QString::number(errCode)}}, net::SoapType::Text);
}

QString BaroService::ErrorText(int code) {
  // Costs two requests, the description and the operation. If they fail, that failure's message is
  // returned in place of the error text; if the service has no text, the code itself is shown, so
  // -10 gives "오류(-10)".
  const BaroAnswer a = GetErrString(code);
  if (!a) return a.message;
  return a.value.isEmpty() ? QStringLiteral("오류(%1)").arg(code) : a.value;
}

BaroAnswer BaroService::CheckCorpIsMember(const QString& corpNum, const QString& checkCorpNum) {
  return Simple("CheckCorpIsMember", {{"CorpNum", corpNum}, {"CheckCorpNum", checkCorpNum}});
}

namespace {

// The company's data as RegistCorp and UpdateCorpInfo send it, after CorpNum.
QList<QPair<QString, QString>> CorpFields(const QString& corpNum, const BaroService::Member& m) {
  // Plain values, since both users pass them to Simple; escaping them here would do it twice.
  return {{"CorpNum", corpNum}, {"CorpName", m.CorpName}, {"CEOName", m.CEOName}, {"BizType", m.BizType},
          {"BizClass", m.BizClass}, {"PostNum", m.PostNum}, {"Addr1", m.Addr1}, {"Addr2", m.Addr2}};
}

}  // namespace

BaroAnswer BaroService::RegistCorp(const QString& corpNum, const Member& m) {
  // The company's fields come first and the member's after them; Grade is a fixed text, not taken
  // from the member.
  return Simple("RegistCorp", CorpFields(corpNum, m) + QList<QPair<QString, QString>>{{"MemberName", m.MemberName},
                                                                                     {"JuminNum", m.JuminNum},
                                                                                     {"ID", m.ID},
                                                                                     {"PWD", m.PWD},
                                                                                     {"Grade", QStringLiteral("담당자")},
                                                                                     {"TEL", m.TEL},
                                                                                     {"HP", m.HP},
                                                                                     {"Email", m.Email}});
}

BaroAnswer BaroService::UpdateCorpInfo(const QString& corpNum, const Member& m) {
  return Simple("UpdateCorpInfo", CorpFields(corpNum, m));
}

BaroAnswer BaroService::UpdateUserInfo(const QString& corpNum, const Member& m) {
  // Sends the member's fields without the company's, and without the password, which has its own
  // operation, UpdateUserPWD.
  return Simple("UpdateUserInfo", {{"CorpNum", corpNum},
                                   {"ID", m.ID},
                                   {"MemberName", m.MemberName},
                                   {"JuminNum", m.JuminNum},
                                   {"TEL", m.TEL},
                                   {"HP", m.HP},
                                   {"Email", m.Email},
                                   {"Grade", QStringLiteral("담당자")}});
}

BaroAnswer BaroService::UpdateUserPWD(const QString& corpNum, const QString& id, const QString& newPwd) {
  // XML names are case-sensitive, so the lower-case start of "newPWD" has to stay.
  return Simple("UpdateUserPWD", {{"CorpNum", corpNum}, {"ID", id}, {"newPWD", newPwd}});
}

BaroAnswer BaroService::GetBalanceCostAmount(const QString& corpNum) {
  BaroAnswer a = Simple("GetBalanceCostAmount", {{"CorpNum", corpNum}}, net::SoapType::Long);
  // Rewrites the value so that text and integer() agree; an answer that isn't a number becomes
  // "0". A failed call keeps its message and is returned untouched.
  if (a) a.value = QString::number(a.integer());  // the low 32 bits, signed
  return a;
}

BaroAnswer BaroService::GetChargeUnitCost(const QString& corpNum, int chargeCode) {
  // Goes straight to Call because a number needs no escaping; the text parameter is therefore
  // escaped by hand.
  return Call("GetChargeUnitCost", {{"CorpNum", Escaped(corpNum)}, {"ChargeCode", QString::number(chargeCode)}});
}

BaroAnswer BaroService::GetCertificateExpireDate(const QString& corpNum) {
  return Simple("GetCertificateExpireDate", {{"CorpNum", corpNum}}, net::SoapType::Text);
}

BaroAnswer BaroService::GetBaroBillURL(const QString& corpNum, const QString& id, const QString& pwd,
                                       const QString& togo) {
  // The result is read as text here and in the URL operations below, so it must be taken from
  // value; integer() would give 0 for a link.
  return Simple("GetBaroBillURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}, {"TOGO", togo}}, net::SoapType::Text);
}

BaroAnswer BaroService::GetLoginURL(const QString& corpNum, const QString& id, const QString& pwd) {
  return Simple("GetLoginURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}}, net::SoapType::Text);
}

BaroAnswer BaroService::GetCashChargeURL(const QString& corpNum, const QString& id, const QString& pwd) {
  return Simple("GetCashChargeURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}}, net::SoapType::Text);
}

BaroAnswer BaroService::GetCertificateRegistURL(const QString& corpNum, const QString& id, const QString& pwd) {
  return Simple("GetCertificateRegistURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}}, net::SoapType::Text);
}

BaroAnswer BaroService::GetJicInRegistURL(const QString& corpNum, const QString& userId, const QString& pwd) {
  // This operation names its user parameter "UserID", where the other URL requests send "ID".
  return Simple("GetJicInRegistURL", {{"CorpNum", corpNum}, {"UserID", userId}, {"PWD", pwd}}, net::SoapType::Text);
}

// The limit counts CP949 bytes, not characters: 30 ASCII characters fit, but only 15 Hangul
// syllables.
QString ResultField(const QString& text) { return Cp949::LeftBytes(text, 30); }

}  // namespace baro
