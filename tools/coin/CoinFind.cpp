/*
 * Searches the cash book's entries by their description and remark, taken together as one text.
 * SearchNext steps through the open table and leaves it on the match, so a further search with
 * fromStart off goes on from there.
 */
#include "tools/coin/CoinFind.h"

#include "library/data/Dataset.h"
#include "library/text/Ascii.h"

namespace CoinFind {

QString EntryText(const Dataset& t) {
  return (t.raw(QStringLiteral("SLB02")) + t.raw(QStringLiteral("SLB03"))).trimmed();
}

bool Matches(const QString& entryText, const QString& search, const Options& o) {
  QString needle = search.trimmed();
  if (needle.isEmpty()) return false;
  QString text = entryText;
  if (!o.caseSensitive) {
    needle = Ascii::Upper(needle);
    text = Ascii::Upper(text);
  }
  return o.substring ? text.contains(needle) : text == needle;
}

bool SearchNext(Dataset& t, const QString& search, const Options& o, QString* shown) {
  if (!t.isOpen()) return false;
  if (o.fromStart) {
    t.first();
  } else if (!t.eof()) {
    // The current entry is passed first, or a repeated search would find the same one again.
    t.next();
  }
  for (; !t.eof(); t.next()) {
    if (Matches(EntryText(t), search, o)) {
      if (shown)
        *shown = t.text(QStringLiteral("SLB02")).trimmed() + QStringLiteral(", ") +
                 t.text(QStringLiteral("SLB03")).trimmed();
      return true;
    }
  }
  return false;
}

QString NotFoundText() { return QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다."); }

}  // namespace CoinFind
