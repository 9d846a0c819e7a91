// The shop name: one setting for the whole installation, shared by every PC
// of the data folder. It stands in the main window's caption and on
// receipts. Kept in the shared settings folder (data folder's LOG), file
// SLUSER.INI, section SHOP, key ShopName. User-interface thread only.
#pragma once

#include <QString>

// The stored shop name as written; "_" when it is not set (missing or blank).
QString xShopName();

// Stores the shop name (creating the shared settings folder when missing).
// False, with *error set to one Korean sentence, when it cannot be stored.
bool xWriteShopName(const QString& name, QString* error = nullptr);
