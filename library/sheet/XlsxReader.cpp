/*
 * Reads an .xlsx as a zip of XML parts, each streamed through expat, into rows of cell texts.
 * ReadWorkbook, ReadSharedStrings and ReadStyles first fill a Workbook with the sheet's path, the
 * date base, the string table and the number styles. The sheet part comes last because its cells
 * refer to strings and styles by index. One Archive serves all parts, so its count of unpacked
 * bytes covers the whole read. Rows build up in a local list and reach the caller only on success.
 */
#include "library/sheet/XlsxReader.h"

#include "library/sheet/SheetCellText.h"

#include <QFile>
#include <QHash>

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A cell's text in UTF-8 never needs more than this.
constexpr size_t kMaxCellBytes = size_t(SheetLimits::kMaxCellChars) * 4;

void AppendCapped(std::string& to, const char* s, int len) {
  if (to.size() >= kMaxCellBytes) return;
  to.append(s, std::min(size_t(len), kMaxCellBytes - to.size()));
}

// A cell's text, at most the characters a cell holds.
QString CellString(std::string_view utf8) {
  // The byte cap may have cut the last character in half. That tail cannot show: a UTF-16 unit
  // takes at most three UTF-8 bytes, so a text at the cap of four bytes per character decodes to
  // more than kMaxCellChars units and truncate() removes its end.
  QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  if (text.size() > SheetLimits::kMaxCellChars) text.truncate(SheetLimits::kMaxCellChars);
  return text;
}

// The name after a namespace prefix: "x:row" -> "row".
std::string_view Local(const char* name) {
  std::string_view n(name);
  const auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The list holds names and values in turn and ends with a null pointer. With prefixed set, "id"
// finds r:id and passes over a plain id. The result points into expat's memory and holds only
// during the callback.
const char* Attr(const char** attrs, std::string_view local, bool prefixed = false) {
  for (int i = 0; attrs[i]; i += 2) {
    std::string_view n(attrs[i]);
    const bool hasPrefix = n.find(':') != std::string_view::npos;
    if (Local(attrs[i]) == local && hasPrefix == prefixed) return attrs[i + 1];
  }
  return nullptr;
}

// Callbacks for one part; an unset one is skipped. Element names arrive without their namespace
// prefix, attribute names with it.
struct XmlHandler {
  // Set by a handler that meets what the part cannot hold.
  bool failed = false;
  std::function<void(std::string_view, const char**)> start;
  std::function<void(std::string_view)> end;
  std::function<void(const char*, int)> text;
};

// Owns the open zip. has() and parse() use the handle unchecked, so ok() must be tested first.
class Archive {
 public:
  explicit Archive(const QString& path) {
    int err = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  }
  ~Archive() {
    if (zip_) zip_discard(zip_);
  }
  bool ok() const { return zip_ != nullptr; }
  // The parts read so far unpacked to more than the sheet may.
  bool overBudget() const { return overBudget_; }

  bool has(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0;
  }

  // Streams one entry through expat; false when missing or not well-formed.
  bool parse(const std::string& name, XmlHandler& handler) const {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return false;
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file) return false;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &handler);
    XML_SetElementHandler(
        parser,
        [](void* data, const char* n, const char** attrs) {
          auto* h = static_cast<XmlHandler*>(data);
          if (h->start) h->start(Local(n), attrs);
        },
        [](void* data, const char* n) {
          auto* h = static_cast<XmlHandler*>(data);
          if (h->end) h->end(Local(n));
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const char* s, int len) {
      auto* h = static_cast<XmlHandler*>(data);
      if (h->text) h->text(s, len);
    });
    bool good = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
      if (got < 0) {
        good = false;
        break;
      }
      // Counts the bytes really unpacked, not the sizes the zip declares, and is not reset between
      // parts. A small file that unpacks to a huge one stops here, at most one buffer past the
      // limit.
      unpacked_ += got;
      if (unpacked_ > SheetLimits::kMaxUnpackedBytes) {
        overBudget_ = true;
        good = false;
        break;
      }
      // A read of 0 bytes is the end of the entry. It still goes to expat as the final piece,
      // since only then does expat report an element left open.
      const bool last = got == 0;
      if (XML_Parse(parser, buffer.data(), int(got), last) == XML_STATUS_ERROR || handler.failed) {
        good = false;
        break;
      }
      if (last) break;
    }
    XML_ParserFree(parser);
    zip_fclose(file);
    return good && !handler.failed;
  }

 private:
  zip_t* zip_ = nullptr;
  mutable qint64 unpacked_ = 0;
  mutable bool overBudget_ = false;
};

// Column number (0 = A) of a reference such as "AB12"; -1 when none.
int ColumnOf(const char* ref) {
  int col = 0;
  int letters = 0;
  for (const char* p = ref; *p; ++p) {
    const char c = *p;
    if (c >= 'A' && c <= 'Z') {
      // Letters are digits 1 to 26 in base 26: for "AB12", A gives 1, B gives 1 * 26 + 2 = 28, the
      // digit ends the loop and 27 is returned.
      col = col * 26 + (c - 'A' + 1);
    } else if (c >= 'a' && c <= 'z') {
      col = col * 26 + (c - 'a' + 1);
    } else {
      break;
    }
    // The limit of three letters also keeps col from overflowing on a long run of letters.
    if (++letters > 3) return -1;
  }
  return letters ? col - 1 : -1;
}

struct NumberStyle {
  bool hasDate = false;
  bool hasTime = false;
};

// Looks for date and time letters in a number format code. Literal text must not count, so quoted
// parts, the character after a backslash, _ or *, and bracketed parts are passed over: the d in
// [Red] makes no date. Outside brackets m sets nothing, as it can mean month or minute; yyyy-mm is
// a date through its y, mm:ss a time through its s.
NumberStyle StyleOfCode(const std::string& code) {
  NumberStyle style;
  bool quoted = false;
  int bracket = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      ++bracket;
      // Elapsed-time codes such as [h] are times.
      if (i + 1 < code.size() && (code[i + 1] == 'h' || code[i + 1] == 'H' || code[i + 1] == 'm' ||
                                  code[i + 1] == 's')) {
        style.hasTime = true;
      }
    } else if (c == ']') {
      if (bracket) --bracket;
    } else if (!bracket) {
      const char l = char(c | 0x20);
      if (l == 'y' || l == 'd' || l == 'e' || l == 'g') {
        if (l == 'y' || l == 'd') style.hasDate = true;
      } else if (l == 'h' || l == 's') {
        style.hasTime = true;
      }
    }
  }
  if (code == "General" || code == "general" || code == "@") return {};
  return style;
}

// Formats a style may name by number without giving a code. For example 14 is a date, 20 a time
// and 22 both; an id outside these ranges, such as 0, stays a plain number.
NumberStyle StyleOfBuiltIn(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
      (id >= 50 && id <= 54) || (id >= 57 && id <= 58)) {
    return {true, false};
  }
  if (id == 22) return {true, true};
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47) ||
      (id >= 55 && id <= 56)) {
    return {false, true};
  }
  return {};
}

// The workbook's shared strings: their UTF-8 bytes one after another in one
// buffer and where each ends, so that a sheet of many strings costs no heap
// string for each; a cell's text is made when the cell is kept.
class SharedStrings {
 public:
  static_assert(SheetLimits::kMaxUnpackedBytes < (qint64(1) << 32), "offsets are 32-bit");

  size_t size() const { return ends_.size(); }
  // Room for the strings the table declares (a damaged count reserves no
  // more than room for a million).
  void reserve(qint64 count) {
    ends_.reserve(size_t(std::clamp<qint64>(count, 0, SheetLimits::kMaxRows)));
  }
  void begin() { start_ = bytes_.size(); }
  void append(const char* s, int len) {
    const size_t held = bytes_.size() - start_;
    if (held >= kMaxCellBytes) return;
    bytes_.append(s, std::min(size_t(len), kMaxCellBytes - held));
  }
  // Runs for an empty string too, so that positions match the indexes cells use. Strings "ab", ""
  // and "c" give ends 2, 2, 3: text(1) spans 2 to 2 and is empty, text(2) spans 2 to 3.
  void end() { ends_.push_back(uint32_t(bytes_.size())); }
  QString text(size_t i) const {
    const uint32_t from = i == 0 ? 0 : ends_[i - 1];
    return CellString(std::string_view(bytes_.data() + from, ends_[i] - from));
  }

 private:
  std::string bytes_;
  std::vector<uint32_t> ends_;
  size_t start_ = 0;
};

// What the sheet's cells need from the other parts: strings is indexed by the value of a
// shared-string cell, xfStyles by a cell's s attribute.
struct Workbook {
  std::string sheetPath;
  bool date1904 = false;
  SharedStrings strings;
  std::vector<NumberStyle> xfStyles;
};

// Targets are relative to xl/ unless they start with a slash: worksheets/sheet1.xml becomes
// xl/worksheets/sheet1.xml, /xl/a.xml becomes xl/a.xml, and ../a.xml leaves xl/ and becomes a.xml.
std::string ResolveTarget(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string t = target;
  std::string base = "xl/";
  while (t.rfind("../", 0) == 0) {
    t = t.substr(3);
    base.clear();
  }
  return base + t;
}

// A part that is there must parse: a damaged one fails the import.
bool ParseIfPresent(const Archive& zip, const std::string& name, XmlHandler& handler) {
  return !zip.has(name) || zip.parse(name, handler);
}

// Finds the sheet in two steps: the first sheet element with an r:id gives a relationship id, and
// the relationships part maps that id to a path.
bool ReadWorkbook(const Archive& zip, Workbook* book) {
  std::string firstId;
  XmlHandler wb;
  wb.start = [&](std::string_view name, const char** attrs) {
    if (name == "sheet" && firstId.empty()) {
      if (const char* id = Attr(attrs, "id", true)) firstId = id;
    } else if (name == "workbookPr") {
      if (const char* d = Attr(attrs, "date1904")) {
        book->date1904 = std::string_view(d) == "1" || std::string_view(d) == "true";
      }
    }
  };
  if (!zip.parse("xl/workbook.xml", wb)) return false;
  XmlHandler rels;
  rels.start = [&](std::string_view name, const char** attrs) {
    if (name != "Relationship") return;
    const char* id = Attr(attrs, "Id");
    const char* target = Attr(attrs, "Target");
    if (id && target && firstId == id && book->sheetPath.empty()) book->sheetPath = ResolveTarget(target);
  };
  if (!ParseIfPresent(zip, "xl/_rels/workbook.xml.rels", rels)) return false;
  // Without a usable relationship the usual name of the first sheet is tried; the return value
  // tells whether that part exists.
  if (book->sheetPath.empty() || !zip.has(book->sheetPath)) book->sheetPath = "xl/worksheets/sheet1.xml";
  return zip.has(book->sheetPath);
}

// A string may be split into several t elements, one for each formatted run; those within one si
// are joined. Text inside rPh is a phonetic reading aid, not part of the string, so it is left
// out.
bool ReadSharedStrings(const Archive& zip, Workbook* book) {
  SharedStrings& strings = book->strings;
  bool inItem = false;
  bool inText = false;
  int phonetic = 0;
  XmlHandler h;
  h.start = [&](std::string_view name, const char** attrs) {
    if (name == "si") {
      inItem = true;
      strings.begin();
    } else if (name == "sst") {
      const char* count = Attr(attrs, "uniqueCount");
      if (!count) count = Attr(attrs, "count");
      if (count) strings.reserve(std::atoll(count));
    } else if (name == "rPh") {
      ++phonetic;
    } else if (name == "t" && inItem && !phonetic) {
      inText = true;
    }
  };
  h.end = [&](std::string_view name) {
    if (name == "si") {
      strings.end();
      inItem = false;
    } else if (name == "rPh") {
      --phonetic;
    } else if (name == "t") {
      inText = false;
    }
  };
  h.text = [&](const char* s, int len) {
    if (inText) strings.append(s, len);
  };
  return ParseIfPresent(zip, "xl/sharedStrings.xml", h);
}

// Each xf in cellXfs adds one entry, even without a format id, because cells refer to them by
// position. Custom codes can be looked up at once because numFmts comes before cellXfs in the
// styles part.
bool ReadStyles(const Archive& zip, Workbook* book) {
  QHash<int, NumberStyle> custom;
  bool inCellXfs = false;
  XmlHandler h;
  h.start = [&](std::string_view name, const char** attrs) {
    if (name == "numFmt") {
      const char* id = Attr(attrs, "numFmtId");
      const char* code = Attr(attrs, "formatCode");
      if (id && code) custom.insert(std::atoi(id), StyleOfCode(code));
    } else if (name == "cellXfs") {
      // cellStyleXfs holds xf elements as well, but cells do not index those; counting them would
      // shift the positions.
      inCellXfs = true;
    } else if (name == "xf" && inCellXfs) {
      const char* id = Attr(attrs, "numFmtId");
      const int n = id ? std::atoi(id) : 0;
      book->xfStyles.push_back(custom.contains(n) ? custom.value(n) : StyleOfBuiltIn(n));
    }
  };
  h.end = [&](std::string_view name) {
    if (name == "cellXfs") inCellXfs = false;
  };
  return ParseIfPresent(zip, "xl/styles.xml", h);
}

}  // namespace

SheetOutcome ReadXlsxFirstSheet(const QString& path, SheetRows* rows, int maxColumns) {
  rows->clear();
  Archive zip(path);
  Workbook book;
  if (!zip.ok()) return SheetOutcome::Fail(QStringLiteral("엑셀파일의 내용을 읽을 수 없습니다: %1").arg(path));
  if (!ReadWorkbook(zip, &book)) {
    if (zip.overBudget()) return SheetOutcome::Fail(SheetLimits::TooLargeMessage(path));
    return SheetOutcome::Fail(zip.has("xl/workbook.xml") ? SheetLimits::DamagedMessage(path)
                                                         : QStringLiteral("엑셀파일의 내용을 읽을 수 없습니다: %1").arg(path));
  }
  if (!ReadSharedStrings(zip, &book) || !ReadStyles(zip, &book)) {
    return SheetOutcome::Fail(zip.overBudget() ? SheetLimits::TooLargeMessage(path) : SheetLimits::DamagedMessage(path));
  }

  SheetRows out;
  qint64 rowIndex = -1;
  int colIndex = -1;
  std::string type;
  int styleIndex = 0;
  std::string value;
  std::string inlineText;
  std::string formula;
  bool inValue = false;
  bool inFormula = false;
  bool inInline = false;
  bool inInlineText = false;
  int inlinePhonetic = 0;
  bool tooManyRows = false;
  qint64 keptChars = 0;
  bool tooLarge = false;
  QStringList* currentRow = nullptr;
  // The sheet's extent as it declares it (rows, columns): room made ahead.
  int declaredColumns = 0;
  XmlHandler h;

  // Turns the cell just collected into text according to its type. An empty result only leaves the
  // cell out, while setting h.failed ends the whole import.
  auto cellText = [&]() -> QString {
    if (type == "s") {
      if (value.empty()) return QString();
      bool ok = false;
      const qlonglong i = QByteArrayView(value.data(), qsizetype(value.size())).trimmed().toLongLong(&ok);
      if (ok && i >= 0 && size_t(i) < book.strings.size()) return book.strings.text(size_t(i));
      h.failed = true;  // a string the workbook does not hold: the file is damaged
      return QString();
    }
    if (type == "inlineStr") return CellString(inlineText);
    if (type == "str" || type == "e") {
      if (value.empty() && !formula.empty()) return CellString("=" + formula);
      return CellString(value);
    }
    if (type == "b") return value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == "d") return SheetCellText::IsoDateTime(QString::fromUtf8(value));
    // A formula never computed (no cached value) shows as the formula.
    if (value.empty()) return formula.empty() ? QString() : CellString("=" + formula);
    bool ok = false;
    const double number = QByteArrayView(value.data(), qsizetype(value.size())).trimmed().toDouble(&ok);
    if (!ok) return CellString(value);
    const NumberStyle style =
        styleIndex >= 0 && size_t(styleIndex) < book.xfStyles.size() ? book.xfStyles[size_t(styleIndex)] : NumberStyle{};
    if (style.hasDate || style.hasTime) {
      return SheetCellText::Serial(number, book.date1904, style.hasDate, style.hasTime);
    }
    return SheetCellText::Number(number);
  };

  h.start = [&](std::string_view name, const char** attrs) {
    if (name == "row") {
      const char* r = Attr(attrs, "r");
      const qint64 next = r ? std::atoll(r) - 1 : rowIndex + 1;
      // Row indexes may skip ahead but must rise: after index 0, a row numbered 4 gets index 3,
      // and 1 and 2 stay empty so that sheet row numbers hold. A number that repeats or goes back
      // is taken as the next row, so an earlier row is not overwritten.
      rowIndex = next > rowIndex ? next : rowIndex + 1;
      if (rowIndex >= SheetLimits::kMaxRows) {
        tooManyRows = true;
        currentRow = nullptr;
        return;
      }
      if (out.size() <= rowIndex) out.resize(rowIndex + 1);
      currentRow = &out[rowIndex];
      colIndex = -1;
    } else if (name == "c") {
      const char* r = Attr(attrs, "r");
      const int c = r ? ColumnOf(r) : -1;
      colIndex = c >= 0 ? c : colIndex + 1;
      const char* t = Attr(attrs, "t");
      type = t ? t : "";
      const char* s = Attr(attrs, "s");
      styleIndex = s ? std::atoi(s) : 0;
      value.clear();
      inlineText.clear();
      formula.clear();
    } else if (name == "dimension") {
      // "A1:S100001": the last cell's row and column.
      const char* ref = Attr(attrs, "ref");
      if (!ref) return;
      std::string_view last(ref);
      if (const auto colon = last.find(':'); colon != std::string_view::npos) last = last.substr(colon + 1);
      const std::string cell(last);
      const int column = ColumnOf(cell.c_str());
      const size_t digits = cell.find_first_of("0123456789");
      const qint64 lastRow = digits == std::string::npos ? 0 : std::atoll(cell.c_str() + digits);
      // S is column 18, so the example declares 19 columns. Both figures only reserve room and are
      // capped, so a wrong extent loses no cells and cannot claim unbounded memory.
      if (column >= 0) declaredColumns = std::min(column + 1, maxColumns);
      if (lastRow > 0) out.reserve(std::min(lastRow, SheetLimits::kMaxRows));
    } else if (name == "v") {
      inValue = true;
    } else if (name == "f") {
      inFormula = true;
    } else if (name == "is") {
      inInline = true;
    } else if (name == "rPh") {
      ++inlinePhonetic;
    } else if (name == "t" && inInline && !inlinePhonetic) {
      inInlineText = true;
    }
  };
  h.end = [&](std::string_view name) {
    if (name == "v") {
      inValue = false;
    } else if (name == "f") {
      inFormula = false;
    } else if (name == "t") {
      inInlineText = false;
    } else if (name == "rPh") {
      --inlinePhonetic;
    } else if (name == "is") {
      inInline = false;
    } else if (name == "c") {
      // Columns from maxColumns on are dropped before their text is made, so a bad string index
      // there does not fail the import.
      if (!currentRow || colIndex < 0 || colIndex >= maxColumns) return;
      const QString text = cellText();
      // Empty cells do not lengthen a row, so a row ends at its last cell with text.
      if (text.isEmpty()) return;
      // The extra 1 makes a cell of one character count as 2, so a mass of tiny cells reaches the
      // limit sooner.
      keptChars += text.size() + 1;
      if (keptChars > SheetLimits::kMaxSheetChars) {
        // failed stops the parser; tooLarge lets the code after it tell this case from damage.
        tooLarge = true;
        h.failed = true;
        return;
      }
      // Skipped when a cell comes out of column order or repeats a reference; the later text then
      // replaces what is there.
      if (currentRow->size() <= colIndex) {
        if (currentRow->capacity() == 0) currentRow->reserve(std::max(declaredColumns, colIndex + 1));
        currentRow->resize(colIndex + 1);
      }
      (*currentRow)[colIndex] = text;
    } else if (name == "row") {
      currentRow = nullptr;
    }
  };
  h.text = [&](const char* s, int len) {
    if (inValue) AppendCapped(value, s, len);
    if (inFormula) AppendCapped(formula, s, len);
    if (inInlineText) AppendCapped(inlineText, s, len);
  };
  if (!zip.parse(book.sheetPath, h)) {
    if (tooLarge || zip.overBudget()) return SheetOutcome::Fail(SheetLimits::TooLargeMessage(path));
    return SheetOutcome::Fail(SheetLimits::DamagedMessage(path));
  }
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  // Reported only now: cells of rows past the limit were passed over through the null currentRow
  // while parsing went on.
  if (tooManyRows) {
    return SheetOutcome::Fail(QStringLiteral("엑셀 시트의 줄 수가 너무 많아 읽을 수 없습니다: %1").arg(path));
  }
  *rows = std::move(out);
  return SheetOutcome::Ok();
}
