#include "messaging/sms/SmsWindowLogic.h"

#include <QHash>

#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/text/TextWrap.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kKeptLines = 250;
}  // namespace

QString xSmsEditorText(const QStringList& lines) { return lines.join(kCrLf); }

SmsCount xSmsByteCount(const QStringList& lines, int redFrom) {
  SmsCount c;
  c.n = xByteCount(xSmsText(xSmsEditorText(lines)));
  c.red = c.n >= redFrom;
  c.text = QString::number(c.n);
  return c;
}

SmsCount xSmsPackedCount(const QStringList& lines) {
  SmsCount c;
  c.n = xByteCount(xMemoToText(lines, 16));
  c.red = c.n > 80;
  c.text = QStringLiteral("%1 / 80").arg(c.n);
  return c;
}

QString xKeptLineKey(int n) { return QStringLiteral("SENDMESS%1").arg(n, 3, 10, QLatin1Char('0')); }

QStringList xReadKeptLines(const IniFile& ini, const QString& section, const QString& sentinel) {
  QStringList lines;
  for (int n = 0; n < kKeptLines; ++n) {
    const QString value = ini.readString(section, xKeptLineKey(n), sentinel);
    if (value.left(3) == sentinel) break;
    lines << Cp949::LeftBytes(value.mid(1, 16), 16);
  }
  return lines;
}

bool xWriteKeptLines(IniFile& ini, const QString& section, const QStringList& lines, const QString& sentinel,
                     QString* error) {
  int n = 0;
  for (; n < lines.size() && n < kKeptLines - 1; ++n)
    if (!ini.writeString(section, xKeptLineKey(n), QStringLiteral("/") + lines[n], error)) return false;
  return ini.writeString(section, xKeptLineKey(n), sentinel, error);
}

bool xToggleSmsExclusion(SmsRecipients& block, int index) {
  if (index < 0 || index >= block.Count || index >= static_cast<int>(block.Items.size())) return false;
  SmsRecipient& r = block.Items[static_cast<size_t>(index)];
  if (r.Mark == QLatin1Char('x')) {
    r.Mark = QLatin1Char(' ');
    --block.ExcludedCount;
  } else {
    r.Mark = QLatin1Char('x');
    ++block.ExcludedCount;
  }
  return true;
}

SmsRecipients xSmsSheetRecipients(const QList<SmsSheetRow>& rows, const SmsRecipients& previous) {
  SmsRecipients block;
  const qsizetype last = std::min<qsizetype>(rows.size(), kSmsCapacity);
  // The last row of each number: earlier rows of it are the repeats.
  QHash<QString, qsizetype> lastRow;
  for (qsizetype i = 0; i < last; ++i)
    if (!rows[i].phone.isEmpty()) lastRow.insert(rows[i].phone, i);
  for (qsizetype i = 0; i < last; ++i) {
    if (rows[i].phone.isEmpty()) continue;
    SmsRecipient r;
    const size_t at = static_cast<size_t>(block.Count);
    if (at < previous.Items.size()) {
      r.Key = previous.Items[at].Key;
      r.DateText = previous.Items[at].DateText;
    }
    r.Phone = xSmsItemText(rows[i].phone);
    r.Name = xSmsItemText(rows[i].name);
    if (lastRow.value(rows[i].phone) != i) {
      r.Mark = QLatin1Char('*');
      ++block.DupeCount;
    }
    block.Items.push_back(std::move(r));
    ++block.Count;
  }
  return block;
}

QString xSmsPersonalText(const QString& message, const QString& name, const QString& dateText) {
  if (!message.contains(QStringLiteral(".NAME")) && !message.contains(QStringLiteral(".DATE"))) return message;
  QString text = message;
  text.replace(QStringLiteral(".NAME"), name.trimmed(), Qt::CaseInsensitive);
  text.replace(QStringLiteral(".DATE"), dateText.trimmed(), Qt::CaseInsensitive);
  return text;
}

QString xSmsGroupSummary(bool mms, int attempted, bool skipDuplicates, int dupeCount, int failures) {
  QStringList lines;
  lines << QStringLiteral("%1 전송을 완료하였습니다 ( %2 )").arg(mms ? QStringLiteral("MMS") : QStringLiteral("SMS")).arg(attempted);
  lines << (skipDuplicates && dupeCount > 0 ? QStringLiteral("%1개의 자료가 중복되어 발송에서 제외되었습니다").arg(dupeCount)
                                            : QString());
  lines << (failures > 0 ? QStringLiteral("%1개의 자료가 전송시에 오류가 발생하였습니다").arg(failures) : QString());
  lines << QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다");
  return lines.join(QLatin1Char('\r'));
}

QString xSmsUnmappableText(const QString& text, const QString& what) {
  const qsizetype at = Cp949::Unmappable(text);
  if (at < 0) return {};
  const QString ch = text.at(at).isHighSurrogate() && at + 1 < text.size() ? text.mid(at, 2) : text.mid(at, 1);
  return QStringLiteral("%1에 문자메시지로 보낼 수 없는 글자 \"%2\"가 있습니다.\r\r그 글자를 지우고 다시 하십시오.").arg(what, ch);
}
