#include "library/ui/ApplicationKit.h"

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QDialog>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include "library/data/Dataset.h"
#include "library/ui/Message.h"
#include "library/ui/ScreenFit.h"

namespace {

const char* const kOnTopForDialogRule = "xOnTopForDialogRule";

bool staysOnTop(const QWidget* w) {
  if (w->windowFlags() & Qt::WindowStaysOnTopHint) return true;
  const QWindow* handle = w->windowHandle();
  return handle && (handle->flags() & Qt::WindowStaysOnTopHint);
}

// A window of its own that the user moves and sizes (not a menu, tool tip,
// splash or the desktop).
bool isOrdinaryWindow(const QWidget* w) {
  if (!w->isWindow()) return false;
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
      return false;
    default:
      return true;
  }
}

bool isDialogWindow(const QWidget* w) {
  if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
      w->windowType() == Qt::SplashScreen || w->windowType() == Qt::Desktop)
    return false;
  return qobject_cast<const QDialog*>(w) != nullptr || w->isModal();
}

// A window that does not stay on top, while another window that does is
// shown (a work window, a dialog), takes the same standing, so that it can
// come above that window: typing never goes into a window the user cannot
// see. True when it took it.
bool takeOnTopStanding(QWidget* window) {
  if (staysOnTop(window)) return false;
  bool onTopShown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && isOrdinaryWindow(w) && staysOnTop(w)) onTopShown = true;
  if (!onTopShown) return false;
  window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
  window->setProperty(kOnTopForDialogRule, true);
  if (QWindow* handle = window->windowHandle()) handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
  return true;
}

class DialogRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (isDialogWindow(w)) placeAbove(w);
      else if (isOrdinaryWindow(w) && !event->spontaneous()) liftAboveOnTopWindows(w);
      if (isOrdinaryWindow(w) && !event->spontaneous()) fitOnScreen(w);
    } else if (event->type() == QEvent::ApplicationStateChange && watched == qApp &&
               static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive) {
      // Back from another program (Ringwatch's call window came up over an
      // open dialog, say): the dialog that holds the keys comes to the top,
      // never left under the other program's windows. Again once the window
      // manager has done what the user's click asked (raised and focused the
      // window clicked), and by taking the dialog out of the on-top layer
      // and back: a window manager that keeps a dialog whose owner lies
      // lower where it is on a raise (openbox) puts it on top of its layer
      // when it comes into the layer afresh.
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        modal->raise();
        QPointer<QWidget> guard(modal);
        QTimer::singleShot(150, modal, [guard] {
          if (!guard || !guard->isVisible() || QApplication::applicationState() != Qt::ApplicationActive) return;
          if (QWindow* handle = guard->windowHandle(); handle && (handle->flags() & Qt::WindowStaysOnTopHint)) {
            handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
          }
          guard->raise();
          guard->activateWindow();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Once shown and placed (its saved position restored): inside the screen.
  // Again a moment later: a window manager tells the frame it draws only
  // once the window is mapped.
  static void fitOnScreen(QWidget* window) {
    QPointer<QWidget> guard(window);
    const auto fit = [guard] {
      if (guard && guard->isVisible() && !guard->isMinimized() && !guard->isMaximized() && !guard->isFullScreen())
        xFitWindowToScreen(guard);
    };
    QTimer::singleShot(0, window, fit);
    QTimer::singleShot(400, window, fit);
  }

  // A window that does not stay on top, opened while a window that does is
  // shown: it comes up above that window and takes the keys once it is on
  // the screen.
  static void liftAboveOnTopWindows(QWidget* window) {
    if (!takeOnTopStanding(window)) return;
    QPointer<QWidget> guard(window);
    QTimer::singleShot(0, window, [guard] {
      if (!guard || !guard->isVisible()) return;
      guard->raise();
      guard->activateWindow();
    });
  }

  static void placeAbove(QWidget* dialog) {
    QWidget* caller = xDialogCaller(dialog);
    QWindow* handle = dialog->windowHandle();
    if (handle) {
      // Every dialog stays on top: the work windows of this program and the
      // windows other programs keep on top (Ringwatch's call window) must
      // never cover the dialog that holds the keys.
      if (!(handle->flags() & Qt::WindowStaysOnTopHint)) {
        // The widget's own flags say the same, so that nothing sets them back.
        dialog->overrideWindowFlags(dialog->windowFlags() | Qt::WindowStaysOnTopHint);
        dialog->setProperty(kOnTopForDialogRule, true);
        handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
      }
      // Window managers keep a dialog with the window it is transient for.
      if (caller && caller->windowHandle() && handle->transientParent() != caller->windowHandle())
        handle->setTransientParent(caller->windowHandle());
    }
    // Once it is on the screen: on top of the stack, with the keys.
    QPointer<QWidget> guard(dialog);
    QTimer::singleShot(0, dialog, [guard] {
      if (!guard || !guard->isVisible()) return;
      guard->raise();
      guard->activateWindow();
    });
  }
};

}  // namespace

QWidget* xDialogCaller(QWidget* dialog) {
  // A modal dialog under way holds the keys of the whole program: a dialog
  // opened meanwhile belongs above it, whichever window the window manager
  // let have the focus when an earlier dialog closed.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != dialog && modal->isVisible())
    return modal;
  // A work window on top that has the keys called it, whoever owns the dialog
  // (dialogs are often owned by the main window's strip).
  QWidget* active = QApplication::activeWindow();
  if (active == dialog) active = nullptr;
  if (active && staysOnTop(active)) return active;
  if (QWidget* parent = dialog->parentWidget()) return parent->window();
  if (active) return active;
  // The most recently raised one is not known here; any shown one on top will do.
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != dialog && w->isVisible() && staysOnTop(w) && !isDialogWindow(w)) found = w;
  return found;
}

void xBringToFront(QWidget* window) {
  if (!window || !window->isVisible()) return;
  takeOnTopStanding(window);
  window->raise();
  window->activateWindow();
}

bool xStaysOnTopByDesign(const QWidget* window) {
  if (!window || !(window->windowFlags() & Qt::WindowStaysOnTopHint)) return false;
  return !window->property(kOnTopForDialogRule).toBool();
}

bool xLoadQtKorean() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(qApp);
  if (!t->load(QStringLiteral("qt_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}

void xInstallDialogRule() {
  static QPointer<DialogRule> rule;
  if (rule || !qApp) return;
  rule = new DialogRule(qApp);
  qApp->installEventFilter(rule);
}

void xInstallJournalNotices() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  // Told at the end of the open that found them, or, found elsewhere (a
  // write, an open not through a dataset), from the event loop.
  xSetJournalNoticeReceiver([](const QString& text) { xMessage(text); },
                            [] { QMetaObject::invokeMethod(qApp, [] { xTellJournalNotices(); }, Qt::QueuedConnection); });
}

void xSetUpApplication() {
  xLoadQtKorean();
  xInstallDialogRule();
  xInstallJournalNotices();
}
