// The message services' web pages (join, top-up, results, home): the
// address is the service's WEB endpoint of LOG/SLSERVICE.INI with the page's
// path, opened with the desktop's opener. A service without an address gives
// a clear message naming where to set it, and nothing is opened.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/net/ServiceSettings.h"
#include "messaging/sms/SmsProvider.h"

// The section of LOG/SLSERVICE.INI that holds the service's addresses.
net::Service xSmsNetService(SmsService service);

// The page's address, or "" with *error set when the service has no address.
QString xSmsPageAddress(SmsService service, const QString& path, QString* error);

// Opens the page; false (the message shown) when it has no address.
bool xOpenSmsPage(SmsService service, const QString& path);
