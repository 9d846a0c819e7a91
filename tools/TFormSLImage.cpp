#include "tools/TFormSLImage.h"

TFormSLImage* FormSLImage = nullptr;

TFormSLImage::TFormSLImage(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLImage"), QStringLiteral(" 그림참조"),
                   QStringLiteral("그림참조 기능은 아직 준비되지 않았습니다."), parent) {}

bool TFormSLImage::LoadPicture() { return false; }
