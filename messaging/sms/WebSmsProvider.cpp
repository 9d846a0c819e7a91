#include "messaging/sms/WebSmsProvider.h"

#include "library/net/ServiceSettings.h"
#include "messaging/sms/SmsPages.h"

bool WebSmsProvider::OpenGroup(const std::vector<SmsMessage>& messages,
                               const std::function<Payable(SmsKind kind)>& payable, int pictureFailedCode,
                               SmsKind* kind, QString* file, SmsGroupOutcome* out) {
  if (messages.empty()) return false;
  const SmsMessage& first = messages.front();
  *kind = xSmsKindOf(first);
  const Payable possible = payable(*kind);
  QString error;
  return xSmsGroupMayStart(*kind, static_cast<int>(messages.size()), possible.count, possible.text, pictureFailedCode,
                           [&] { return UploadPicture(first.picture, &error); }, file, out);
}

QString WebSmsProvider::MissingAddressText() const {
  const net::Peer web = net::ServicePeer(xSmsNetService(Service()), QStringLiteral("WEB"));
  if (!web.host.trimmed().isEmpty()) return {};
  return QStringLiteral("오류 : 문자메시지 서버의 주소가 설정되어 있지 않아 로그인할 수 없습니다.\r\r"
                        "주소는 이 PC의 설정 파일에 적습니다:\r%1\r"
                        "(설치할 때 정하는 값입니다. 모르시면 고객지원실로 문의하십시오)")
      .arg(web.setting);
}
