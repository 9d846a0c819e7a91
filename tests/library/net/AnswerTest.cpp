// What counts as an answer of an outside service: the SOAP result element
// present and of its type, a code that is a number and nothing else.
#include "library/net/Answer.h"

#include <gtest/gtest.h>

using namespace net;

namespace {

// Checks which replies ReadSoapResult and ReadCode accept and which line AnswerLine shows of a
// reply. Envelope wraps a fragment in a SOAP envelope and declares the xsi prefix that the nil
// attribute needs, so most cases differ only in the body. The tables then run each reply through
// the reader and compare the value, or for a refusal the message.
QByteArray Envelope(const QByteArray& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>" +
         inner + "</soap:Body></soap:Envelope>";
}

}  // namespace

TEST(SoapAnswer, OnlyAnEnvelopeWithAWellTypedResultIsAnAnswer) {
  const QByteArray xml = "text/xml; charset=utf-8";
  // 8589934593 is 2^33 + 1: it fits Long but not Int. Cut down to 32 bits it would become 1, which
  // would look like a genuine result, so it has to be refused.
  const struct {
    QByteArray body;
    QByteArray type;
    SoapType kind;
    bool ok;
    // The expected value when ok is true, otherwise a piece of text the message must contain.
    const char* valueOrMessage;
  } cases[] = {
      {Envelope("<RResponse xmlns=\"urn:x\"><RResult>1</RResult></RResponse>"), xml, SoapType::Int, true, "1"},
      {Envelope("<RResponse><RResult> -31001 </RResult></RResponse>"), xml, SoapType::Int, true, "-31001"},
      {Envelope("<RResponse><RResult>8589934593</RResult></RResponse>"), xml, SoapType::Long, true, "8589934593"},
      {Envelope("<RResponse><RResult>8589934593</RResult></RResponse>"), xml, SoapType::Int, false, "RResult이 정수가 아님"},
      {Envelope("<RResponse><RResult>1 건</RResult></RResponse>"), xml, SoapType::Int, false, "RResult이 정수가 아님"},
      {Envelope("<RResponse><RResult></RResult></RResponse>"), xml, SoapType::Int, false, "RResult이 정수가 아님"},
      {Envelope("<RResponse><RResult>http://x/a?b=1&amp;c</RResult></RResponse>"), xml, SoapType::Text, true,
       "http://x/a?b=1&c"},
      {Envelope("<RResponse><RResult xsi:nil=\"true\"/></RResponse>"), xml, SoapType::Text, true, ""},
      {Envelope("<RResponse><RResult><State>3</State></RResult></RResponse>"), xml, SoapType::Object, true, ""},
      // A null structure is left out of its response; without the response
      // there is no answer.
      {Envelope("<RResponse xmlns=\"urn:x\"/>"), xml, SoapType::Object, true, ""},
      {Envelope("<Other/>"), xml, SoapType::Object, false, "RResult 없음"},
      // A well-formed envelope without the result element.
      {Envelope("<RResponse/>"), xml, SoapType::Int, false, "RResult 없음"},
      {Envelope("<RResponse><Other>1</Other></RResponse>"), xml, SoapType::Text, false, "RResult 없음"},
      // The result outside the body, or no envelope at all.
      {"<?xml version=\"1.0\"?><RResult>1</RResult>", xml, SoapType::Int, false, "SOAP 봉투가 없음"},
      {"<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><RResult>1</RResult></soap:Envelope>",
       xml, SoapType::Int, false, "SOAP 본문이 없음"},
      {Envelope("<RResponse><RResult>1</RResult>"), xml, SoapType::Int, false, "XML 오류"},
      // A proxy's web page, whatever it holds.
      {"<html><head><title>Proxy</title></head><body><RResult>1</RResult></body></html>", "text/html", SoapType::Int,
       false, "text/html: Proxy"},
  };
  // The requested type decides how a gap is read: an empty RResponse is a null structure for
  // Object but a missing result for Int, and an empty RResult is no integer.
  for (const auto& c : cases) {
    const SoapResult r = ReadSoapResult(c.body, c.type, QStringLiteral("RResult"), c.kind, QStringLiteral("전자세금계산서 서버"));
    EXPECT_EQ(r.ok, c.ok) << c.body.toStdString();
    if (c.ok) {
      EXPECT_EQ(r.value, QString::fromUtf8(c.valueOrMessage)) << c.body.toStdString();
    } else {
      // Each refusal opens with the same sentence naming the service; the particular reason is
      // looked for anywhere in the message.
      EXPECT_TRUE(r.message.startsWith(QStringLiteral("전자세금계산서 서버의 응답이 올바른 응답이 아니어서 처리하지 않았습니다")))
          << r.message.toStdString();
      EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.valueOrMessage))) << r.message.toStdString();
    }
  }
}

TEST(SoapAnswer, IntegersKeepTheirSign) {
  // This is the lowest 32-bit value, the edge of what Int accepts. The enclosing element is called
  // A here, so an Int result is found without a parent named RResponse.
  const SoapResult r = ReadSoapResult(Envelope("<A><RResult>-2147483648</RResult></A>"), "text/xml",
                                      QStringLiteral("RResult"), SoapType::Int, QStringLiteral("x"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.number, -2147483648LL);
}

TEST(AnswerCode, OnlyDigitsWithAnOptionalSignAreACode) {
  // Blanks and line ends around a number are dropped, but a blank inside it, as in "1 2", spoils
  // it. The last case has 19 digits and would still fit qint64, so the reader's limit is tighter
  // than the type.
  const struct {
    const char* text;
    bool code;
    qint64 value;
  } cases[] = {{"1", true, 1},   {" -3\r\n", true, -3}, {"+12", true, 12},      {"", false, 0},
               {"-", false, 0},  {"1a", false, 0},      {"Error 1: please log in", false, 0},
               {"1 2", false, 0}, {"1.5", false, 0},    {"1234567890123456789", false, 0}};
  for (const auto& c : cases) {
    qint64 v = 0;
    EXPECT_EQ(ReadCode(QString::fromUtf8(c.text), &v), c.code) << c.text;
    if (c.code) EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(AnswerCode, TheLineShownOfAnAnswerIsItsFirstLineOfText) {
  // The title is preferred over the text of the page body.
  EXPECT_EQ(AnswerLine(QStringLiteral("<html>\n<head><title>Error 1: please log in</title></head><body>x</body></html>")),
            QStringLiteral("Error 1: please log in"));
  // The empty first line is skipped and each run of blanks shrinks to one.
  EXPECT_EQ(AnswerLine(QStringLiteral("\r\n  first   line \r\nsecond")), QStringLiteral("first line"));
  EXPECT_EQ(AnswerLine(QString()), QStringLiteral("(빈 응답)"));
  // The limit includes the ellipsis: with 10, nine letters and the ellipsis remain.
  EXPECT_EQ(AnswerLine(QString(100, QLatin1Char('a')), 10), QString(9, QLatin1Char('a')) + QChar(0x2026));
}
