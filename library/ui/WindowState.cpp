#include "library/ui/WindowState.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QHash>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <QWidget>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"

namespace {

// The offset of a window's client area from its frame's corner: the frame
// the window system draws now, else the last one seen on a window of the
// same kind (before a window is first mapped its frame is not known).
const char* const kOffsetProperty = "orvaneFrameOffset";

QPoint frameOffset(const QWidget* w) {
  static QHash<int, QPoint> seen;
  const int kind = int(w->windowType());
  if (const QWindow* handle = w->windowHandle()) {
    const QMargins m = handle->frameMargins();
    if (!m.isNull()) {
      seen.insert(kind, QPoint(m.left(), m.top()));
      return QPoint(m.left(), m.top());
    }
  }
  return seen.value(kind);
}

const QString kPositionFile = QStringLiteral("SLPOSITION.INI");
const QString kColorFile = QStringLiteral("SLCOLOR.INI");
const QString kColorSection = QStringLiteral("COLOR");

constexpr int kRotation[12] = {12118986, 12046551, 13755119, 10217696, 12307946, 10281713,
                               8576972,  15785924, 16047081, 12049355, 14602693, 13620158};

}  // namespace

QColor xColorFromInt(int value) {
  if (value < 0 || value > 0xFFFFFF) return QColor();
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int xColorToInt(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

int xRotationColor(int index) { return (index >= 1 && index <= 12) ? kRotation[index - 1] : -1; }

int xReadColor() {
  xEnsureLocalSettingsFolder();
  IniFile ini(xLocalSettingsFile(kColorFile));
  const int last = ini.readInt(kColorSection, QStringLiteral("Color"), 0);
  const QString mode = ini.readString(kColorSection, QStringLiteral("ColorMode"), QStringLiteral("3"));
  const int user = ini.readInt(kColorSection, QStringLiteral("ColorUser"), kWhiteColor);
  if (mode == QLatin1String("2")) {
    int index = last + 1;
    if (index > 12 || index < 1) index = 1;
    ini.writeInt(kColorSection, QStringLiteral("Color"), index);
    return xRotationColor(index);
  }
  if (mode == QLatin1String("3")) return user;
  return kFixedGreyColor;
}

void xApplyFormColor(QWidget* form, int color) {
  const QColor c = xColorFromInt(color);
  if (!form || !c.isValid()) return;
  QPalette p = form->palette();
  p.setColor(QPalette::Window, c);
  form->setPalette(p);
  form->setAutoFillBackground(true);
}

QPoint xFitToScreens(const QPoint& topLeft, const QList<QRect>& screens, const QRect& primary) {
  const QRect titleArea(topLeft, QSize(10, 40));
  for (const QRect& s : screens)
    if (s.contains(titleArea)) return topLeft;
  int top = topLeft.y();
  int left = topLeft.x();
  if (primary.top() + primary.height() < top + 40) top = primary.top() + 100;
  if (primary.left() + primary.width() < left + 10) left = primary.left() + 10;
  if (top < primary.top()) top = primary.top();
  if (left < primary.left()) left = primary.left();
  return QPoint(left, top);
}

bool xReadPosition(QWidget* form, const QString& formKey, int defaultTop, int defaultLeft, int sizeable) {
  if (!form) return true;
  int top = defaultTop;
  int left = defaultLeft;
  int height = form->height();
  int width = form->width();
  if (QFileInfo(xLocalSettingsFolder()).isDir()) {
    const IniFile ini(xLocalSettingsFile(kPositionFile));
    auto read = [&](const char* key, int def) {
      const QString v = ini.readString(formKey, QLatin1String(key), QStringLiteral("xxx"));
      return v == QLatin1String("xxx") ? def : xToInt(v);
    };
    top = read("TOP", defaultTop);
    left = read("LEFT", defaultLeft);
    height = read("HEIGHT", 640);
    width = read("WIDTH", 1022);
  }
  QList<QRect> screens;
  for (QScreen* s : QGuiApplication::screens()) screens.append(s->geometry());
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect primaryRect = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
  const QPoint corner = xFitToScreens(QPoint(left, top), screens, primaryRect);
  const bool canResize = sizeable < 0 ? form->minimumSize() != form->maximumSize() : sizeable > 0;
  const QSize size = canResize && height > 0 && width > 0 ? QSize(width, height) : form->size();
  // Top and left are those of the window's frame. The window is placed by
  // its client area, which the window system reports exactly at any time,
  // moved by the frame's offset; the same offset turns the client area back
  // into the frame's corner when the position is kept (xKeptCorner), so the
  // position round-trips exactly even while a window manager's title bar is
  // not known yet. Taking the frame at one time and placing without it at
  // another made every opening creep up by the title bar's height.
  if (form->isWindow() && !form->windowHandle()) {
    // Not made yet: the window system places the frame where move() says.
    form->setProperty(kOffsetProperty, QVariant());
    form->resize(size);
    form->move(corner);
  } else if (form->isWindow()) {
    const QPoint offset = frameOffset(form);
    form->setProperty(kOffsetProperty, offset);
    form->setGeometry(QRect(corner + offset, size));
  } else {
    form->move(corner);
    form->resize(size);
  }
  return true;
}

QPoint xKeptCorner(const QWidget* window) {
  if (!window) return {};
  if (!window->isWindow()) return window->pos();
  const QVariant kept = window->property(kOffsetProperty);
  const QPoint offset = kept.isValid() ? kept.toPoint() : frameOffset(window);
  return window->geometry().topLeft() - offset;
}

bool xWritePosition(QWidget* form, const QString& formKey, int top, int left, QString* error) {
  if (!form) return true;
  xEnsureLocalSettingsFolder();
  return IniFile(xLocalSettingsFile(kPositionFile))
      .writeEntries({{formKey, QStringLiteral("TOP"), QString::number(top)},
                     {formKey, QStringLiteral("LEFT"), QString::number(left)},
                     {formKey, QStringLiteral("HEIGHT"), QString::number(form->height())},
                     {formKey, QStringLiteral("WIDTH"), QString::number(form->width())}},
                    error);
}

QString xReadSortOrder(const QString& formKey) {
  return xReadString(formKey, QStringLiteral("SORT"), QStringLiteral("1"));
}

bool xWriteSortOrder(const QString& formKey, const QString& order) {
  return xWriteString(formKey, QStringLiteral("SORT"), order);
}
