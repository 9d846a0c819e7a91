// HTTP requests to one outside web server: form posts (URL-encoded or
// multipart with file parts), GET, and SOAP 1.1 calls.
//
// Every request opens its own connection, runs synchronously on the calling
// thread and ends within the peer's time-outs and its overall deadline (a
// peer trickling its answer fails within the read time-out plus a few
// seconds); an answer longer than the options' limit fails at the limit. A reply counts as accepted
// only with a status from 200 to 299; any other status, no answer or a SOAP
// fault is a failure whose message names the peer. A failure after the
// request went out (no answer, an answer cut short or too long, a status
// 5xx or 408, a SOAP fault) is unknown (Result::unknown): the server may
// have done what was asked. Texts go out as CP949
// bytes (SOAP: UTF-8, as SOAP wants); reply bodies stay bytes, text()
// decodes them.
//
//   net::HttpClient web(net::ServicePeer(net::Service::MSoft, "WEB"), {net::HttpVersion::Http10, kUserAgent});
//   net::HttpReply r = web.postForm("/member/Login_proc.asp", net::FormBody().plain("sid", id).plain("spw", pw));
//   if (!r) return Fail(r.message);
//   int answer = xToInt(r.text());
//
// One object per thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "library/net/FormBody.h"
#include "library/net/Peer.h"

namespace net {

enum class HttpVersion { Http10, Http11 };

struct HttpOptions {
  HttpVersion version = HttpVersion::Http11;
  // The User-Agent header; empty: none.
  QByteArray userAgent;
  // Further header lines, "Name: value".
  QList<QByteArray> headers;
  // The most an answer may hold (kLineAnswer, kSoapAnswer, kPageAnswer): a
  // longer one fails the request with a sentence naming the peer.
  qint64 answerLimit = kPageAnswer;
};

struct HttpReply : Result {
  QByteArray body;
  // The Content-Type header of the reply.
  QByteArray contentType;
  // The body as text: UTF-8 when the content type says so, else CP949.
  QString text() const;
};

// One file of a multipart form.
struct FilePart {
  QString field;       // the form field's name
  QString path;        // the local file
  QString fileName;    // the name sent; empty: the local file's name
  QByteArray contentType = "application/octet-stream";
};

// A multipart/form-data body: text fields (CP949) first, then the files.
struct MultipartForm {
  QList<QPair<QString, QString>> fields;
  QList<FilePart> files;
};

class HttpClient {
 public:
  explicit HttpClient(Peer peer, HttpOptions options = {});

  // GET of `target` (path and query, e.g. "/page.asp?a=1"); bytes beyond
  // ASCII and blanks are percent-encoded from CP949.
  HttpReply get(const QString& target);

  // POST with the content type "application/x-www-form-urlencoded".
  // A value CP949 cannot hold refuses the post before anything is sent.
  HttpReply postForm(const QString& path, const FormBody& form);

  // POST as multipart/form-data; a file that cannot be read refuses the
  // post before anything is sent.
  HttpReply postMultipart(const QString& path, const MultipartForm& form);

  // A SOAP 1.1 call: `bodyXml` (the operation element, with its namespace)
  // goes inside a SOAP envelope, UTF-8, content type "text/xml;
  // charset=utf-8", with the header SOAPAction: "<action>". A SOAP fault is
  // a failure whose message carries the fault's text; the reply body is the
  // whole answer envelope (read its values with SoapValue).
  HttpReply postSoap(const QString& path, const QString& action, const QString& bodyXml);

  const Peer& peer() const { return peer_; }

  // "http://host:port<target>" as sent.
  QByteArray url(const QString& target) const;

 private:
  HttpReply perform(const QString& target, const QByteArray& method, const QByteArray* body,
                    const QList<QByteArray>& headers, const MultipartForm* multipart);

  Peer peer_;
  HttpOptions options_;
};

// The SOAP 1.1 envelope around `bodyXml`.
QString SoapEnvelope(const QString& bodyXml);
// The text of the first element named `localName` (any namespace) of an
// answer, e.g. SoapValue(reply.body, "RegistTaxInvoiceResult"); a null
// string when there is none.
QString SoapValue(const QByteArray& xml, const QString& localName);
// The faultstring of a SOAP fault, or a null string when `xml` is none.
QString SoapFault(const QByteArray& xml);

}  // namespace net
