#include "callerid/TFormSLCallerBig.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextOption>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"
#include "library/ui/WindowState.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/picture/PictureEditing.h"
#include "tools/picture/PictureFile.h"
#include "tools/picture/PicturePrint.h"
#include "tools/picture/PictureView.h"

namespace {

constexpr int kRightWidth = 521;
constexpr int kPictureHeight = 465;
constexpr int kClockHeight = 76;

QColor WindowColor() {
  const QColor c = xColorFromInt(xReadColor());
  return c.isValid() ? c : QColor(Qt::white);
}

void SetBase(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = QString()) {
  QPushButton* b = xButton(parent, QLatin1String(name), caption, hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  c->setFocusPolicy(Qt::NoFocus);
  return c;
}

bool RunFontDialog(QWidget* owner, QString* name, int* size, const QString& sample) {
  TFormFontChange dialog(owner);
  dialog.FontName = *name;
  dialog.FontSize = QString::number(*size);
  dialog.SampleText = sample;
  if (dialog.exec() != 1) return false;
  *name = dialog.chosenFontName();
  *size = dialog.chosenFontSize();
  return true;
}

}  // namespace

TFormSLCallerBig::TFormSLCallerBig(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLCallerBig"));
  setWindowTitle(QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다"));

  clock_ = new QLabel(this);
  clock_->setObjectName(QStringLiteral("PanelClock"));
  clock_->setAlignment(Qt::AlignCenter);
  clock_->setContextMenuPolicy(Qt::PreventContextMenu);
  clock_->installEventFilter(this);
  center_ = new QTextEdit(this);
  center_->setObjectName(QStringLiteral("MemoCenter"));
  center_->setReadOnly(true);
  center_->setLineWrapMode(QTextEdit::NoWrap);
  center_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  center_->setContextMenuPolicy(Qt::PreventContextMenu);
  QTextOption centred(Qt::AlignHCenter);
  centred.setWrapMode(QTextOption::NoWrap);
  center_->document()->setDefaultTextOption(centred);
  center_->installEventFilter(this);
  center_->viewport()->installEventFilter(this);
  QPalette cp = center_->palette();
  cp.setColor(QPalette::Base, Qt::white);
  cp.setColor(QPalette::Text, Qt::blue);
  center_->setPalette(cp);

  right_ = new QWidget(this);
  right_->setObjectName(QStringLiteral("PanelRight"));
  memo_ = new QPlainTextEdit(right_);
  memo_->setObjectName(QStringLiteral("MemoBig"));
  memo_->installEventFilter(this);
  view_ = new PictureView(right_);
  pictureNote_ = new QLabel(right_);
  pictureNote_->setObjectName(QStringLiteral("LabelPicture"));
  pictureNote_->setWordWrap(true);
  pictureNote_->hide();
  auto* rightLayout = new QVBoxLayout(right_);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(memo_, 1);
  rightLayout->addWidget(pictureNote_);
  rightLayout->addWidget(view_);

  record_ = Button(this, "BitBtnRecord", QStringLiteral("고객정보[F3]"), QStringLiteral("해당 고객번호의 고객정보로 이동합니다."));
  memoSave_ = Button(this, "BitBtnMemoSave", QStringLiteral("메모저장[F11]"));
  memoCancel_ = Button(this, "BitBtnMemoCancel", QStringLiteral("메모취소"));
  picEdit_ = Button(this, "BitBtnPictureEdit", QStringLiteral("그림편집[F9]"), QStringLiteral("그림판으로 편집합니다."));
  picSave_ = Button(this, "BitBtnPictureSave", QStringLiteral("그림저장[F10]"));
  picCancel_ = Button(this, "BitBtnPictureCancel", QStringLiteral("저장취소"));
  print_ = Button(this, "BitBtnPrint", QStringLiteral("출력[F7]"), QStringLiteral("화면의 내용을 프린터로 출력합니다."));
  close_ = Button(this, "BitBtnClose", QStringLiteral("닫기[Esc]"));
  info_ = Check(this, "CheckBoxInfo", QStringLiteral("고객정보"));
  address_ = Check(this, "CheckBoxAddress", QStringLiteral("고객주소"));
  clockBox_ = Check(this, "CheckBoxClock", QStringLiteral("현재시간"));
  pictureBox_ = Check(this, "CheckBoxPicture", QStringLiteral("그림보여주기"));
  hideRight_ = Check(this, "CheckBoxHideRight", QStringLiteral("우측화면감추기"));
  stretch_ = Check(this, "CheckBoxStretch", QStringLiteral("화면크기에 맞춤"));

  auto* middle = new QHBoxLayout;
  middle->setSpacing(2);
  middle->addWidget(center_, 1);
  middle->addWidget(right_);
  auto* checks = new QHBoxLayout;
  for (QCheckBox* c : {info_, address_, clockBox_, pictureBox_, hideRight_, stretch_}) checks->addWidget(c);
  checks->addStretch(1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {record_, memoSave_, memoCancel_, picEdit_, picSave_, picCancel_, print_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(clock_);
  layout->addLayout(middle, 1);
  layout->addLayout(checks);
  layout->addLayout(buttons);

  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { clock_->setText(ClockText()); });
  editing_ = new PictureEditing(this);
  connect(editing_, &PictureEditing::Edited, this, &TFormSLCallerBig::TakeEdit);

  connect(record_, &QPushButton::clicked, this, &TFormSLCallerBig::OpenRecord);
  connect(memoSave_, &QPushButton::clicked, this, &TFormSLCallerBig::SaveMemo);
  connect(memoCancel_, &QPushButton::clicked, this, &TFormSLCallerBig::CancelMemo);
  connect(picEdit_, &QPushButton::clicked, this, &TFormSLCallerBig::EditPicture);
  connect(picSave_, &QPushButton::clicked, this, &TFormSLCallerBig::SavePicture);
  connect(picCancel_, &QPushButton::clicked, this, &TFormSLCallerBig::CancelPicture);
  connect(print_, &QPushButton::clicked, this, &TFormSLCallerBig::Print);
  connect(close_, &QPushButton::clicked, this, &TFormSLCallerBig::Close);
  connect(info_, &QCheckBox::clicked, this, &TFormSLCallerBig::ShowCallerText);
  connect(address_, &QCheckBox::clicked, this, &TFormSLCallerBig::ShowCallerText);
  connect(clockBox_, &QCheckBox::clicked, this, &TFormSLCallerBig::ApplyClock);
  connect(pictureBox_, &QCheckBox::clicked, this, &TFormSLCallerBig::ShowPicture);
  connect(hideRight_, &QCheckBox::clicked, this, &TFormSLCallerBig::ShowPicture);
  connect(stretch_, &QCheckBox::clicked, view_, &PictureView::setStretch);

  ChooseFont = [this](QString* name, int* size, const QString& sample) { return RunFontDialog(this, name, size, sample); };
  ResetPictureButtons();
  SetMemoView();
  LayOut();
}

TFormSLCallerBig::~TFormSLCallerBig() = default;

QString TFormSLCallerBig::Data() const { return DataFolder.isEmpty() ? xDataPath() : DataFolder; }

QString TFormSLCallerBig::ClockText() {
  return Clock::Now().toString(QStringLiteral("yyyy.MM.dd   HH:mm:ss"));
}

// ---- Showing -------------------------------------------------------------------------------

void TFormSLCallerBig::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  xApplyFormColor(this, xReadColor());
  clock_->setText(ClockText());
  ReadSettings();
  SetMemoView();
  ApplyClock();
}

void TFormSLCallerBig::ReadSettings() {
  const BigDisplaySettings s = BigDisplaySettings::Read(BigDisplaySettings::FilePath(Data()));
  info_->setChecked(s.info);
  address_->setChecked(s.address);
  clockBox_->setChecked(s.clock);
  pictureBox_->setChecked(s.picture);
  clock_->setFont(QFont(s.fontTop, s.sizeTop));
  center_->setFont(QFont(s.fontCenter, s.sizeCenter));
  QSize screen = ScreenSize;
  if (screen.isEmpty() && this->screen()) screen = this->screen()->geometry().size();
  const QRect place = screen.isEmpty() ? QRect(s.left, s.top, s.width, s.height)
                                       : big_display::FitToScreen(QRect(s.left, s.top, s.width, s.height), screen);
  resize(place.size());
  move(place.topLeft());
  LayOut();
}

void TFormSLCallerBig::WriteSettings() {
  BigDisplaySettings s;
  s.info = info_->isChecked();
  s.address = address_->isChecked();
  s.clock = clockBox_->isChecked();
  s.picture = pictureBox_->isChecked();
  s.fontTop = clock_->font().family();
  s.sizeTop = clock_->font().pointSize();
  s.fontCenter = center_->font().family();
  s.sizeCenter = center_->font().pointSize();
  const QPoint corner = xKeptCorner(this);
  s.top = corner.y();
  s.left = corner.x();
  s.height = height();
  s.width = width();
  QString error;
  if (!s.Write(BigDisplaySettings::FilePath(Data()), &error)) xMessage(error);
}

void TFormSLCallerBig::LayOut() {
  clockHeight_ = clockBox_->isChecked() ? kClockHeight : 0;
  clock_->setFixedHeight(clockHeight_);
  clock_->setVisible(clockHeight_ > 0);
  rightWidth_ = hideRight_->isChecked() ? 0 : kRightWidth;
  right_->setFixedWidth(rightWidth_);
  right_->setVisible(rightWidth_ > 0);
  if (rightWidth_ >= 500) pictureHeight_ = pictureBox_->isChecked() ? kPictureHeight : 0;
  view_->setFixedHeight(pictureHeight_);
  view_->setVisible(pictureHeight_ > 0);
}

void TFormSLCallerBig::ApplyClock() {
  LayOut();
  if (clockBox_->isChecked()) {
    clock_->setText(ClockText());
    timer_->start();
  } else {
    timer_->stop();
  }
}

void TFormSLCallerBig::ShowCaller(const QString& title, const QString& info) {
  title_ = title;
  callerText_ = info;
  if (!isVisible()) show();
  callerInfo_ = big_display::CallerInfo(info);
  ShowCallerText();
  ShowPicture();
  if (!CallerNo.trimmed().isEmpty()) {
    record_->setText(QStringLiteral("고객정보[F3]"));
    record_->setEnabled(bool(OnShowRecord));
  } else {
    record_->setText(QStringLiteral("신규고객[F3]"));
    record_->setEnabled(bool(OnNewRecord) && xCanAdd());
  }
  // The rights of this PC's login now: the picture is changed as the
  // customer window's picture button does, the display printed with the
  // right to print.
  picEdit_->setEnabled(xCanChange());
  print_->setEnabled(xCanPrint());
  center_->setFocus();
  raise();
}

void TFormSLCallerBig::ShowCallerText() {
  const QString first = title_;
  const QString name = big_display::CallerName(callerText_);
  const QString text =
      big_display::CenterText(first, name, info_->isChecked(), callerInfo_, address_->isChecked(), Address);
  center_->setPlainText(text);
  memo_->clear();
  if (OnLoadMemo) OnLoadMemo(memo_, CallerNo, CallerKind);
  memo_->document()->setModified(false);
  SetMemoView();
}

// ---- Record --------------------------------------------------------------------------------

bool TFormSLCallerBig::OpenRecord() {
  if (!record_->isEnabled()) return false;
  const QString n = CallerNo.trimmed();
  if (!n.isEmpty()) {
    if (!OnShowRecord) return false;
    return OnShowRecord(QString(), QString(), xPadLeft(n, 10), CallerKind, LineLabel, CallSerial);
  }
  if (!OnNewRecord || !xRequireRight(Right::Add)) return false;
  return OnNewRecord(Phone, LineLabel, CallSerial);
}

// ---- Memo ----------------------------------------------------------------------------------

void TFormSLCallerBig::SetMemoView() {
  memoEditing_ = false;
  SetBase(memo_, WindowColor());
  memoSave_->setEnabled(false);
  memoCancel_->setEnabled(false);
  memo_->setReadOnly(CallerNo.trimmed().isEmpty() || !xCanChange());
}

void TFormSLCallerBig::StartMemoEdit(bool prepare) {
  if (memoEditing_ || CallerNo.trimmed().isEmpty() || memo_->isReadOnly()) return;
  memoEditing_ = true;
  SetBase(memo_, Qt::white);
  memoSave_->setEnabled(true);
  memoCancel_->setEnabled(true);
  if (!prepare) return;
  QTextCursor cursor(memo_->document());
  if (MemoAtTop) {
    const QString first = memo_->document()->firstBlock().text();
    cursor.movePosition(QTextCursor::Start);
    if (!first.trimmed().isEmpty()) {
      cursor.insertText(QStringLiteral("\n"));
      cursor.movePosition(QTextCursor::Start);
    }
  } else {
    cursor.movePosition(QTextCursor::End);
    if (!memo_->document()->lastBlock().text().trimmed().isEmpty()) cursor.insertText(QStringLiteral("\n"));
  }
  memo_->setTextCursor(cursor);
}

bool TFormSLCallerBig::SaveMemo() {
  if (!memoSave_->isEnabled() || !xRequireRight(Right::Change)) return false;
  const QString number = xPadLeft(CallerNo.trimmed(), 10);
  bool saved = false;
  if (OnSaveMemo && !CallerNo.trimmed().isEmpty()) saved = OnSaveMemo(memo_, number, CallerKind);
  if (OnSaveMemo && !saved) return false;  // the text stays for another try
  SetMemoView();
  if (saved && OnMemoSaved) OnMemoSaved(number, CallerKind, memo_->toPlainText());
  return saved;
}

void TFormSLCallerBig::CancelMemo() {
  SetMemoView();
  memo_->clear();
  if (OnLoadMemo) OnLoadMemo(memo_, CallerNo, CallerKind);
  memo_->document()->setModified(false);
}

// ---- Picture -------------------------------------------------------------------------------

void TFormSLCallerBig::ResetPictureButtons() {
  picSave_->setEnabled(false);
  picCancel_->setEnabled(false);
}

QString TFormSLCallerBig::PictureMessage() const { return pictureNote_->isVisible() ? pictureNote_->text() : QString(); }

void TFormSLCallerBig::ShowPicture() {
  const QString data = Data();
  picture::ImageFolder(data, true);
  LayOut();
  editing_->Stop();
  ResetPictureButtons();
  // The pane always belongs to the caller shown.
  choice_ = big_display::ChoosePicture(data, CallerNo, CallerKind);
  pictureNote_->hide();
  view_->setImage(QImage());
  stretch_->setChecked(!choice_.key.isEmpty() && picture::ReadStretch(data, choice_.key, false));
  view_->setStretch(stretch_->isChecked());
  if (choice_.file.isEmpty()) {
    held_.Clear();
    return;
  }
  const picture::FileRead read = held_.Load(choice_.file);
  if (read.found == picture::Found::kPicture) {
    view_->setImage(held_.image());
  } else if (held_.foreign()) {
    pictureNote_->setText(read.error);
    pictureNote_->setVisible(pictureHeight_ > 0);
  }
}

bool TFormSLCallerBig::EditPicture() {
  if (!xRequireRight(Right::Change)) return false;
  if (held_.file().isEmpty()) {
    xMessage(QStringLiteral("고객번호가 없는 발신자의 그림은 편집할 수 없습니다."));
    return false;
  }
  if (held_.foreign()) {
    xMessage(QStringLiteral("이 그림 파일은 여기서 편집할 수 없습니다."));
    return false;
  }
  view_->setImage(held_.image());
  QString error;
  if (!editing_->Start(held_.image(), QFileInfo(held_.file()).completeBaseName(), &error)) {
    xMessage(error);
    return false;
  }
  picSave_->setEnabled(true);
  picCancel_->setEnabled(true);
  return true;
}

void TFormSLCallerBig::TakeEdit(const QImage& image) {
  if (held_.TakeEdit(image)) view_->setImage(held_.image());
}

bool TFormSLCallerBig::SavePicture() {
  if (!picSave_->isEnabled() || !held_.writable() || !xRequireRight(Right::Change)) return false;
  QImage image;
  if (editing_->Poll(&image)) TakeEdit(image);
  QString error;
  if (!held_.Save(&error)) {
    xMessage(error);
    return false;
  }
  editing_->Stop();
  ResetPictureButtons();
  return true;
}

void TFormSLCallerBig::CancelPicture() {
  ResetPictureButtons();
  ShowPicture();
}

// ---- Print, fonts, closing -----------------------------------------------------------------

bool TFormSLCallerBig::Print() {
  if (!xRequireRight(Right::Print)) return false;
  SetBase(memo_, Qt::white);
  const QImage image = grab().toImage();
  SetBase(memo_, memoEditing_ ? QColor(Qt::white) : WindowColor());
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setImage(image);
  return xPrintPicture(image, windowTitle().trimmed(), true);
}

void TFormSLCallerBig::ChangeFont(QWidget* target, const QString& sample) {
  QString name = target->font().family();
  int size = target->font().pointSize();
  if (!ChooseFont || !ChooseFont(&name, &size, sample)) return;
  target->setFont(QFont(name, size));
}

void TFormSLCallerBig::Close() { close(); }

void TFormSLCallerBig::closeEvent(QCloseEvent* event) {
  timer_->stop();
  editing_->Stop();
  WriteSettings();
  event->accept();
}

void TFormSLCallerBig::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F3: if (record_->isEnabled()) record_->click(); return;
    case Qt::Key_F7: print_->click(); return;
    case Qt::Key_F9: picEdit_->click(); return;
    case Qt::Key_F10: if (picSave_->isEnabled()) picSave_->click(); return;
    case Qt::Key_F11: if (memoSave_->isEnabled()) memoSave_->click(); return;
    case Qt::Key_Escape: close_->click(); return;
    default: QWidget::keyPressEvent(event);
  }
}

bool TFormSLCallerBig::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    if (watched == clock_) {
      ChangeFont(clock_, Clock::Today().toString(QStringLiteral("yyyy.MM.dd")));
      return true;
    }
    if (watched == center_ || watched == center_->viewport()) {
      ChangeFont(center_, QStringLiteral("홍길동"));
      return true;
    }
  }
  if (watched == center_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      close_->click();
      return true;
    }
  }
  if (watched == memo_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F11) {
        if (memoSave_->isEnabled()) memoSave_->click();
        return true;
      }
      if (!key->text().isEmpty() && key->key() != Qt::Key_Escape) StartMemoEdit(false);
    } else if (event->type() == QEvent::FocusIn && OnLoadMemo) {
      StartMemoEdit(true);
    }
  }
  return QWidget::eventFilter(watched, event);
}
