// What the message services reached by HTTP form posts share: one request
// per connection, HTTP/1.0, the user agent they expect, every field value
// form-URL encoded with empty fields left out; the kind of a message and
// the refusals of a group send.
//
// One thread at a time (the requests are synchronous; the send window
// makes them under its wait window, off its own thread).
#pragma once

#include <QString>

#include <functional>

#include "library/net/FormBody.h"
#include "library/net/HttpClient.h"
#include "library/net/ServiceSettings.h"
#include "messaging/sms/SmsProvider.h"

// The client for the service's `endpoint` ("WEB", "GROUP") of
// LOG/SLSERVICE.INI.
net::HttpClient xSmsWebClient(net::Service service, const QString& endpoint);

// An empty form that encodes every value and leaves out empty ones.
net::FormBody xSmsForm();

// The answer of a form post to `path` as CP949 text; `failed` when the
// request failed (no connection, a time-out, an HTTP error status), and
// then *unknown (when given) tells whether it had gone out (the service may
// have taken it) and *error why it failed.
QString xSmsPost(net::Service service, const QString& endpoint, const QString& path, const net::FormBody& form,
                 const QString& failed, bool* unknown = nullptr, QString* error = nullptr);

// The sentence of a send whose request went out without a clean answer,
// `why` saying what came instead.
QString xSmsUnknownText(const QString& why);
// `why` of a send: the failure of the request when it got no answer, else
// the answer that was none, by its first line.
QString xSmsUnknownWhy(bool noAnswer, const QString& error, const QString& answer);

// Opens the service's page at `path` (its query already encoded) in the
// browser; a refusal with the reason when the service has no address.
SmsReply xSmsOpenWebPage(SmsService service, const QString& path);

// The kind a message goes as: SMS unless MMS was chosen, then MMS with a
// picture and LMS without.
enum class SmsKind { Sms, Lms, Mms };
SmsKind xSmsKindOf(const SmsMessage& m);
QString xSmsKindName(SmsKind kind);  // "SMS", "LMS", "MMS"

template <class Price>
Price xSmsPriceOf(SmsKind kind, Price sms, Price lms, Price mms) {
  return kind == SmsKind::Sms ? sms : kind == SmsKind::Lms ? lms : mms;
}

// A group of `wanted` the balance pays only `possible` (as laid out) of.
QString xSmsGroupShortText(int wanted, SmsKind kind, const QString& possible);
// A group whose picture could not be sent to the service.
QString xSmsGroupPictureFailedText();

// The checks before a group's first request: the balance pays for all
// `wanted` messages (`possible` of them, shown as `possibleText`), and an
// MMS has its picture uploaded once (`upload` gives the server's name, ""
// on failure). False, with out->last the refusal, when nothing may go.
bool xSmsGroupMayStart(SmsKind kind, int wanted, double possible, const QString& possibleText, int pictureFailedCode,
                       const std::function<QString()>& upload, QString* file, SmsGroupOutcome* out);
