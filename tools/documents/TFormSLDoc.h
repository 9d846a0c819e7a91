// " 문서관리": the documents attached to one owner, created per use by the
// customer and company windows, which set OwnerKey ("M" or "C" and the
// number as the owner's table stores it) and OwnerName, show it modally and
// free it.
//
// Nine entries, each a description, a stored file name and the buttons
// "첨부" (copy a picked file into the document folder), "삭제" (empty the
// slot; the copied file stays) and "보기" (open the file with the
// desktop's opener, enabled once a status check found the file). A slot
// whose file is missing shows red. "자료저장[F12]" writes the entries with a
// file name, in order; "저장취소[Esc]" leaves the record as it was.
// "환경설정" (administrators) chooses the document folder. Position under
// "SLDoc". User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"
#include "tools/documents/OwnerDocuments.h"

class QLabel;
class QPushButton;
class TxEdit;

class TFormSLDoc : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLDoc(QWidget* parent = nullptr);

  // "M" and the number as SLM05 holds it, for a customer; "C" and the
  // number for a company.
  QString OwnerKey;
  QString OwnerName;

  // Picks the file to attach, starting in `folder`; "" when nothing was
  // picked. Replaceable (tests); the default shows a file dialog.
  std::function<QString(const QString& folder)> PickFile;

  // The document folder the window works with.
  QString DocFolder() const { return folder_; }
  void ReadDocFolder();

  void AttachFile(int slot);
  void ClearSlot(int slot);
  void ViewFile(int slot);
  // Colours the entries and enables "보기" by whether their files exist.
  void CheckFiles();
  void OpenSettings();
  bool SaveDocuments();

  TxEdit* DescriptionEdit(int slot) const { return descriptions_[slot]; }
  TxEdit* FileEdit(int slot) const { return files_[slot]; }
  QPushButton* ViewButton(int slot) const { return views_[slot]; }
  OwnerDocuments::Slots CurrentSlots() const;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowSlots(const OwnerDocuments::Slots& entries);
  void SetSlotColour(int slot, bool present);

  Dataset table_;
  OwnerDocuments::Slots loaded_;  // the entries as the window opened on them
  QString dataFolder_;
  QString folder_;
  QString lastFolder_;
  QLabel* folderLabel_ = nullptr;
  QList<TxEdit*> descriptions_;
  QList<TxEdit*> files_;
  QList<QPushButton*> views_;
  QPushButton* settings_ = nullptr;
};
