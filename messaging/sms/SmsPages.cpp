#include "messaging/sms/SmsPages.h"

#include <QUrl>

#include "library/files/OutsidePrograms.h"
#include "library/net/ServiceSettings.h"
#include "library/ui/Message.h"

net::Service xSmsNetService(SmsService s) {
  switch (s) {
    case SmsService::SureM: return net::Service::SureM;
    case SmsService::Namoo: return net::Service::Namoo;
    case SmsService::MSoft: return net::Service::MSoft;
    case SmsService::Munjane: return net::Service::Munjane;
  }
  return net::Service::Munjane;
}

QString xSmsPageAddress(SmsService service, const QString& path, QString* error) {
  const net::Peer web = net::ServicePeer(xSmsNetService(service), QStringLiteral("WEB"));
  const net::Result address = net::CheckAddress(web);
  if (!address.ok) {
    if (error) *error = address.message;
    return {};
  }
  const QString port = web.port > 0 && web.port != 80 ? QStringLiteral(":%1").arg(web.port) : QString();
  return QStringLiteral("http://%1%2%3").arg(web.host, port, path);
}

bool xOpenSmsPage(SmsService service, const QString& path) {
  QString error;
  const QString address = xSmsPageAddress(service, path, &error);
  if (address.isEmpty()) {
    xMessage(error);
    return false;
  }
  xLauncher()->openUrl(QUrl(address));
  return true;
}
