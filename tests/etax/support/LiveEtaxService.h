// The e-tax service for tests, in the test's own process (or a driver's):
// its description, its answers, and a service that does the work of the
// operations (LiveEtaxService). No gtest here: crash-state drivers use it.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>
#include <mutex>

#include "tests/support/NetPeers.h"

namespace etax_test {

inline const QString kNamespace = QStringLiteral("http://ws.baroservice.test/");
inline const QString kCertKey = QStringLiteral("1A2B3C4D-0000-1111-2222-333344445555");

inline QString Wsdl(const QString& path = QStringLiteral("/TI.asmx")) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
             "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"%1\">"
             "<wsdl:service name=\"BaroService_TI\">"
             "<wsdl:port name=\"BaroService_TISoap12\" binding=\"tns:x\"><soap:address location=\"http://x/wrong.asmx\"/></wsdl:port>"
             "<wsdl:port name=\"BaroService_TISoap\" binding=\"tns:y\"><soap:address location=\"http://127.0.0.1%2\"/></wsdl:port>"
             "</wsdl:service></wsdl:definitions>")
      .arg(kNamespace, path);
}

// The answer element of an operation holding `result`.
inline QString Result(const QString& operation, const QString& result) {
  return QStringLiteral("<%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response>")
      .arg(operation, kNamespace, result.toHtmlEscaped());
}

// A SOAP envelope around `body`.
inline QString SoapEnvelope(const QString& body) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>%1</soap:Body></soap:Envelope>")
      .arg(body);
}

// The text of the first element `name` of a request body.
inline QString ElementText(const QByteArray& xml, const QString& name) {
  QXmlStreamReader reader(xml);
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
      return reader.readElementText(QXmlStreamReader::IncludeChildElements);
  return QString();
}

// The e-tax service doing its work, in the test's own process: invoices
// registered under their MgtNum (CheckMgtNumIsExists answers 1 for a key it
// holds, 2 for a free one), updated, deleted (the key is free again),
// statements attached. Faults come with peer.misbehave().
class LiveEtaxService {
 public:
  LiveEtaxService() : peer([this](const test_peers::ServiceRequest& r) { return Work(r); }) {}

  // The [ETAX] section pointing at this service, with a read time-out of 1 s.
  QString Settings() const {
    return QStringLiteral("[ETAX]\nSOAPHOST=127.0.0.1\nSOAPPORT=%1\nSOAPPATH=/TI.asmx\nNAMESPACE=%2\n"
                          "CERTKEY=%3\nFTPHOST=127.0.0.1\nFTPPORT=1\nREADTIMEOUT=1\n")
        .arg(peer.port())
        .arg(kNamespace, kCertKey);
  }
  // Requests for `operation` (its SOAPAction), for misbehave().
  static test_peers::ServicePeer::Which Calls(const QString& operation) {
    return [operation](const test_peers::ServiceRequest& r) {
      return QString::fromUtf8(r.header("SOAPAction")).remove('"') == kNamespace + operation;
    };
  }
  // How often a document (its SerialNum) was registered, and the keys the
  // service holds it under.
  int Registrations(const QString& serial) const {
    std::lock_guard<std::mutex> g(lock_);
    return registrations_.value(serial.trimmed());
  }
  QStringList KeysOf(const QString& serial) const {
    std::lock_guard<std::mutex> g(lock_);
    QStringList keys;
    for (auto it = invoices_.begin(); it != invoices_.end(); ++it)
      if (it.value() == serial.trimmed()) keys << it.key();
    return keys;
  }
  // Called with the key as a registration arrives, before it is done.
  std::function<void(const QString& key)> onRegistration;

  int Deletions() const {
    std::lock_guard<std::mutex> g(lock_);
    return deletions_;
  }

  // The state first, the peer last: the peer stops before the state goes.
 private:
  mutable std::mutex lock_;
  QMap<QString, QString> invoices_;  // key -> SerialNum
  QMap<QString, int> registrations_;
  int deletions_ = 0;

 public:
  test_peers::ServicePeer peer;

 private:
  test_peers::ServiceReply Work(const test_peers::ServiceRequest& r) {
    if (r.method == "GET") return {200, Wsdl().toUtf8(), "text/xml; charset=utf-8"};
    const QString operation = QString::fromUtf8(r.header("SOAPAction")).remove('"').mid(kNamespace.size());
    const auto answer = [&operation](const QString& value) {
      return test_peers::ServiceReply{200, SoapEnvelope(Result(operation, value)).toUtf8(),
                                      "text/xml; charset=utf-8"};
    };
    std::lock_guard<std::mutex> g(lock_);
    if (operation == QLatin1String("CheckMgtNumIsExists"))
      return answer(invoices_.contains(ElementText(r.body, "MgtKey")) ? "1" : "2");
    if (operation == QLatin1String("RegistTaxInvoice")) {
      if (onRegistration) onRegistration(ElementText(r.body, "MgtNum"));
      const QString serial = ElementText(r.body, "SerialNum").trimmed();
      invoices_.insert(ElementText(r.body, "MgtNum"), serial);
      ++registrations_[serial];
      return answer("1");
    }
    if (operation == QLatin1String("UpdateTaxInvoice"))
      return answer(invoices_.contains(ElementText(r.body, "MgtNum")) ? "1" : "-30000");
    if (operation == QLatin1String("DeleteTaxInvoice")) {
      if (invoices_.remove(ElementText(r.body, "MgtKey")) == 0) return answer("-40000");
      ++deletions_;
      return answer("1");
    }
    if (operation == QLatin1String("GetErrString")) return answer(QStringLiteral("바로빌 오류"));
    return answer("1");
  }
};

}  // namespace etax_test
