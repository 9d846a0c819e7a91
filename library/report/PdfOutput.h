// A PDF file written so that it takes its name only once it is whole on the
// disk: the printer writes it under a name of its own beside the file
// ("<file>.XXXXXX"); once the printer's document has ended, the file is
// checked whole (it ends in "%%EOF", its cross-reference table lies where
// its trailer says and names every object where it stands), synced and
// given its name, its folder synced. A PDF cut short (a full disk, a disk
// that fails) never takes the name, so an earlier file of that name stays,
// and the failure is told (a full disk as such).
//
// User-interface thread only.
#pragma once

#include <QString>

class PdfOutput {
 public:
  // Reserves the file beside `path` (see ok()).
  explicit PdfOutput(QString path);
  // Removes the file beside it when finish() did not give it the name.
  ~PdfOutput();
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // False (error() says why) when no file could be made beside it.
  bool ok() const { return !temporary_.isEmpty(); }
  QString error() const { return error_; }
  // Where the printer writes.
  QString temporaryPath() const { return temporary_; }
  QString path() const { return path_; }

  // After the printer's document ended: checks, syncs and names the file.
  // False, with error() set to one Korean sentence, when the file is not a
  // whole PDF or cannot be put on the disk; the file beside it is removed.
  bool finish();

 private:
  QString path_;
  QString temporary_;
  QString error_;
  bool named_ = false;
};

// Why the file at `path` is not a whole PDF as our printer writes it, or an
// empty text when it is.
QString xPdfFileProblem(const QString& path);
