/*
 * Shows one owner's picture in a tool window and passes it between the file, the editor and the
 * printer. LoadPicture turns the public key and name fields into a file held by held_, and the
 * view shows a copy of that image. Edits arrive from PictureEditing through TakeEdit and stay in
 * memory until Save writes them. Loading another owner, saving, cancelling and closing each stop
 * the editor, so a late edit cannot land in the wrong picture.
 */
#include "tools/picture/TFormSLImage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WindowState.h"
#include "tools/picture/PictureEditing.h"
#include "tools/picture/PictureFile.h"
#include "tools/picture/PicturePrint.h"
#include "tools/picture/PictureView.h"

TFormSLImage* FormSLImage = nullptr;

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = QString()) {
  QPushButton* b = xButton(parent, QLatin1String(name), caption, hint);
  // Without focus on the buttons, the function keys and Esc go to the window's keyPressEvent and
  // Space cannot press a button by accident.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TFormSLImage::TFormSLImage(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLImage"));
  setWindowTitle(QStringLiteral(" 그림참조"));
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("LabelName"));
  address_ = new QLabel(this);
  address_->setObjectName(QStringLiteral("LabelAddress"));
  view_ = new PictureView(this);
  stretch_ = new QCheckBox(QStringLiteral("화면크기에 맞춤"), this);
  stretch_->setObjectName(QStringLiteral("CheckBoxStretch"));
  stretch_->setFocusPolicy(Qt::NoFocus);
  edit_ = Button(this, "BitBtnEdit", QStringLiteral("편집[F8]"), QStringLiteral("그림판으로 편집합니다."));
  print_ = Button(this, "BitBtnPrint", QStringLiteral("출력[F9]"), QStringLiteral("화면의 그림을 프린터로 출력합니다."));
  save_ = Button(this, "BitBtnSave", QStringLiteral("저장[F12]"));
  cancel_ = Button(this, "BitBtnCancel", QStringLiteral("취소[Esc]"));

  QFont big = name_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  name_->setFont(big);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(stretch_);
  buttons->addStretch(1);
  for (QPushButton* b : {edit_, print_, save_, cancel_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_);
  layout->addWidget(address_);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  resize(420, 660);

  editing_ = new PictureEditing(this);
  connect(editing_, &PictureEditing::Edited, this, &TFormSLImage::TakeEdit);
  connect(stretch_, &QCheckBox::toggled, view_, &PictureView::setStretch);
  connect(edit_, &QPushButton::clicked, this, &TFormSLImage::EditPicture);
  connect(print_, &QPushButton::clicked, this, &TFormSLImage::PrintPicture);
  connect(save_, &QPushButton::clicked, this, &TFormSLImage::Save);
  connect(cancel_, &QPushButton::clicked, this, &TFormSLImage::Cancel);
}

TFormSLImage::~TFormSLImage() = default;

void TFormSLImage::showEvent(QShowEvent* event) {
  xApplyFormColor(this, xReadColor());
  picture::ImageFolder(xDataPath(), true);
  // Loads on each show, which also throws away an edit left in held_ by Cancel.
  LoadPicture();
  xReadPosition(this, QStringLiteral("SLImage"), 220, 230, 0);
  // The owner windows call LoadPicture right after showing: that call
  // finds the same owner loaded.
  loading_ = true;
  // The zero timer fires once control is back in the event loop, so only a LoadPicture call made
  // directly after showing can be skipped.
  QTimer::singleShot(0, this, [this] { loading_ = false; });
  QWidget::showEvent(event);
}

bool TFormSLImage::LoadPicture() {
  const QString data = xDataPath();
  picture::ImageFolder(data, true);
  name_->setText(OwnerName.trimmed() + QStringLiteral(" ( ") + ImageKey.trimmed() + QStringLiteral(" )"));
  address_->setText(OwnerAddress1.trimmed() + QLatin1Char(' ') + OwnerAddress2.trimmed());
  const QString key = ImageKey.trimmed();
  const FolderPlace place = picture::Place(data, key);
  if (!place.ok()) {
    // The key came from a table: one that leads out of the IMAGE folder
    // names no picture, and nothing is read or written for it.
    loading_ = false;
    editing_->Stop();
    // An empty key_ keeps Save from writing a display mode, and the cleared held_ keeps it from
    // writing a picture.
    key_.clear();
    held_.Clear();
    view_->setImage(QImage());
    xMessage(xOutsideFolderMessage(picture::ImageFolder(data, false), QStringLiteral("M") + key + QStringLiteral(".OLE"), place));
    return false;
  }
  const QString file = place.path;
  // Key and file must both match what is held. Returning early also keeps the message about a
  // foreign file from appearing twice.
  if (loading_ && key == key_ && file == held_.file()) {
    loading_ = false;
    return view_->hasImage();
  }
  loading_ = false;
  // A new owner ends the edit of the one before: its edits never reach
  // this owner's file.
  editing_->Stop();
  key_ = key;
  stretch_->setChecked(picture::ReadStretch(data, key, true));
  // Set directly as well, because toggled is sent only on a change: the box starts unchecked while
  // the view starts stretched, so a first key with "C" would otherwise stay stretched.
  view_->setStretch(stretch_->isChecked());
  const picture::FileRead read = held_.Load(file);
  // For a foreign or damaged file this image is null, which makes the view show its text instead.
  view_->setImage(held_.image());
  if (held_.foreign()) xMessage(read.error);
  return !held_.foreign();
}

// Called for the editor's signal and by Save; a refused image leaves the view as it was.
void TFormSLImage::TakeEdit(const QImage& image) {
  if (held_.TakeEdit(image)) view_->setImage(held_.image());
}

bool TFormSLImage::EditPicture() {
  if (!held_.writable()) {
    xMessage(QStringLiteral("이 그림 파일은 여기서 편집할 수 없습니다."));
    return false;
  }
  QString error;
  if (!editing_->Start(held_.image(), QStringLiteral("M") + key_, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}

// Prints a grab of the whole window, with name, address and buttons, not the picture alone; the
// page is upright.
bool TFormSLImage::PrintPicture() { return xPrintPicture(grab().toImage(), windowTitle().trimmed(), false); }

bool TFormSLImage::Save() {
  // A save made in the editor a moment ago counts.
  QImage image;
  // Has to come before held_.Save, or the last edit would miss the file.
  if (editing_->Poll(&image)) TakeEdit(image);
  const QString data = xDataPath();
  QString error;
  // A picture that is not writable is passed over without a message, and the rest of the save goes
  // on. A failed write returns early, leaving the window open and the edit held for another try.
  if (held_.writable() && !held_.Save(&error)) {
    xMessage(error);
    return false;
  }
  // The display mode is kept even for a foreign file, since key_ is set for it. A failure here is
  // shown but does not stop the window from closing.
  if (!key_.isEmpty()) {
    QString error;
    if (!picture::WriteStretch(data, key_, stretch_->isChecked(), &error)) xMessage(error);
  }
  // The vertical coordinate is passed before the horizontal one.
  const QPoint corner = xKeptCorner(this);
  xWritePosition(this, QStringLiteral("SLImage"), corner.y(), corner.x());
  editing_->Stop();
  hide();
  return true;
}

void TFormSLImage::Cancel() {
  editing_->Stop();
  hide();
}

// Closing by the title bar acts like Cancel: the editor stops and no file is written.
void TFormSLImage::closeEvent(QCloseEvent* event) {
  editing_->Stop();
  event->accept();
}

void TFormSLImage::keyPressEvent(QKeyEvent* event) {
  // Keys go through click(), so they run the same slots as the mouse and do nothing on a disabled
  // button.
  switch (event->key()) {
    case Qt::Key_F8: edit_->click(); return;
    case Qt::Key_F9: print_->click(); return;
    case Qt::Key_F12: save_->click(); return;
    case Qt::Key_Escape: cancel_->click(); return;
    default: QWidget::keyPressEvent(event);
  }
}
