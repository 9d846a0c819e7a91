/*
 * Checks the notice, the yes/no question and the database error message without a user. A
 * MessageCapture records what would be shown and answers questions from a queue that the test
 * fills beforehand.
 */
#include "library/ui/Message.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

TEST(Message, NoticeShowsBackslashesAsSlashesQuestionKeepsThem) {
  MessageCapture capture;
  capture.answerNext(true);
  // The notice returns true without using the queued answer: the question after it still gets that
  // true, where an empty queue would give false.
  EXPECT_TRUE(xMessage("C:\\DATA\\SLEVENT.DBF"));
  EXPECT_TRUE(xMessageYN("C:\\DATA\\SLEVENT.DBF"));
  ASSERT_EQ(capture.count(), 2);
  EXPECT_EQ(capture.shown().at(0).text, "C:/DATA/SLEVENT.DBF");
  EXPECT_FALSE(capture.shown().at(0).question);
  EXPECT_EQ(capture.shown().at(1).text, "C:\\DATA\\SLEVENT.DBF");
  EXPECT_TRUE(capture.shown().at(1).question);
}

TEST(Message, QuestionsTakeQueuedAnswersThenFalse) {
  MessageCapture capture;
  capture.answerNext(true);
  capture.answerNext(false);
  EXPECT_TRUE(xMessageYN("1"));
  EXPECT_FALSE(xMessageYN("2"));
  EXPECT_FALSE(xMessageYN("3"));  // nothing queued: as if the window was closed
  EXPECT_EQ(capture.pendingAnswers(), 0);
}

TEST(Message, CapturesNest) {
  MessageCapture outer;
  {
    // The inner capture takes the message while it lives; when its scope ends, messages go to the
    // outer one again, which has seen nothing of "inner".
    MessageCapture inner;
    xMessage("inner");
    EXPECT_EQ(inner.count(), 1);
  }
  xMessage("outer");
  EXPECT_EQ(outer.texts(), QStringList{"outer"});
}

TEST(DatabaseError, AskAnswersTrueToStopTheWork) {
  struct Case { bool ask; bool queued; bool answer; bool expected; };
  // True means stop: without a question that is the result, and with one it is the opposite of the
  // answer.
  const Case cases[] = {{false, false, false, true}, {true, true, true, false}, {true, true, false, true}};
  for (const Case& c : cases) {
    MessageCapture capture;
    if (c.queued) capture.answerNext(c.answer);
    EXPECT_EQ(xDatabaseError(c.ask), c.expected);
    ASSERT_EQ(capture.count(), 1);
    const QString text = capture.texts().at(0);
    EXPECT_TRUE(text.startsWith(u("데이타베이스파일의 조작에 문제가 발생하였습니다.\r\r")));
    EXPECT_EQ(text.endsWith(u("문제발생을 무시하고 계속작업을 하시겠습니까 ?")), c.ask);
    EXPECT_EQ(capture.shown().at(0).question, c.ask);
    EXPECT_TRUE(text.contains("(" + xSupportWebAddress() + ")"));
  }
}
