#include "messaging/TxSMS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>

#include <climits>

#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCursor.h"
#include "messaging/sms/SmsSendTarget.h"
#include "shell/dialogs/ProgressWindows.h"

namespace {

const QString kSection = QStringLiteral("SMS");

bool ServiceOfCode(const QString& code, SmsService* service) {
  if (code == QStringLiteral("1") || code == QStringLiteral("2"))
    *service = SmsService::SureM;
  else if (code == QStringLiteral("3"))
    *service = SmsService::Namoo;
  else if (code == QStringLiteral("4"))
    *service = SmsService::MSoft;
  else if (code == QStringLiteral("5"))
    *service = SmsService::Munjane;
  else
    return false;
  return true;
}

}  // namespace

QString TxSMS::NotAvailableText() { return QStringLiteral("문자 전송 기능이 아직 준비되지 않았습니다."); }

QString TxSMS::OverflowText() {
  return QStringLiteral("단체발송은 한 번에 %1명까지 보낼 수 있습니다.\r\r조건에 맞는 고객 중 처음 %1명만 담았습니다.")
      .arg(QLocale(QLocale::English).toString(kSmsCapacity));
}

QString TxSMS::ReadProvider() {
  if (!QDir(xLocalSettingsFolder()).exists()) return QStringLiteral("0");
  return IniFile(xLocalSettingsFile(QStringLiteral("SLUSER.INI"))).readString(kSection, QStringLiteral("SMS"), QStringLiteral("5"));
}

bool TxSMS::Send() {
  QString defaultSender;
  QString code;
  {
    WaitCursor wait;
    const IniFile ini(xLocalSettingsFile(QStringLiteral("SLUSER.INI")));
    if (ini.readString(kSection, QStringLiteral("OKTele"), QStringLiteral("N")) == QStringLiteral("Y"))
      defaultSender = ini.readString(kSection, QStringLiteral("UserTele"), QStringLiteral("0"));
    code = ReadProvider();
  }
  SmsService service;
  if (!ServiceOfCode(code, &service)) return false;
  SmsSendTarget* window = xSmsSendTarget(service);
  if (!window) {
    xMessage(NotAvailableText());
    return false;
  }
  Fill(*window, defaultSender, code);
  return true;
}

void TxSMS::ShowProviderForm() {
  SmsService service;
  if (!ServiceOfCode(ReadProvider(), &service)) return;
  if (SmsSendTarget* window = xSmsSendTarget(service)) window->BringToFront();
}

void TxSMS::SendSelection(Dataset* source, const std::function<void(const std::function<void()>& send)>& select) {
  SourceTable = source;
  Mode = QStringLiteral("A");
  bool sent = false;
  select([this, &sent] { sent = Send(); });
  if (sent) ShowProviderForm();
}

void TxSMS::Fill(SmsSendTarget& window, const QString& defaultSender, const QString& code) {
  const SmsService service = window.Service();
  window.BeginFill();
  window.SetMessageText(MessageText);
  window.SetSenderText(xIsEmpty(SenderNumber) ? defaultSender : SenderNumber);
  if (service == SmsService::SureM) window.SetAccount(code);
  if (Mode == QStringLiteral("N")) {
    window.SetRecipientText(QString());
  } else if (Mode == QStringLiteral("P")) {
    if (service == SmsService::SureM && !Phone3.isEmpty()) {
      SmsRecipients block = AddPersonPhones();
      window.SetRecipientText(xSmsGroupText(block.Count));
      window.TakeRecipients(std::move(block));
    } else {
      window.AddListLine(xSmsListLine(QLatin1Char(' '), 1, Phone, Name));
      window.SetRecipientText(Phone.trimmed());
      if (RPhone.trimmed().size() > 10) {
        window.AddListLine(xSmsListLine(QLatin1Char(' '), 2, RPhone, RName));
        window.OpenRightPanel(RName, RPhone.trimmed(), RMessage, RSender);
        if (service == SmsService::Namoo && !xIsEmpty(RSender)) window.MarkSenderFromCaller(2);
      }
    }
  } else if (Mode == QStringLiteral("A")) {
    if (service == SmsService::Namoo && OnRecipientText) window.SetRecipientTextMaker(OnRecipientText);
    SmsBatchResult batch = BuildBatch();
    window.SetRecipientText(xSmsGroupText(batch.Recipients.Count));
    window.TakeRecipients(std::move(batch.Recipients));
    if (service == SmsService::Namoo) window.MarkSenderFromCaller(1);
  }
  window.ShowFilled();
  if (SendNow) window.SendAtOnce();
}

SmsBatchResult TxSMS::BuildBatch() {
  if (!SourceTable || !SourceTable->isOpen()) return {};
  SmsBatchFields fields;
  fields.ConsentField = ConsentField;
  fields.KeyField = KeyField;
  fields.NameField = Name;
  fields.PhoneField = Phone;
  fields.SecondPhoneField = SecondPhoneField;
  fields.ReadField = ReadField;

  const qint64 size = xSmsWalkSize(*SourceTable);
  TFormProgressTerm progress;
  progress.SetTitle(QStringLiteral("단체발송 주소록 생성중입니다."));
  progress.SetMax(static_cast<int>(std::min<qint64>(size, INT_MAX)));
  // The bar follows the walk a few times a second: drawing it for every
  // record would take longer than the walk.
  QElapsedTimer shown;
  shown.start();
  SmsBatchResult result = xBuildSmsBatch(*SourceTable, fields, [&](qint64 ordinal) {
    if (ordinal == 1 || ordinal == size || shown.elapsed() >= 50) {
      shown.restart();
      progress.SetProgress(static_cast<int>(std::min<qint64>(ordinal, INT_MAX)));
    }
    return !progress.Cancelled;
  });
  progress.hide();
  if (result.Overflow) xMessage(OverflowText());
  return result;
}

SmsRecipients TxSMS::AddPersonPhones() const {
  SmsRecipients block;
  const std::pair<QString, QString> people[] = {{Phone, Name}, {SecondPhoneField, Name2}, {Phone3, Name3}};
  for (const auto& [phone, name] : people) {
    if (phone.trimmed().size() <= 10) continue;
    SmsRecipient r;
    r.Phone = xSmsItemText(phone);
    r.Name = xSmsItemText(name);
    block.Items.push_back(std::move(r));
    ++block.Count;
  }
  return block;
}
