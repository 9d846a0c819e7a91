// Tables of the office tools: consultations, the serial-number register,
// related persons, attached documents and the address data.
//
// The address data lies in the program folder's ZIPCODE folder: the
// road-name table ZIPCODE.DBF, the lot-number table POSTCODE.DBF (in the
// data folder when no road-name data is installed) and one province table
// per province, which ties a lot number to its road-name address.
#include "library/data/TableLayouts.h"

namespace {

TableLayout SlDoc() {
  TableLayout t;
  t.fileName = QStringLiteral("SLDOC.DBF");
  // Nine documents: description and stored file name (the owner's name, "_"
  // and the picked file's name).
  t.fields = {CharField("SLDOC01", 11), NumField("SLDOC02", 2)};
  // Each document takes two numbers from its own block of ten: i = 1 gives SLDOC11 and SLDOC12, i
  // = 9 gives SLDOC91 and SLDOC92. A tenth would give SLDOC101 and break the two-digit numbering.
  for (int i = 1; i <= 9; ++i) {
    AddCharFields(&t.fields, "SLDOC%02d", i * 10 + 1, i * 10 + 1, 20);
    // First and last number are equal, so each call adds a single field. The nine pairs take 9 x
    // (20 + 120) = 1260 characters; a stored name, with owner and underscore, has to fit in 120.
    AddCharFields(&t.fields, "SLDOC%02d", i * 10 + 2, i * 10 + 2, 120);
  }
  t.tags = {{"SLDOC01", "SLDOC01"}};
  return t;
}

TableLayout SlFront() {
  TableLayout t;
  t.fileName = QStringLiteral("SLFRONT.DBF");
  t.fields = {CharField("SLFRONT01", 10), CharField("SLFRONT02", 5),  CharField("SLFRONT03", 10),
              CharField("SLFRONT04", 30), CharField("SLFRONT05", 14), CharField("SLFRONT06", 40),
              CharField("SLFRONT07", 10), CharField("SLFRONT08", 5),  CharField("SLFRONT09", 10),
              CharField("SLFRONT10", 10), CharField("SLFRONT11", 40), CharField("SLFRONT12", 14),
              CharField("SLFRONT13", 40), CharField("SLFRONT14", 40), CharField("SLFRONT15", 40),
              CharField("SLFRONT16", 40), CharField("SLFRONT65", 99), CharField("SLFRONT77", 4),
              MemoField("SLFRONT88"),     CharField("SLFRONT99", 4)};
  // The first two tags hold the same three fields in different order, 25 characters each: one
  // finds rows by SLFRONT01, the other by SLFRONT03. SLFRONT07 and SLFRONT08 have no tag of their
  // own and are reached through SLFRONT09.
  t.tags = {{"SLFRONT01", "SLFRONT01+SLFRONT02+SLFRONT03"},
            {"SLFRONT03", "SLFRONT03+SLFRONT01+SLFRONT02"},
            {"SLFRONT10", "SLFRONT10"},
            {"SLFRONT04", "SLFRONT04"},
            {"SLFRONT09", "SLFRONT09+SLFRONT07+SLFRONT08"},
            {"SLFRONT77", "SLFRONT77"}};
  return t;
}

TableLayout SlModel() {
  TableLayout t;
  t.fileName = QStringLiteral("SLMODEL.DBF");
  // SLMODEL04 is twice as wide as SLMODEL01, so its joined key is the longest of the joined ones:
  // 44 + 22 = 66 characters, against 44 for SLMODEL05 and SLMODEL06.
  t.fields = {CharField("SLMODEL01", 22), CharField("SLMODEL02", 22), CharField("SLMODEL03", 10),
              CharField("SLMODEL04", 44), CharField("SLMODEL05", 22), CharField("SLMODEL06", 22),
              CharField("SLMODEL07", 10), CharField("SLMODEL08", 40), CharField("SLMODEL09", 22),
              CharField("SLMODEL66", 170)};
  // SLMODEL01 closes three of the keys, so rows with the same leading value come out in its order.
  // SLMODEL09 stands before SLMODEL07 in this list, so order numbers do not follow the field
  // numbers.
  t.tags = {{"SLMODEL01", "SLMODEL01"},
            {"SLMODEL03", "SLMODEL03"},
            {"SLMODEL04", "SLMODEL04+SLMODEL01"},
            {"SLMODEL05", "SLMODEL05+SLMODEL01"},
            {"SLMODEL06", "SLMODEL06+SLMODEL01"},
            {"SLMODEL09", "SLMODEL09"},
            {"SLMODEL07", "SLMODEL07+SLMODEL03"},
            {"SLMODEL66", "SLMODEL66"}};
  return t;
}

TableLayout SlRel() {
  TableLayout t;
  t.fileName = QStringLiteral("SLREL.DBF");
  t.fields = {CharField("SLREL01", 11), CharField("SLREL02", 10), CharField("SLREL03", 22), CharField("SLREL04", 22),
              CharField("SLREL05", 14), CharField("SLREL06", 14), CharField("SLREL07", 14), CharField("SLREL12", 14),
              CharField("SLREL22", 40), CharField("SLREL23", 40), CharField("SLREL24", 30), CharField("SLREL25", 14),
              CharField("SLREL26", 14), CharField("SLREL27", 14), CharField("SLREL29", 14), CharField("SLREL32", 40),
              CharField("SLREL33", 40), CharField("SLREL34", 14), CharField("SLREL36", 14)};
  // The key is the owner alone, so the index gives no order of its own among several rows of one
  // owner.
  t.tags = {{"SLREL01", "SLREL01"}};
  return t;
}

TableLayout PostCode() {
  // Leaves home at its default, unlike ZipCode and Province, which name the program's ZIPCODE
  // folder.
  TableLayout t;
  t.fileName = QStringLiteral("POSTCODE.DBF");
  t.fields = {CharField("ZIPCODE", 7), CharField("SIDO", 4), CharField("GUGUN", 17), CharField("DONG", 52),
              CharField("BUNJI", 17),  CharField("DDD", 3),  CharField("ETC", 70)};
  t.tags = {{"ZIPCODE", "ZIPCODE"}, {"ETC", "ETC"}};
  return t;
}

TableLayout ZipCode() {
  TableLayout t;
  t.fileName = QStringLiteral("ZIPCODE.DBF");
  t.home = TableHome::kProgramZipcode;
  t.fields = {CharField("ZIPCODE", 7), CharField("SIDO", 14), CharField("GUGUN", 18), CharField("DONG", 8),
              CharField("DCODE", 12),  CharField("DNAME", 22), CharField("DR", 40),   CharField("BNAME", 12),
              CharField("DDD", 3),     CharField("ETC", 70)};
  // Same two tags as POSTCODE.DBF on fields of the same widths, 7 and 70, so a search key made for
  // one table also fits the other.
  t.tags = {{"ZIPCODE", "ZIPCODE"}, {"ETC", "ETC"}};
  return t;
}

// One province table; every province has the same fields.
TableLayout Province(const char* code) {
  TableLayout t;
  t.fileName = QStringLiteral("ZIP%1.DBF").arg(QLatin1String(code));
  t.home = TableHome::kProgramZipcode;
  // ETC takes 100 characters here against 70 in the two postal code tables, so a search text cut
  // to their width covers only the front part of this key.
  t.fields = {CharField("SIDO", 20),  CharField("GUGUN", 24), CharField("DONG", 24),  CharField("RI", 24),
              CharField("SAN", 1),    CharField("SUB", 1),    CharField("GBON", 4),   CharField("GBU", 4),
              CharField("DNAME", 80), CharField("KBON", 5),   CharField("KBU", 5),    CharField("KNAME", 40),
              CharField("ZIPCODE", 7), CharField("ETC", 100)};
  t.tags = {{"ETC", "ETC"}};
  return t;
}

}  // namespace

std::vector<TableLayout> ToolTableLayouts() {
  // The six single tables come first and the loop appends the provinces, which makes 6 + 16 = 22
  // layouts.
  std::vector<TableLayout> v = {PostCode(), SlDoc(), SlFront(), SlModel(), SlRel(), ZipCode()};
  for (const char* code : {"SW", "BS", "DG", "IC", "KJ", "DJ", "US", "GG", "KW", "CB", "CN", "JB", "JN", "KB", "KN", "JJ"})
    v.push_back(Province(code));
  return v;
}
