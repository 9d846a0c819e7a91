// " 환경설정": Ringwatch's settings window, the writer of SLCALLER.INI [SET]
// and of SLUSER.INI [KT] and [LGCEN] (see callerid/logic/CallerSettings.h).
// Created and shown modally by the call window and freed afterwards.
//
// Nine tabs: " 1.기본설정A ", " 2.기본설정B ", " 3.단말기 모델 ",
// " 4.통신포트 ", " 5. KT OPEN API ", " 6.인터넷전화(070) ", " 7.수신제한 ",
// " 8.외출중 알림 ", " 9.화면표시 ". Every switch is a check box named
// "CheckBox" + its key (CheckBoxCIDNO), every text an edit named "Edit" +
// its key (EditCIDN23, EditMYCALL).
//
//   "   저장[F12]"  writes every [SET] key and the accounts; result OK
//   "  취소[Esc]"   writes nothing at all; result Cancel
//   F3 / F4        the KT password and those of LG U+ lines 01-03 shown
//                  in clear / masked
// Checking TOPON clears SCRON and the other way round; checking the
// out-of-office alert clears the large display (BIGON).
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "callerid/logic/CallerSettings.h"
#include "callerid/logic/GatewayThread.h"
#include "library/ui/ModalDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class QTabWidget;
class IKtOpenApi;
class ILgPhoneLine;

class TFormSLCallerSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerSet(QWidget* parent = nullptr);

  // Reads both files into the controls (the LOG folder is created first).
  void LoadValues();
  // What the controls hold now.
  CallerSet SetValues() const;
  CallerAccounts AccountValues() const;

  // "   저장[F12]": writes and accepts; a file that cannot be written is
  // named and the window stays open.
  void SaveClick();
  // "  취소[Esc]".
  void CancelClick();
  // F3 / F4.
  void ShowPasswords(bool clear);
  // "회선정보추가(20회선)".
  void PortSetClick();
  // Tab 5, logging in by hand: "로그인" (the label shows the code's text,
  // or asks for ID and password), the login event, "로그아웃". Closing the
  // window logs out.
  void QookLoginClick();
  void QookEventLogin(int result);
  void QookLogOutClick();
  IKtOpenApi* KtApi() const { return ktApi_; }
  bool KtLoggedIn() const { return ktLoggedIn_; }

  // Tab 6, the LG U+ lines by hand: "로그인" logs every line in use in (the
  // outcome comes with the login-result event), "로그아웃" (and closing)
  // logs them out; rings, calls and their end show in each line's row.
  // "걸기" dials on the line chosen as own line, "당겨받기" picks up a call
  // ringing at the chosen extension (or any), each row's buttons reject a
  // ringing call, hold/release and start/stop recording, "진행" sets or
  // cancels forwarding on every logged-in line with that line's target,
  // start and mode.
  void LgLoginClick();
  void LgLogoutClick();
  void LgCallClick();
  void LgPickUpClick();
  void LgRejectClick(int line);
  void LgHoldClick(int line);
  void LgRecordClick(int line);
  void LgForwardClick();
  void LgLoginResult(int line, const QString& text);
  void LgRing(int line, const QString& text);
  void LgChannelList(int line, const QString& text);
  void LgChannelOut(int line);
  void RefreshLgPanel();
  ILgPhoneLine* LgApi(int line) const { return lgApi_[line - 1]; }
  bool LgLineLoggedIn(int line) const { return lgState_[line - 1].in; }
  QString LgStatus(int line) const { return lgState_[line - 1].status; }

  QTabWidget* Tabs() const { return tabs_; }
  static QStringList TabCaptions();

 protected:
  void done(int result) override;

 private:
  QPushButton* KtButton(const char* name) const;
  QCheckBox* AddBox(QWidget* page, const QString& key, const QString& caption);
  QLineEdit* AddEdit(const QString& key, int maxLength);

  QTabWidget* tabs_ = nullptr;
  QHash<QString, QCheckBox*> boxes_;  // upper-cased key
  QHash<QString, QLineEdit*> edits_;
  QButtonGroup* model_ = nullptr;
  QButtonGroup* layoutKind_ = nullptr;
  QButtonGroup* rows_ = nullptr;
  QCheckBox* ktUse_ = nullptr;
  QLineEdit* ktId_ = nullptr;
  QLineEdit* ktPassword_ = nullptr;
  QLabel* ktStatus_ = nullptr;
  // The KT and LG U+ controls live on the gateway thread; every request of
  // theirs runs there under the wait window (OnGateway).
  GatewayThread gateways_;
  void OnGateway(const QString& what, const std::function<void()>& work);
  // The controls' events that come while a request waits are handled
  // after what the window makes of its answer, in the order they came (as
  // the gateway sent them after the answer).
  void HandleEvent(const std::function<void()>& handle);
  void ReleaseEvents();
  bool waiting_ = false;
  QList<std::function<void()>> held_;
  IKtOpenApi* ktApi_ = nullptr;
  bool ktAsked_ = false;  // a login was asked for: the link may be open
  bool ktLoggedIn_ = false;
  QCheckBox* lgUse_ = nullptr;
  QComboBox* lgLine_ = nullptr;
  struct LgControls {
    QCheckBox* use;
    QLineEdit *id, *password, *forwardTo, *forwardFrom;
    QComboBox* mode;
    QLineEdit *extension, *caller;
    QPushButton *reject, *hold, *record;
  };
  LgControls lg_[9] = {};
  // What the tab knows of each line since its last "로그인".
  struct LgState {
    bool use = false, in = false, ringing = false, inCall = false, held = false, recording = false;
    QString number, extension, password, status, caller, isDial;
  };
  LgState lgState_[9];
  ILgPhoneLine* lgApi_[9] = {};
  bool lgLoggedIn_ = false;
  QLineEdit* lgCallNumber_ = nullptr;
  QComboBox* lgPickUp_ = nullptr;
  QPushButton* LgButton(const char* name) const;
  CallerSet loaded_;  // keys without a control keep what was read
};

// " 환경설정" for the names of lines 6 to 20 (SLCALLER.INI [SET] CIDx06 ..
// CIDx20): "저장[F12]" writes them and accepts, "취소[Esc]" closes.
class TFormSLCallerPortSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerPortSet(QWidget* parent = nullptr);
  QLineEdit* LineEdit(int line) const { return edits_[line - 6]; }
  void SaveClick();

 private:
  QLineEdit* edits_[15] = {};
};
