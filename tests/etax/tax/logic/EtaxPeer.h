// The fake e-tax service for the exchange tests: the HTTP recorder on
// 127.0.0.1 serving the service description at /TI.asmx?WSDL and answering
// the SOAP operations from each test's table, with the program folder's
// [ETAX] settings pointing at it.
#pragma once

#include <QXmlStreamReader>

#include "../../../library/support/TempDataFolder.h"
#include "../../../support/NetPeers.h"
#include "../../support/LiveEtaxService.h"

namespace etax_test {

class EtaxPeer {
 public:
  EtaxPeer() { web.answer(QStringLiteral("/TI.asmx"), {200, Wsdl(), "utf-8", "text/xml; charset=utf-8"}); }
  explicit EtaxPeer(TempDataFolder& folder, int ftpPort = 1, bool settings = true) : EtaxPeer() {
    if (settings) folder.program().write(QStringLiteral("LOG/SLSERVICE.INI"), Settings(ftpPort));
  }
  // The [ETAX] section pointing at this service (and at an FTP port).
  QString Settings(int ftpPort = 1) const {
    return QStringLiteral("[ETAX]\nSOAPHOST=127.0.0.1\nSOAPPORT=%1\nSOAPPATH=/TI.asmx\nNAMESPACE=%2\n"
                          "CERTKEY=%3\nFTPHOST=127.0.0.1\nFTPPORT=%4\nREADTIMEOUT=5\n")
        .arg(web.port())
        .arg(kNamespace, kCertKey)
        .arg(ftpPort);
  }
  void result(const QString& operation, const QString& value) { web.answerSoap(kNamespace + operation, Result(operation, value)); }
  void results(const QString& operation, const QStringList& values) {
    QList<test_peers::HttpAnswer> answers;
    for (const QString& v : values) answers.append({200, Envelope(Result(operation, v)), "utf-8", "text/xml; charset=utf-8"});
    web.answerInTurn(QStringLiteral("soap:") + kNamespace + operation, answers);
  }
  static QString Envelope(const QString& body) { return SoapEnvelope(body); }
  // The SOAP requests (not the description reads), in order.
  QList<test_peers::HttpRequest> calls() const {
    QList<test_peers::HttpRequest> out;
    for (const auto& r : web.requests())
      if (r.method == "POST") out << r;
    return out;
  }
  static QString Action(const test_peers::HttpRequest& r) { return QString::fromUtf8(r.header("SOAPAction")).remove('"'); }
  // The names of the child elements of the first element `parent` of a
  // request body, in order.
  static QStringList Children(const QByteArray& xml, const QString& parent) {
    QXmlStreamReader reader(xml);
    QStringList names;
    int depth = -1;
    while (!reader.atEnd()) {
      reader.readNext();
      if (reader.isStartElement()) {
        if (depth < 0 && reader.name() == parent) depth = 0;
        else if (depth >= 0 && ++depth == 1) names << reader.name().toString();
      } else if (reader.isEndElement() && depth >= 0) {
        if (depth == 0) break;
        --depth;
      }
    }
    return names;
  }
  // The text of the first element `name` of a request body.
  static QString Value(const QByteArray& xml, const QString& name) { return ElementText(xml, name); }

  test_peers::HttpRecorder web;
};

}  // namespace etax_test
