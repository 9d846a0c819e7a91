/*
 * Sends GET, form, multipart and SOAP requests over plain HTTP to one peer. The public methods
 * check and encode their content, then all pass through perform, which checks the address, runs
 * one transfer on a fresh handle and fills the reply. perform sets ok only for a status from 200
 * to 299, and postSoap takes it back when the answer holds a fault. The free functions at the end
 * build the envelope and pick values or faults out of an answer.
 */
#include "library/net/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "library/net/Curl.h"
#include "library/text/Cp949.h"

namespace net {

namespace {

// Bytes of a request target: CP949, with blanks, controls and bytes beyond
// ASCII percent-encoded; everything else (the caller's own %XX included)
// as given.
QByteArray TargetBytes(const QString& target) {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  for (char ch : Cp949::Encode(target)) {
    const auto b = static_cast<unsigned char>(ch);
    // "/a b?x=웹" becomes "/a%20b?x=%C0%A5", while a "%20" already written passes unchanged, as "%"
    // is 0x25. A line break is encoded as well and so cannot end the request line early.
    if (b <= 0x20 || b >= 0x7F) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += ch;
    }
  }
  // Without the slash "list.asp" would run into the port number in url().
  if (!out.startsWith('/')) out.prepend('/');
  return out;
}

QString RefusedText(const Peer& peer, const QString& what) {
  return QStringLiteral("%1 보낼 내용의 글자 '%2'는 완성형 한글 코드(CP949)로 나타낼 수 없어 보내지 않았습니다.")
      .arg(WithParticle(peer.name, QStringLiteral("으로"), QStringLiteral("로")), what);
}

}  // namespace

QString HttpReply::text() const {
  // A reply that does not name UTF-8 is read as CP949, also when it has no content type.
  if (contentType.toLower().contains("charset=utf-8")) return QString::fromUtf8(body);
  return Cp949::Decode(body);
}

HttpClient::HttpClient(Peer peer, HttpOptions options) : peer_(std::move(peer)), options_(std::move(options)) {}

QByteArray HttpClient::url(const QString& target) const {
  return "http://" + peer_.host.trimmed().toUtf8() + ':' + QByteArray::number(peer_.port > 0 ? peer_.port : 80) +
         TargetBytes(target);
}

HttpReply HttpClient::get(const QString& target) { return perform(target, "GET", nullptr, {}, nullptr); }

HttpReply HttpClient::postForm(const QString& path, const FormBody& form) {
  const QString bad = form.unmappable();
  if (!bad.isEmpty()) {
    HttpReply r;
    r.message = RefusedText(peer_, bad);
    return r;
  }
  const QByteArray body = form.bytes();
  return perform(path, "POST", &body, {"Content-Type: application/x-www-form-urlencoded"}, nullptr);
}

HttpReply HttpClient::postMultipart(const QString& path, const MultipartForm& form) {
  HttpReply r;
  for (const auto& [name, value] : form.fields) {
    const QString bad = UnmappableIn(name).isEmpty() ? UnmappableIn(value) : UnmappableIn(name);
    if (!bad.isEmpty()) {
      r.message = RefusedText(peer_, bad);
      return r;
    }
  }
  for (const FilePart& f : form.files) {
    // Done before connecting, so that a missing file is reported by its path: perform does not
    // look at what curl_mime_filedata returns.
    const QFileInfo info(f.path);
    if (!info.isFile() || !info.isReadable()) {
      r.message = QStringLiteral("%1 보낼 파일 %2을(를) 읽을 수 없습니다.")
                      .arg(WithParticle(peer_.name, QStringLiteral("으로"), QStringLiteral("로")), f.path);
      return r;
    }
  }
  return perform(path, "POST", nullptr, {}, &form);
}

HttpReply HttpClient::postSoap(const QString& path, const QString& action, const QString& bodyXml) {
  // The bytes have to be UTF-8, since both the XML declaration and the content type below say so.
  const QByteArray envelope = SoapEnvelope(bodyXml).toUtf8();
  HttpReply r = perform(path, "POST", &envelope,
                        {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + action.toUtf8() + '"'}, nullptr);
  // Looked for even when perform failed: SOAP 1.1 sends its faults with status 500, and perform
  // keeps the body of such a reply. The fault's text then replaces the bare HTTP message, while
  // `unknown` stays as perform set it.
  const QString fault = SoapFault(r.body);
  if (!fault.isNull()) {
    r.ok = false;
    r.message = QStringLiteral("%1 요청을 거부하였습니다: %2")
                    .arg(WithParticle(peer_.name, QStringLiteral("이"), QStringLiteral("가")), fault.simplified());
  }
  return r;
}

HttpReply HttpClient::perform(const QString& target, const QByteArray& method, const QByteArray* body,
                              const QList<QByteArray>& headerLines, const MultipartForm* multipart) {
  HttpReply r;
  // Assigns only the Result part of the reply; body and content type keep their defaults.
  static_cast<Result&>(r) = CheckAddress(peer_);
  if (!r.ok) return r;
  r.ok = false;

  curl::Easy easy;
  if (!easy.h) {
    r.message = QStringLiteral("%1 보낼 준비를 할 수 없습니다.").arg(WithParticle(peer_.name, QStringLiteral("으로"), QStringLiteral("로")));
    return r;
  }
  CURL* h = easy.h;
  const QByteArray address = url(target);
  curl_easy_setopt(h, CURLOPT_URL, address.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
  curl::IdleWatch watch;
  curl::ApplyTimeouts(h, peer_, &watch);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                   options_.version == HttpVersion::Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  if (!options_.userAgent.isEmpty()) curl_easy_setopt(h, CURLOPT_USERAGENT, options_.userAgent.constData());

  curl::List headers;
  for (const QByteArray& line : headerLines) headers.add(line);
  for (const QByteArray& line : options_.headers) headers.add(line);
  // A header with nothing after the colon removes curl's own. Otherwise curl may announce a larger
  // body with "Expect: 100-continue" and wait for a go-ahead before sending it.
  headers.add("Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);

  if (body) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl does not copy these bytes, so the caller's array has to last until perform returns. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  curl_mime* mime = nullptr;
  QList<QByteArray> keep;  // the bytes curl_mime refers to until the transfer ends
  if (multipart) {
    mime = curl_mime_init(h);
    for (const auto& [name, value] : multipart->fields) {
      curl_mimepart* part = curl_mime_addpart(mime);
      keep << Cp949::Encode(name) << Cp949::Encode(value);
      curl_mime_name(part, keep[keep.size() - 2].constData());
      curl_mime_data(part, keep.last().constData(), static_cast<size_t>(keep.last().size()));
    }
    for (const FilePart& f : multipart->files) {
      curl_mimepart* part = curl_mime_addpart(mime);
      // Four entries per file, read back below as n - 4 to n - 1; a change in their order or
      // number has to change those indexes too. The path is in the system's encoding because it is
      // opened locally, the name sent is CP949.
      keep << Cp949::Encode(f.field) << QFile::encodeName(f.path)
           << Cp949::Encode(f.fileName.isEmpty() ? QFileInfo(f.path).fileName() : f.fileName) << f.contentType;
      const qsizetype n = keep.size();
      curl_mime_name(part, keep[n - 4].constData());
      curl_mime_filedata(part, keep[n - 3].constData());
      // Must follow curl_mime_filedata, which sets the name sent to that of the local file.
      curl_mime_filename(part, keep[n - 2].constData());
      curl_mime_type(part, keep[n - 1].constData());
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
  }
  if (!body && !multipart && method == "GET") curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);

  curl::Sink sink{&r.body, options_.answerLimit};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &curl::AppendTo);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(h);
  // Code and content type are read before rc is examined, because the failure message uses the
  // reply code.
  r.code = static_cast<int>(curl::ReplyCode(h));
  char* type = nullptr;
  curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
  // Copied at once, since the string belongs to the handle. It is null when the peer sent no such
  // header.
  if (type) r.contentType = type;
  // The mime structure stays the caller's to free, and it has to last until the transfer is over.
  if (mime) curl_mime_free(mime);
  // The request line and headers went out: the server may act on it from
  // here on, whatever becomes of its answer.
  long requestBytes = 0;
  // Stays 0 when no connection was made. A cancel during connecting therefore reads as "not sent",
  // one during the wait for the answer as "outcome unknown".
  curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
  watch.sent = requestBytes > 0;

  if (rc != CURLE_OK) {
    r.message = curl::Failure(peer_, rc, r.code, watch, sink);
    curl::MarkFailure(&r, watch);
    // Drops a partial answer, so that callers, and postSoap's search for a fault, do not read half
    // a document.
    r.body.clear();
    return r;
  }
  // curl follows no redirect unless told to, so a 302 ends here like a 404, as a refusal. A 503 or
  // 408 leaves the outcome unknown.
  if (r.code < 200 || r.code > 299) {
    // A server error (or a time-out of its own) says nothing of what was
    // done; any other status refuses the request.
    r.unknown = r.code >= 500 || r.code == 408;
    r.message = QStringLiteral("%1 요청을 처리하지 못하였습니다 (HTTP %2).")
                    .arg(WithParticle(peer_.name, QStringLiteral("이"), QStringLiteral("가")))
                    .arg(r.code);
    return r;
  }
  r.ok = true;
  return r;
}

// bodyXml is inserted as it stands, so its values must already be escaped. It may use the xsi and
// xsd prefixes declared here.
QString SoapEnvelope(const QString& bodyXml) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
             "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
             "<soap:Body>") +
         bodyXml + QStringLiteral("</soap:Body></soap:Envelope>");
}

// Takes the first element of that local name at any depth and in any namespace. Malformed XML ends
// the loop and gives a null string, just as a missing element does.
QString SoapValue(const QByteArray& xml, const QString& localName) {
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == localName)
      return reader.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  return QString();
}

// Null means no fault, empty but not null a fault without text. postSoap tests isNull, so the two
// must not be mixed up.
QString SoapFault(const QByteArray& xml) {
  if (!xml.contains("Fault")) return QString();
  QXmlStreamReader reader(xml);
  bool inFault = false;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    if (reader.name() == QLatin1String("Fault") &&
        reader.namespaceUri() == QLatin1String("http://schemas.xmlsoap.org/soap/envelope/")) {
      inFault = true;
    } else if (inFault && reader.name() == QLatin1String("faultstring")) {
      const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
      // The text of an empty element may come back null, which would read as "no fault".
      return text.isNull() ? QStringLiteral("") : text;
    }
  }
  return inFault ? QStringLiteral("") : QString();
}

}  // namespace net
