// How the message and question forms lay themselves out from their text.
// Plain logic: no widgets, thread-safe.
#pragma once

#include <QString>
#include <QStringList>

enum class MessageKind {
  Notice,    // TFormSLMessage: one OK button
  Question,  // TFormSLMessageYN: Yes and No buttons
};

struct MessageLayout {
  QStringList lines;     // the text split at line breaks
  int longestBytes = 0;  // CP949 byte length of the longest line
  int width = 0;         // window width in pixels
  int height = 0;        // window height in pixels
  int okLeft = 0;        // Notice: left of the OK button
  int yesLeft = 0;       // Question: left of the Yes button
  int noLeft = 0;        // Question: left of the No button
  QString labelText;     // what the label shows: two empty lines, then the lines
};

// Splits `text` into lines at every carriage return (a CR LF pair and a lone
// LF count as one break too: "a\r\rb" has three lines, "" has one) and sizes
// the form:
//   height = lines x 12 + 120
//   width  = longest x 5 + 290 (Notice) or + 340 (Question)
//   h      = longest x 5 / 2, a half rounded to the even neighbour
//   okLeft = h + 90; yesLeft = h + 32; noLeft = yesLeft + 128
// where `longest` counts CP949 bytes (a Korean syllable is two).
// The text is taken as given (xMessage turns "\" into "/" before).
MessageLayout xMessageLayout(const QString& text, MessageKind kind);
