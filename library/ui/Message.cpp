/*
 * Sends a notice or question to the newest MessageCapture if there is one, else to stderr when no
 * QApplication exists, else to a modal form. Captures are linked through g_capture and previous_,
 * so they must be destroyed in the reverse order of their making.
 */
#include "library/ui/Message.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>

#include "library/ui/FormSLMessage.h"

namespace {

MessageCapture* g_capture = nullptr;

// A plain QCoreApplication fails the cast, and so does having no application object, as the cast
// of null gives null.
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void printToConsole(const QString& text) {
  QString plain = text;
  // A bare carriage return would make a terminal write the next line over the last one.
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::fprintf(stderr, "%s\n", plain.toLocal8Bit().constData());
}

// Gives the keyboard back to the window that was active when a box opened:
// the box has no owner, and without a window manager that hands the focus
// back, the window's keys (F12, Esc) would stay dead until it is clicked.
class ActiveWindowReturn {
 public:
  ActiveWindowReturn() : window_(QApplication::activeWindow()) {}
  ~ActiveWindowReturn() {
    if (window_ && window_->isVisible()) window_->activateWindow();
  }

 private:
  // Turns null if the window is deleted while the box is open, which the destructor tests.
  QPointer<QWidget> window_;
};

}  // namespace

bool xMessage(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (MessageCapture* capture = MessageCapture::active()) return capture->record(false, shown);
  if (!haveWidgets()) {
    printToConsole(shown);
    return true;
  }
  // Declared before the form and so destroyed after it: the window is activated once the box is
  // gone.
  ActiveWindowReturn back;
  TFormSLMessage form;
  form.setMessageText(shown);
  form.exec();
  return true;
}

bool xMessageYN(const QString& text) {
  if (MessageCapture* capture = MessageCapture::active()) return capture->record(true, text);
  if (!haveWidgets()) {
    printToConsole(text);
    return false;
  }
  ActiveWindowReturn back;
  TFormSLMessageYN form;
  form.setMessageText(text);
  return form.exec() == TFormSLMessageYN::kYes;
}

QString xSupportWebAddress() { return QStringLiteral("www.vornik.co.kr"); }

QString xDatabaseErrorText() {
  return QStringLiteral(
             "데이타베이스파일의 조작에 문제가 발생하였습니다.\r\r"
             "임의의 자료가 강제로 삭제되었거나 다른 원인으로 인하여 찾지를 못합니다.\r"
             "현재 작업중이던 내용을 기록하시어 고객지원팀 홈페이지") +
         QStringLiteral("(") + xSupportWebAddress() + QStringLiteral(")") +
         QStringLiteral(
             "에\r문의하십시오\r\r"
             "프로그램이 설치되어있는 폴더자체를 압축하여 홈페이지-수리센터로\r"
             "보내주시면 신속한 문제해결이 가능합니다.\r\r");
}

bool xDatabaseError(bool ask) {
  if (!ask) return xMessage(xDatabaseErrorText());
  const bool ignore = xMessageYN(xDatabaseErrorText() + QStringLiteral("문제발생을 무시하고 계속작업을 하시겠습니까 ?"));
  return !ignore;
}

MessageCapture::MessageCapture() : previous_(g_capture) { g_capture = this; }

MessageCapture::~MessageCapture() { g_capture = previous_; }

MessageCapture* MessageCapture::active() { return g_capture; }

void MessageCapture::answerNext(bool yes) { answers_.append(yes); }

QStringList MessageCapture::texts() const {
  QStringList out;
  for (const Shown& s : shown_) out.append(s.text);
  return out;
}

bool MessageCapture::record(bool question, const QString& text) {
  Shown entry;
  entry.question = question;
  entry.text = text;
  // Takes the queued answer first, then the answerer's, then false: with one true queued, a second
  // question goes to the answerer. Notices use up no answer and keep the default true, which
  // xMessage() returns.
  if (question) entry.answer = !answers_.isEmpty() ? answers_.takeFirst() : answerer_ ? answerer_(text) : false;
  shown_.append(entry);
  return entry.answer;
}
