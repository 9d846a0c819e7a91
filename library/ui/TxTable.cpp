#include "library/ui/TxTable.h"

#include <QHash>

#include "library/settings/Folders.h"
#include "library/ui/Message.h"
#include "library/ui/PickListData.h"
#include "library/ui/TFormSLTable.h"

namespace {

PickListCapture* g_capture = nullptr;

const QString kTwoColumnList = QStringLiteral("SLB021");

}  // namespace

QString TxTable::CaptionOf(const QString& code) {
  static const QHash<QString, QString> captions = {
      {QStringLiteral("SLM04"), QStringLiteral(" 분류")},
      {QStringLiteral("SLM26"), QStringLiteral(" 직책")},
      {QStringLiteral("IP032"), QStringLiteral(" 가족관계")},
      {QStringLiteral("SLLST03"), QStringLiteral(" 거래내용")},
      {QStringLiteral("SLB021"), QStringLiteral(" 금전적요")},
      {QStringLiteral("SLB022"), QStringLiteral(" 예금적요")},
      {QStringLiteral("SLC14"), QStringLiteral(" 업태")},
      {QStringLiteral("SLC15"), QStringLiteral(" 종목")},
      {QStringLiteral("SLFRONT06"), QStringLiteral(" 상담제목")},
      {QStringLiteral("SLFRONT09"), QStringLiteral(" 처 리 자")},
      {QStringLiteral("SLFRONT11"), QStringLiteral(" 기타사항1")},
      {QStringLiteral("SLFRONT13"), QStringLiteral(" 기타사항2")},
      {QStringLiteral("SLFRONT14"), QStringLiteral(" 기타사항3")},
      {QStringLiteral("SLFRONT15"), QStringLiteral(" 기타사항4")},
      {QStringLiteral("SLFRONT16"), QStringLiteral(" 기타사항5")},
      {QStringLiteral("ASM03"), QStringLiteral(" 모델명")},
      {QStringLiteral("ASM04"), QStringLiteral(" 제품사양")},
      {QStringLiteral("ASM19"), QStringLiteral(" 누구")},
  };
  return captions.value(code.toUpper(), QStringLiteral(" 테이블"));
}

QStringList TxTable::ColumnsOf(const QString& code) {
  if (code.compare(kTwoColumnList, Qt::CaseInsensitive) == 0)
    return {QStringLiteral("SLB0211"), QStringLiteral("SLB0212")};
  return {code.toUpper()};
}

bool TxTable::Execute(const QString& code, QWidget* parent) {
  if (PickListCapture* capture = PickListCapture::active()) return capture->answer(code, &Value, &Value2);
  QString error;
  const std::unique_ptr<PickListData> data = PickListData::Open(xDataPath(), ColumnsOf(code), &error);
  if (!data) {
    xMessage(error);
    return false;
  }
  TFormSLTable picker(data.get(), code, MultiSelect, parent);
  const bool chosen = picker.exec() == ModalResult::Ok;
  if (code.compare(kTwoColumnList, Qt::CaseInsensitive) == 0) {
    Value = data->entry(picker.currentRow(), 0).trimmed();
    Value2 = data->entry(picker.currentRow(), 1).trimmed();
  } else {
    Value = picker.helpText().trimmed();
  }
  return chosen;
}

PickListCapture::PickListCapture() : previous_(g_capture) { g_capture = this; }
PickListCapture::~PickListCapture() { g_capture = previous_; }
PickListCapture* PickListCapture::active() { return g_capture; }

void PickListCapture::answerNext(bool chosen, const QString& value, const QString& value2) {
  answers_.append(Answer{chosen, value, value2});
}

bool PickListCapture::answer(const QString& code, QString* value, QString* value2) {
  codes_.append(code);
  if (answers_.isEmpty()) return false;
  const Answer a = answers_.takeFirst();
  *value = a.value;
  *value2 = a.value2;
  return a.chosen;
}
