// " 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다": the large
// caller display for a counter or a second screen, always on top. Ringwatch
// creates it once; the call window fills its public fields and calls
// ShowCaller for every call (when its large-display setting is on) and for
// the selected call from its menu. Closing hides it.
//
// The centre shows the caller's telephone and name in very large type
// (blue on white), with the caller text ("고객정보") and address ("고객주소")
// when chosen; "현재시간" shows a clock above it, updated every second; the
// right pane (521 pixels, hidden by "우측화면감추기") holds the caller's memo
// pad above the picture (465 pixels high with "그림보여주기"). A right click
// on the clock or the centre text chooses their font. The options, fonts and
// the window's place are the [BIG] settings of the data folder's
// LOG/SLCALLER.INI (callerid/logic/BigDisplay.h), read on show and written on
// close; a stored place that does not fit the screen is brought onto it.
//
// "고객정보[F3]" opens a known caller's record, "신규고객[F3]" registers an
// unknown one (each only with its hook). The memo starts in view mode
// (window colour); typing in a known caller's memo, or focusing it, starts
// editing (white; "메모저장[F11]" and "메모취소" enabled); the save goes
// through the host's memo hook. An unknown caller's memo is never edited.
//
// The picture is the caller's own file (tools/picture/PictureFile.h): kind
// "C" MC<no>.OLE; else M<no>.OLE when that older file exists, else MP<no>.OLE,
// the same file as the picture window's. Edits and saves act only on the
// caller shown, and only when the caller has a number; a caller without file
// shows "그림없음" (an edit starts from the blank picture), never the picture
// of an earlier caller; a foreign or damaged file is never rewritten. Its
// display mode is read from SLIMAGE.INI [STAT] (no entry: clipped) and is not
// stored here. "그림편집[F9]" opens the picture in the image editor,
// "그림저장[F10]" writes it, "저장취소" reloads the file. "출력[F7]" puts the
// window's image on the clipboard and prints it in landscape.
//
// User-interface thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

#include "callerid/logic/BigDisplay.h"
#include "callerid/logic/CallRecorder.h"
#include "tools/picture/PictureFile.h"

class PictureEditing;
class PictureView;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;

class TFormSLCallerBig : public QWidget {
  Q_OBJECT
 public:
  using NewRecordHook = std::function<bool(const QString& phone, const QString& text, const QString& callSerial)>;
  using MemoHook = std::function<void(QPlainTextEdit* memo, const QString& number, const QString& kind)>;
  using SaveMemoHook = std::function<bool(QPlainTextEdit* memo, const QString& number, const QString& kind)>;
  // The memo of (number, kind) was saved with `text` (the call window shows it).
  using MemoSavedHook = std::function<void(const QString& number, const QString& kind, const QString& text)>;
  // Offers a font: name and size preset, `sample` shown; true with the choice.
  using FontChooser = std::function<bool(QString* name, int* size, const QString& sample)>;

  explicit TFormSLCallerBig(QWidget* parent = nullptr);
  ~TFormSLCallerBig() override;

  bool MemoAtTop = false;
  QString Phone, Address, CallerNo, CallerKind, LineLabel, CallSerial;
  CallRecorder::ShowRecordHook OnShowRecord;
  NewRecordHook OnNewRecord;
  MemoHook OnLoadMemo;
  SaveMemoHook OnSaveMemo;
  MemoSavedHook OnMemoSaved;
  // The data folder (empty: xDataPath()).
  QString DataFolder;
  // The font dialog; tests replace it.
  FontChooser ChooseFont;
  // The screen size the stored place is fitted to (empty: the window's screen).
  QSize ScreenSize;

  // Shows the caller: `title` the first line (the formatted number, or
  // "발신자표시제한"), `info` the caller text of the call window.
  void ShowCaller(const QString& title, const QString& info);
  const QString& Title() const { return title_; }
  const QString& Info() const { return callerText_; }

  // ---- Actions ----------------------------------------------------------------------------
  void ShowCallerText();
  void ShowPicture();
  void ApplyClock();
  bool OpenRecord();
  bool SaveMemo();
  void CancelMemo();
  bool EditPicture();
  bool SavePicture();
  void CancelPicture();
  bool Print();
  void Close();

  // ---- State for the tests ----------------------------------------------------------------
  QTextEdit* CenterText() const { return center_; }
  QLabel* ClockPanel() const { return clock_; }
  QPlainTextEdit* Memo() const { return memo_; }
  PictureView* Picture() const { return view_; }
  PictureEditing* Editing() const { return editing_; }
  QWidget* RightPane() const { return right_; }
  QPushButton* RecordButton() const { return record_; }
  QPushButton* MemoSaveButton() const { return memoSave_; }
  QPushButton* MemoCancelButton() const { return memoCancel_; }
  QPushButton* PictureSaveButton() const { return picSave_; }
  QPushButton* PictureCancelButton() const { return picCancel_; }
  QTimer* ClockTimer() const { return timer_; }
  bool MemoEditing() const { return memoEditing_; }
  // The picture file chosen for the caller shown (empty: none).
  QString PictureFile() const { return held_.file(); }
  QString PictureKey() const { return choice_.key; }
  QString PictureMessage() const;
  int RightPaneWidth() const { return rightWidth_; }
  int PictureHeight() const { return pictureHeight_; }
  int ClockHeight() const { return clockHeight_; }
  static QString ClockText();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Data() const;
  void ReadSettings();
  void WriteSettings();
  void LayOut();
  void StartMemoEdit(bool prepare);
  void SetMemoView();
  void ResetPictureButtons();
  void TakeEdit(const QImage& image);
  void ChangeFont(QWidget* target, const QString& sample);

  QLabel* clock_;
  QTextEdit* center_;
  QWidget* right_;
  QPlainTextEdit* memo_;
  PictureView* view_;
  QLabel* pictureNote_;
  QPushButton* record_;
  QPushButton* memoSave_;
  QPushButton* memoCancel_;
  QPushButton* picEdit_;
  QPushButton* picSave_;
  QPushButton* picCancel_;
  QPushButton* print_;
  QPushButton* close_;
  QCheckBox* info_;
  QCheckBox* address_;
  QCheckBox* clockBox_;
  QCheckBox* pictureBox_;
  QCheckBox* hideRight_;
  QCheckBox* stretch_;
  QTimer* timer_;
  PictureEditing* editing_;

  QString title_, callerText_;
  QString callerInfo_;
  big_display::PictureChoice choice_;
  picture::Held held_;  // the caller's picture (or the blank one to draw on)
  bool memoEditing_ = false;
  int rightWidth_ = 521, pictureHeight_ = 0, clockHeight_ = 0;
};
