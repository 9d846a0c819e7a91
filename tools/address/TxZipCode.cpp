#include "tools/address/TxZipCode.h"

#include "library/ui/Message.h"
#include "tools/address/TFormZipSeek.h"

namespace {

bool Installed(bool roadName) {
  if (roadName && !xRoadDataInstalled()) {
    xMessage(xRoadDataMissingText());
    return false;
  }
  // The parcel table of a fresh installation is empty too: a lookup would
  // only show an empty list.
  if (!roadName && xAddressTableEmpty(false)) {
    xMessage(xAddressDataMissingText(false));
    return false;
  }
  return true;
}

}  // namespace

bool TxZipCode::RunDialog(TFormZipSeek& dialog) {
  if (dialog.exec() != ModalResult::Ok) return false;
  Kind = dialog.ChosenKind;
  ZipCode = dialog.ChosenZip;
  Address1 = dialog.ChosenLine1;
  Address2 = dialog.ChosenLine2;
  DDD = dialog.ChosenDDD;
  return true;
}

bool TxZipCode::SeekByAddress(const QString& address1, const QString& address2, bool roadName) {
  if (!Installed(roadName)) return false;
  TFormZipSeek dialog;
  dialog.DetailText = address2;
  dialog.RoadName = roadName;
  if (!address1.trimmed().isEmpty()) dialog.SearchText = address1.trimmed();
  return RunDialog(dialog);
}

bool TxZipCode::SeekByZip(const QString& zipCode, const QString&, bool roadName, const QString& address2) {
  if (!Installed(roadName)) return false;
  const QString code = zipCode.trimmed();
  TFormZipSeek dialog;
  dialog.DetailText = address2;
  dialog.RoadName = roadName;
  if (code.size() == 7) {
    if (!(roadName ? dialog.LookupRoadZip(code) : dialog.LookupLotZip(code))) return false;
    Kind = dialog.ChosenKind;
    ZipCode = dialog.ChosenZip;
    Address1 = dialog.ChosenLine1;
    Address2 = address2;
    DDD = dialog.ChosenDDD;
    return true;
  }
  if (!code.isEmpty() && code != QLatin1String("-")) dialog.SearchText = code;
  if (!RunDialog(dialog)) return false;
  Address2 = address2;
  return true;
}

int TxZipCode::PickRecord(bool roadName) {
  TFormZipSeek dialog;
  dialog.RoadName = roadName;
  return dialog.exec() == ModalResult::Ok ? dialog.ChosenRecNo : 0;
}
