// Tables of messaging: the stored text-message texts and the stored mail
// texts.
#include "library/data/TableLayouts.h"

namespace {

TableLayout SlMail() {
  TableLayout t;
  t.fileName = QStringLiteral("SLMAIL.DBF");
  t.fields = {CharField("MAILGRP", 20), CharField("MAILMSG", 50), MemoField("MAILMEM")};
  t.tags = {{"MAILGRP", "MAILGRP+MAILMSG"}};
  return t;
}

TableLayout SlSms() {
  TableLayout t;
  t.fileName = QStringLiteral("SLSMS.DBF");
  t.fields = {CharField("SMSGRP", 20), CharField("SMSMSG", 84), MemoField("SMSMEM")};
  t.tags = {{"SMSGRP", "SMSGRP+SMSMSG"}};
  return t;
}

}  // namespace

std::vector<TableLayout> MessagingTableLayouts() { return {SlMail(), SlSms()}; }
