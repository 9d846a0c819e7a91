// Reading what an outside service answered: nothing counts as accepted
// unless the answer has the shape the service defines.
//
//   - A SOAP answer is a SOAP envelope (an XML content type, well-formed,
//     soap:Envelope with soap:Body) holding the operation's result element,
//     whose text is of the result's type (a 32-bit or 64-bit integer: an
//     optional sign and digits only).
//   - A code of a text-message service is digits with an optional sign;
//     anything else (a web page, a login page, an error text) is no code.
//   - AnswerLine gives what a failure message shows of an answer that was
//     not one: its first line with any markup taken out, cut short.
//
// Pure functions of their input; any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace net {

enum class SoapType {
  Int,     // xsd:int
  Long,    // xsd:long
  Text,    // xsd:string (may be empty or nil)
  Object,  // a structure: the element with its children; a null one is
           // left out of the operation's response element (found false)
};

struct SoapResult {
  bool ok = false;
  QString value;     // the result's text (trimmed for numbers)
  qint64 number = 0; // Int and Long
  QString message;   // why the answer was no answer, naming the peer
  bool found = true; // Object: false for a null result
  explicit operator bool() const { return ok; }
};

// Reads the element `resultName` of the SOAP answer `body` (content type
// `contentType`) from the peer called `peerName`.
SoapResult ReadSoapResult(const QByteArray& body, const QByteArray& contentType, const QString& resultName,
                          SoapType type, const QString& peerName);

// Whether `text`, trimmed of blanks and line ends, is a whole number: an
// optional "+" or "-" and one to eighteen digits. *value the number.
bool ReadCode(const QString& text, qint64* value = nullptr);

// The first line of an answer that carries text, markup (<...>) and
// entities taken out, blanks simplified, at most `width` characters ("…"
// ending a longer one); "(빈 응답)" for an answer with nothing.
QString AnswerLine(const QString& answer, int width = 60);

}  // namespace net
