// Tables of the common library and the administration: the change-event log,
// the pick lists, the users, the backup history and the per-period tables.
#include "library/data/TableLayouts.h"

namespace {

// Reached through CoinMonthLayout(), which finds it by its home; the file name is a sample for the
// monthly tables. SLB01 is the default order because its tag comes first and defaultOrder stays 1.
TableLayout CoinMonth() {
  TableLayout t;
  t.fileName = QStringLiteral("DB200001.DBF");
  t.home = TableHome::kCoin;
  t.inKit = false;
  t.fields = {CharField("SLB01", 2),  CharField("SLB02", 12), CharField("SLB03", 26), CharField("SLB04", 26),
              CharField("SLB05", 3),  MemoField("SLB09"),     NumField("SLB11", 9),   NumField("SLB12", 9),
              NumField("SLB13", 9),   NumField("SLB14", 8)};
  // The second key is 12 + 26 + 2 = 40 characters long: rows with equal SLB02 are ordered by
  // SLB03, then by SLB01.
  t.tags = {{"SLB01", "SLB01"}, {"SLB02", "SLB02+SLB03+SLB01"}, {"SLB03", "SLB03"}};
  t.honoursRebuild = true;
  return t;
}

// Found by its home as well, through TimeYearLayout().
TableLayout TimeYear() {
  TableLayout t;
  t.fileName = QStringLiteral("SL2000.DBF");
  t.home = TableHome::kTime;
  t.inKit = false;
  t.fields = {CharField("DATE", 10), CharField("LUNAR", 10), CharField("SLM99", 4), CharField("STR1", 46),
              MemoField("MEMO1")};
  // The two calls add 60 fields, H01 to H30 and then T01 to T30, making 65 with the five above. A
  // fitted table takes its fields in this order, so all H fields precede the T fields.
  AddCharFields(&t.fields, "H%02d", 1, 30, 5);
  AddCharFields(&t.fields, "T%02d", 1, 30, 40);
  t.tags = {{"DATE", "DATE"}};
  return t;
}

TableLayout SlBack() {
  TableLayout t;
  t.fileName = QStringLiteral("SLBACK.DBF");
  t.fields = {CharField("SLBACK01", 10), CharField("SLBACK02", 5), CharField("SLBACK03", 30),
              CharField("SLBACK04", 50), CharField("SLBACK05", 8), NumField("SLBACK11", 9)};
  // The third value makes the tag descending, so the default order starts at the highest SLBACK01,
  // and within it at the highest SLBACK02.
  t.tags = {{"SLBACK01", "SLBACK01+SLBACK02", true}};
  return t;
}

TableLayout SlEvent() {
  TableLayout t;
  t.fileName = QStringLiteral("SLEVENT.DBF");
  t.fields = {CharField("SLEVENT01", 10), CharField("SLEVENT02", 5),  CharField("SLEVENT03", 3),
              CharField("SLEVENT04", 4),  CharField("SLEVENT05", 10), CharField("SLEVENT06", 10),
              CharField("SLEVENT07", 14)};
  // The position matters: the first tag is the default order, so a new tag belongs at the end.
  t.tags = {{"SLEVENT01", "SLEVENT01"}, {"SLEVENT05", "SLEVENT05"}};
  return t;
}

TableLayout SlPass21() {
  TableLayout t;
  t.fileName = QStringLiteral("SLPASS21.DBF");
  t.fields = {CharField("USERNAME", 10), CharField("USERID", 14), CharField("USERPASS", 14),
              CharField("USERADD", 4),   CharField("USERREP", 4), CharField("USERDEL", 4),
              CharField("USERPRT", 4),   CharField("USERCOS", 4), CharField("USERCMS", 4),
              CharField("USERSUP", 4),   CharField("USERENA", 4)};
  // No tags are declared, so there is no index file and the table opens in record order.
  t.defaultOrder = 0;
  // xUpgradeTable() opens the old table with this value and creates the fitted one with the same.
  t.password = QByteArrayLiteral("90210473");
  return t;
}

TableLayout SlWith() {
  TableLayout t;
  t.fileName = QStringLiteral("SLWITH.DBF");
  t.fields = {CharField("SLM04", 10),     CharField("SLM26", 14),     CharField("SLMS04", 20),
              CharField("IP032", 6),      CharField("SLLST03", 52),   CharField("SLB0211", 12),
              CharField("SLB0212", 4),    CharField("SLFRONT06", 40), CharField("SLFRONT09", 10),
              CharField("SLFRONT11", 40), CharField("SLFRONT13", 40), CharField("SLFRONT14", 40),
              CharField("SLFRONT15", 40), CharField("SLFRONT16", 40), CharField("ASM03", 44),
              CharField("ASM04", 22),     CharField("ASM08", 22),     CharField("ASM19", 10),
              CharField("SLB022", 12),    CharField("SLC14", 40),     CharField("SLC15", 40)};
  // Record order again, as no tags are declared.
  t.defaultOrder = 0;
  return t;
}

}  // namespace

// A layout takes effect only once it is listed here. The sequence is free, since TableLayouts()
// sorts, but there should be one layout each for the COIN and TIME homes: FindPeriod() returns the
// first it meets.
std::vector<TableLayout> CommonTableLayouts() {
  return {CoinMonth(), TimeYear(), SlBack(), SlEvent(), SlPass21(), SlWith()};
}
