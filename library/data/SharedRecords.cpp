#include "library/data/SharedRecords.h"

aDMRecord aDMRecord::NotFound() {
  aDMRecord r;
  r.mailFlag = QStringLiteral("0");
  r.smsFlag = QStringLiteral("0");
  return r;
}

const std::vector<std::pair<QString, QString TSGSet::*>>& TSGSet::Keys() {
  static const std::vector<std::pair<QString, QString TSGSet::*>> keys = {
      {QStringLiteral("SGS_FRNO"), &TSGSet::frNo},
      {QStringLiteral("SGS_FRNOJONG"), &TSGSet::frNoJong},
      {QStringLiteral("SGS_FRCOMP"), &TSGSet::frComp},
      {QStringLiteral("SGS_FRNAME"), &TSGSet::frName},
      {QStringLiteral("SGS_FRADDR1"), &TSGSet::frAddr1},
      {QStringLiteral("SGS_FRADDR2"), &TSGSet::frAddr2},
      {QStringLiteral("SGS_FRUP"), &TSGSet::frUp},
      {QStringLiteral("SGS_FRJONG"), &TSGSet::frJong},
      {QStringLiteral("SGS_FRCONTACT"), &TSGSet::frContact},
      {QStringLiteral("SGS_FRMOBILE"), &TSGSet::frMobile},
      {QStringLiteral("SGS_FREMAIL"), &TSGSet::frEmail},
      {QStringLiteral("SGS_HANName"), &TSGSet::hanName},
      {QStringLiteral("SGS_HANSpec"), &TSGSet::hanSpec},
      {QStringLiteral("SGS_SFORM"), &TSGSet::sForm},
      {QStringLiteral("SGS_GFORM"), &TSGSet::gForm},
      {QStringLiteral("SGS_NODANS"), &TSGSet::noDans},
      {QStringLiteral("SGS_ZEROHIDE"), &TSGSet::zeroHide},
      {QStringLiteral("SGS_ZEROBUGA"), &TSGSet::zeroBuga},
      {QStringLiteral("SGS_ORGDAN"), &TSGSet::orgDan},
      {QStringLiteral("SGS_NEWDAN"), &TSGSet::newDan},
      {QStringLiteral("SGS_GDATE"), &TSGSet::gDate},
      {QStringLiteral("SGS_DANOK"), &TSGSet::danOk},
      {QStringLiteral("SGS_SEQOK"), &TSGSet::seqOk},
      {QStringLiteral("SGS_SLINEOK"), &TSGSet::sLineOk},
      {QStringLiteral("SGS_SLINE"), &TSGSet::sLine},
      {QStringLiteral("SGS_GLINEOK"), &TSGSet::gLineOk},
      {QStringLiteral("SGS_GLINE"), &TSGSet::gLine},
      {QStringLiteral("SGS_BUGAOK"), &TSGSet::bugaOk},
      {QStringLiteral("SGS_BUGAPER"), &TSGSet::bugaPer},
      {QStringLiteral("SGS_ChangeNo"), &TSGSet::changeNo},
      {QStringLiteral("SGS_DETOK"), &TSGSet::detOk},
      {QStringLiteral("SGS_FRTEL1"), &TSGSet::frTel1},
      {QStringLiteral("SGS_GMISMODE"), &TSGSet::gMisMode},
      {QStringLiteral("SGS_GSPCOK"), &TSGSet::gSpcOk},
      {QStringLiteral("SGS_SSPCOK"), &TSGSet::sSpcOk},
      {QStringLiteral("SGS_GTrmOK"), &TSGSet::gTrmOk},
  };
  return keys;
}

QString* TSGSet::field(const QString& key) {
  for (const auto& [k, member] : Keys())
    if (k.compare(key, Qt::CaseInsensitive) == 0) return &(this->*member);
  return nullptr;
}

int xCountNames(const aString99& names) {
  int n = 0;
  while (n < static_cast<int>(names.size()) && !names[static_cast<size_t>(n)].isEmpty()) ++n;
  return n;
}

QStringList xNamesOf(const aString99& names) {
  QStringList out;
  for (int i = 0; i < xCountNames(names); ++i) out << names[static_cast<size_t>(i)];
  return out;
}
