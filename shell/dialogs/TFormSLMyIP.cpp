/*
 * Shows this computer's addresses and tries, on request, whether they take connections. Both a
 * fresh show and a test run go through ShowAddresses, which refills shown_ and the label together,
 * so the test works on the list the user reads. The test stays inside this process: a listener on
 * one of the addresses and a client socket that connects to it, one address after another,
 * blocking the calling thread meanwhile.
 */
#include "shell/dialogs/TFormSLMyIP.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QShowEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCursor.h"

TFormSLMyIP::TFormSLMyIP(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLMyIP"));
  setWindowTitle(QStringLiteral(" 내 컴퓨터 IP 알림이 서비스"));
  setFont(UiFonts::Fixed(10));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QStringLiteral("이 컴퓨터의 IP 주소"), this);
  addresses_ = new QLabel(this);
  addresses_->setObjectName(QStringLiteral("LabelMyIP"));
  addresses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont big = addresses_->font();
  big.setPointSize(16);
  big.setBold(true);
  addresses_->setFont(big);
  // The Hangul font has no leading of its own: the notes are shown with
  // spaced lines and a gap between them, or the wrapped lines would touch.
  auto* note = new QTextEdit(this);
  note->setObjectName(QStringLiteral("LabelHelp"));
  note->setReadOnly(true);
  note->setFrameShape(QFrame::NoFrame);
  note->setFocusPolicy(Qt::NoFocus);
  note->viewport()->setAutoFillBackground(false);
  UiFonts::SetSpacedText(note, QStringLiteral("가게 안의 다른 컴퓨터는 위의 주소로 이 컴퓨터에 접속합니다.\n"
                                              "가게 밖에서 접속하려면 인터넷 공유기(라우터)의 외부 주소로 접속하고, 공유기에서 "
                                              "그 접속을 이 컴퓨터의 주소로 넘겨주도록(포트포워딩) 설정해야 합니다.\n"
                                              "주소는 공유기나 인터넷 회선을 다시 켜면 바뀔 수 있으니, 접속이 안되면 이 창에서 다시 "
                                              "확인하십시오.\n"
                                              "[연결시험]은 이 컴퓨터가 각 주소로 접속을 받을 수 있는지(방화벽 등) 시험합니다."));
  // The text must be in place first, since the cursor selects the blocks that exist now. Merging
  // sets the bottom margin and leaves the blocks' other properties alone; a font 18 pixels high
  // gives a gap of 6.
  QTextCursor all(note->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat gap;
  gap.setBottomMargin(QFontMetrics(note->font()).height() / 3.0);
  all.mergeBlockFormat(gap);
  layout->addWidget(caption);
  layout->addWidget(addresses_);
  layout->addWidget(note, 1);
  auto* buttons = new QHBoxLayout;
  QPushButton* test = xButton(this, QStringLiteral("SpeedButtonTest"), QStringLiteral("연결시험"));
  QPushButton* close = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral("닫기[Esc]"));
  connect(test, &QPushButton::clicked, this, [this] { TestConnections(); });
  connect(close, &QPushButton::clicked, this, &TFormSLMyIP::reject);
  buttons->addWidget(test);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(560, 300);
}

QList<QHostAddress> TFormSLMyIP::ComputerAddresses() {
  QList<QHostAddress> out;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) out << a;
  return out;
}

void TFormSLMyIP::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A spontaneous event comes from the window system, for example on restoring a minimised window,
  // and leaves the list as it was.
  if (!event->spontaneous()) ShowAddresses();
}

void TFormSLMyIP::ShowAddresses() {
  // A supplied Addresses replaces the lookup whole: its list is not filtered, so loopback
  // addresses pass.
  shown_ = Addresses ? Addresses() : ComputerAddresses();
  QStringList texts;
  for (const QHostAddress& a : shown_) texts << a.toString();
  addresses_->setText(texts.isEmpty() ? QStringLiteral("네트워크에 연결되어 있지 않습니다") : texts.join(QStringLiteral(", ")));
}

QString TFormSLMyIP::AddressText() const { return addresses_->text(); }

QString TFormSLMyIP::TestConnections() {
  // The network may have changed since the window opened, so the list is read again before
  // testing.
  ShowAddresses();
  QString answer;
  if (shown_.isEmpty()) {
    answer = QStringLiteral("이 컴퓨터에 네트워크 주소가 없습니다.\r\r네트워크(랜선, 무선) 연결을 확인하십시오.");
  } else {
    WaitCursor wait;
    QStringList good, bad;
    for (const QHostAddress& a : shown_) {
      // Server and socket live for one round, so their ports are released before the next address.
      // Port 0 lets the system choose a free one, which serverPort can report only after listen
      // has succeeded.
      QTcpServer server;
      bool ok = server.listen(a, 0);
      if (ok) {
        QTcpSocket socket;
        socket.connectToHost(a, server.serverPort());
        // Both waits work without an event loop. A failed connect skips the second wait, so four
        // addresses that time out there take about 12 seconds; one address can take nearly 6.
        ok = socket.waitForConnected(3000) && server.waitForNewConnection(3000);
      }
      (ok ? good : bad) << a.toString();
    }
    if (!good.isEmpty()) answer += QStringLiteral("%1 주소로 이 컴퓨터에 연결할 수 있습니다.").arg(good.join(QStringLiteral(", ")));
    if (!bad.isEmpty()) {
      // The blank line is wanted only between the two parts, when some addresses passed and others
      // failed.
      if (!answer.isEmpty()) answer += QStringLiteral("\r\r");
      answer += QStringLiteral("%1 주소로는 연결할 수 없습니다.\r방화벽 설정과 네트워크 연결을 확인하십시오.")
                    .arg(bad.join(QStringLiteral(", ")));
    }
  }
  xMessage(answer);
  return answer;
}
