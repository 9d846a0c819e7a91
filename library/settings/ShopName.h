// The shop name: one setting for the whole installation, shared by every PC
// of the data folder. It stands in the main window's caption and on
// receipts. Kept in the shared settings folder (data folder's LOG), file
// SLUSER.INI, section SHOP, key ShopName. User-interface thread only.
#pragma once

#include <QString>

// The stored shop name as written; "_" when it is not set (missing or blank).
QString xShopName();
// A name as printed or proposed: the "_" that stands for a name never set
// (the shop's, the user's, a consultant's) gives an empty text.
QString xNameOrBlank(const QString& name);

// Stores the shop name (creating the shared settings folder when missing).
// False, with *error set to one Korean sentence, when it cannot be stored.
bool xWriteShopName(const QString& name, QString* error = nullptr);
