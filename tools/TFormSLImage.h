// The picture window, created at program start and shown modeless. The
// caller sets the key ("P" and the trimmed customer number), the owner's
// name and address lines, shows it and calls LoadPicture.
//
// Not available in this version: showing it says so; LoadPicture then
// loads nothing and returns false.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class TFormSLImage : public TStandInForm {
 public:
  explicit TFormSLImage(QWidget* parent = nullptr);

  QString ImageKey;  // "P" and the trimmed customer number
  QString OwnerName;
  QString OwnerAddress1;
  QString OwnerAddress2;

  // Shows the owner and loads the picture "M" + ImageKey + ".OLE" of the
  // data folder's IMAGE folder. True when a picture is shown.
  bool LoadPicture();
};

extern TFormSLImage* FormSLImage;
