// A parcel-number address (district, town, parcel number) turned into the
// road-name address with its post code, looked up in the province matching
// tables of the installed address data (ZIPSW.DBF ... ZIPJJ.DBF in the
// program folder's ZIPCODE folder, tag ETC on the parcel key "GUGUN DONG
// [village] main sub").
//
// The province comes from the word the trimmed address begins with: 서울,
// 부산, 대구, 인천, 광주, 대전, 울산, 경기, 강원, 충북/충청북도, 충남/충청남도,
// 전북/전라북도, 전남/전라남도, 경북/경상북도, 경남/경상남도, 제주.
//
// First attempt, the parcel key: "번지" becomes a blank; the address is
// split at blanks into at most 8 words (the 8th keeps the rest of the
// text); the first word that begins with a digit is the main number, ending
// at a "-" before the next blank (what follows starts the sub-number), and
// followed by the word "0" when a blank follows it without a "-"; digits are
// removed from the third word (역삼1동 becomes the legal town 역삼동). With k
// the first word from the second on that begins with a digit (4 when none),
// the key is words 2 to k+1 and the detail words k+2 to 8.
// Second attempt, the building name: "아파트" removed, split at blanks; the
// rows of "word2 word3" whose building name KNAME contains word 4.
//
// A row counts only when its key equals the sought key or continues it
// after a blank: "강남구 역삼동 12" never takes the row of parcel 120. The
// parcel key is sought only when the address holds a parcel number (a word
// beginning with a digit): a town alone names no building.
//
// Results (row fields trimmed):
//   road address 1  SIDO GUGUN DNAME KBON[-KBU]   (no "-KBU" when KBU is "0";
//                   an empty KBU leaves the "-")
//   road address 2  detail (DONG[,KNAME])         (as built: " (DONG)" when
//                   there is no detail; the building-name attempt's detail
//                   words each come with a blank in front)
//   post code       "123-456"
//
// User-interface thread only (it opens a table).
#pragma once

#include <QString>

struct ZipAddress {
  QString roadAddress1;
  QString roadAddress2;
  QString zipCode;
};

// The province table for the address ("ZIPSW.DBF"), or "" when the address
// begins with no province word.
QString xZipProvinceTable(const QString& address);

// Looks the address up with the tables of `programFolder`. True when a row
// matched; only then is *result written. Shows no message: a missing
// province word, table or row gives false (a table that cannot be opened
// leaves the opener's sentence in *error when given).
bool xZipFromAddress(const QString& programFolder, const QString& address, ZipAddress* result,
                     QString* error = nullptr);

// The same with the three results as separate texts (left unchanged on
// false).
bool xZipFromAddress(const QString& programFolder, const QString& address, QString& roadAddress1,
                     QString& roadAddress2, QString& zipCode);

// The words and key of the first attempt, for callers that show them.
struct ParcelKey {
  QString key;     // district, town, main number, sub-number
  QString detail;  // what follows the number
  bool hasNumber = false;  // a word from the second on begins with a digit
};
ParcelKey xParcelKey(const QString& address);

// The key a province table's row is found by (its ETC): GUGUN, then a blank
// and each of DONG, RI, GBON and GBU that is not empty (DONG without its
// digits, as the rows store it). The matching import writes it, the look-up
// above seeks it.
QString xParcelEtc(const QString& gugun, const QString& dong, const QString& ri, const QString& gbon,
                   const QString& gbu);

// A neighbourhood as the province tables store it: every digit removed
// (역삼1동 is the legal town 역삼동).
QString xLegalTown(const QString& dong);
