// Every message and yes/no question of both programs.
//
//   xMessage(text)    shows the modal notice TFormSLMessage; every "\" of the
//                     text is shown as "/". Always returns true.
//   xMessageYN(text)  shows the modal question TFormSLMessageYN with the text
//                     unchanged; true only for Yes (button or key Y); No,
//                     Esc or the window's close box give false.
// A carriage return ("\r") starts a new line; the form sizes itself from the
// number and byte length of the lines (xMessageLayout).
//
// Without a QApplication (command-line tools) the text goes to the standard
// error stream and questions answer false.
//
// Tests answer boxes without windows through MessageCapture (below).
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

bool xMessage(const QString& text);
bool xMessageYN(const QString& text);

// The database-problem notice. Without `ask`: shown through xMessage, result
// true. With `ask`: the question "문제발생을 무시하고 계속작업을 하시겠습니까 ?"
// is appended and shown through xMessageYN; the result is true when the user
// answers No (stop the work) and false for Yes (ignore it and go on).
bool xDatabaseError(bool ask);

// The text of the database-problem notice (without the question).
QString xDatabaseErrorText();

// The customer-support web address named in that notice.
QString xSupportWebAddress();

// Test support, in the manner of a "next answer" hook: while a MessageCapture
// exists, xMessage and xMessageYN show no window. They record what they would
// have shown (the notice text after its "\" became "/") and xMessageYN takes
// its answer from the queue filled by answerNext(); an empty queue asks the
// answerer set by answerWith(), or answers false, as closing the window
// would. Captures nest: the newest one records.
class MessageCapture {
 public:
  struct Shown {
    bool question = false;  // xMessageYN
    QString text;           // as the form would show it
    bool answer = true;     // what the call returned
  };

  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // Queues the answer of the next unanswered question.
  void answerNext(bool yes);
  // Answers the questions no queued answer is left for, by their text.
  void answerWith(std::function<bool(const QString& question)> answerer) { answerer_ = std::move(answerer); }
  // Answers still queued.
  int pendingAnswers() const { return static_cast<int>(answers_.size()); }

  const QList<Shown>& shown() const { return shown_; }
  QStringList texts() const;
  int count() const { return static_cast<int>(shown_.size()); }
  void clear() { shown_.clear(); }

  // Used by xMessage / xMessageYN.
  static MessageCapture* active();
  bool record(bool question, const QString& text);

 private:
  QList<Shown> shown_;
  QList<bool> answers_;
  std::function<bool(const QString&)> answerer_;
  MessageCapture* previous_;
};
