/*
 * Passes the find dialog's text and its three options on to CoinFind::SearchNext for the table its
 * owner has set, and reports no hit while Table is null.
 */
#include "tools/coin/TFormCoinFound.h"

#include "library/data/Dataset.h"
#include "tools/coin/CoinFind.h"

TFormCoinFound::TFormCoinFound(QWidget* parent)
    : FindDialog(QStringLiteral("FormCoinFound"), QStringLiteral("적요,비고중 한가지로 검색할 수 있습니다."),
                 QStringLiteral("CoinFound"), 290, 400, parent) {}

bool TFormCoinFound::Find(const QString& text, const Options& options, QString* shown) {
  if (!Table) return false;
  CoinFind::Options o;
  o.caseSensitive = options.caseSensitive;
  o.substring = options.substring;
  o.fromStart = options.fromStart;
  return CoinFind::SearchNext(*Table, text, o, shown);
}
