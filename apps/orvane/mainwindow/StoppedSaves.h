// What Orvane does with the data folder when it starts, before any window
// opens (Ringwatch does the same at its start): totals and balances a stopped save may have left apart from
// their rows (a visit and its customer's totals, a ledger's balances, a
// cash-book month's balances) are counted afresh from the rows (TotalsNote).
// A note that cannot be mended now (a record another PC holds) waits for the
// next occasion; nothing is shown.
#pragma once

#include <QString>

#include "companies/ledger/logic/LedgerBook.h"
#include "customers/logic/VisitStore.h"
#include "tools/coin/CoinBook.h"

inline void MendStoppedSavesAtStart(const QString& dataFolder) {
  VisitStore::MendStoppedSaves(dataFolder);
  Ledger::MendStoppedSaves(dataFolder);
  CoinBook::MendStoppedSaves(dataFolder);
}
