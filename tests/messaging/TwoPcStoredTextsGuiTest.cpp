// The stored mail and text-message texts as two PCs change them (real
// processes on one data folder): the picker's "수정[F3]" opens the text's
// edit dialog, whose F12 saves. What the other PC saved meanwhile stays;
// where both changed one field this PC is asked, by the field's name; a
// text the other PC deleted meanwhile is said to be so, and nothing is
// stored.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "messaging/TFormSLMailMessage.h"
#include "messaging/TFormSLSMSMessage.h"
#include "messaging/mail/MailTexts.h"
#include "tests/support/TwoPcWindow.h"

namespace {

// A picker of stored texts on its one text; F3 opens the edit dialog on it
// as the picker's own F3 does (mode "REP" over the table standing on the
// text).
template <class Picker, class Dialog>
class StoredTextEditor : public TwoPcWindowEditor {
 public:
  // The table stands on the text from the moment the list shows, as the
  // picker's own does.
  bool Open() override {
    picker_ = std::make_unique<Picker>();
    return Show(picker_.get()) && picker_->RowCount() == 1 && OpenTable(table_) && table_.first() && !table_.eof();
  }
  bool Change() override {
    dialog_ = std::make_unique<Dialog>();
    dialog_->Mode = QStringLiteral("REP");
    dialog_->Table = &table_;
    return Show(dialog_.get());
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!OpenTable(t) || !t.first() || t.eof()) return QStringLiteral("(unreadable)");
    return (t.fieldType(field) == 'M' ? t.memo(field) : t.text(field)).trimmed();
  }

 protected:
  QWidget* Box(const QString& field) override {
    if (field.endsWith(QLatin1String("GRP"))) return dialog_->GroupEdit();
    if constexpr (std::is_same_v<Dialog, TFormSLMailMsgGet>) {
      if (field == QLatin1String("MAILMSG")) return dialog_->TitleEdit();
      return dialog_->BodyEdit();
    } else {
      return dialog_->Editor();
    }
  }

 private:
  static DbResult OpenTable(Dataset& t) {
    return std::is_same_v<Picker, TFormSLMailMessage> ? OpenSLMAILTable(xDataPath(), t, true, false)
                                                      : OpenSLSMSTable(xDataPath(), t, true, false);
  }

  std::unique_ptr<Picker> picker_;
  Dataset table_;
  std::unique_ptr<Dialog> dialog_;
};

using MailTextEditor = StoredTextEditor<TFormSLMailMessage, TFormSLMailMsgGet>;
using SmsTextEditor = StoredTextEditor<TFormSLSMSMessage, TFormSLSMSMsgGet>;

const TwoPcWindowCase kCases[] = {
    {"stored mail texts", TwoPc::Make<MailTextEditor>,
     {"MAILMSG", "이 PC 제목"}, {"MAILGRP", "B그룹"}, "메시지 그룹", "이 문구는 다른 곳에서 삭제되었습니다."},
    {"stored text messages", TwoPc::Make<SmsTextEditor>,
     {"SMSMEM", "이 PC 문구"}, {"SMSGRP", "B그룹"}, "메시지 그룹", "이 문구는 다른 곳에서 삭제되었습니다."},
};
const bool kOtherPc = TwoPc::RegisterOtherPc(kCases);

class TwoPcStoredTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    pcs_.Become(0);
    Dataset mail, sms;
    ASSERT_TRUE(OpenSLMAILTable(pcs_.data(), mail, true, false));
    ASSERT_TRUE(SaveMailText(mail, true, {"원래그룹", "원래 제목", "원래 본문"}));
    ASSERT_TRUE(OpenSLSMSTable(pcs_.data(), sms, true, false));
    ASSERT_TRUE(SaveStoredText(sms, true, {"SMSGRP", "SMSMSG", "SMSMEM"}, {"원래그룹", "원래 문구", "원래 문구"}));
  }
  PcGroup pcs_{2, 5000};
};

TEST_F(TwoPcStoredTexts, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs_, c);
  // The one-line text of a text message follows the merged body.
  Dataset sms;
  ASSERT_TRUE(OpenSLSMSTable(pcs_.data(), sms, true, false) && sms.first());
  EXPECT_EQ(sms.text("SMSMSG").trimmed(), "이 PC 문구5");
}

TEST_F(TwoPcStoredTexts, ASaveOntoATextDeletedMeanwhileSaysSoAndStoresNothing) {
  for (const TwoPcWindowCase& c : kCases) ExpectSaveOntoDeletedRefused(pcs_, c);
}

}  // namespace
