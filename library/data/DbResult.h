// The result of a data operation as windows see it: ok, or one clear Korean
// sentence for the user (naming the file concerned) plus the engine's detail
// for developers.
//
//   DbResult r = ds.lockRecord();
//   if (!r) { xMessage(r.message); return; }
//
// Plain value; copy freely.
#pragma once

#include <string>

#include <QString>

#include "dbf/Status.h"

struct DbResult {
  bool ok = true;
  QString message;  // one sentence for the user; empty when ok
  QString detail;   // engine detail (file, record, expression); never shown alone
  dbf::Status::Code code = dbf::Status::Code::kOk;

  explicit operator bool() const { return ok; }

  static DbResult Ok() { return {}; }
  static DbResult Fail(const QString& message, const QString& detail = QString(),
                       dbf::Status::Code code = dbf::Status::Code::kInvalidArgument);
};

// The sentence for an engine failure on `fileName` (a table or index file
// name such as "ANM.DBF"); an ok status gives DbResult::Ok().
DbResult xDbResult(const dbf::Status& status, const QString& fileName);
// The same for the file at `path` as the engine names it (a table's
// path), named by its file name.
DbResult xDbResultFor(const dbf::Status& status, const std::string& path);
