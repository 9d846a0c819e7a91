#include "library/report/windows/FormPrtBoard.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "library/report/PageFile.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportFont.h"
#include "library/ui/UiFonts.h"

TFormPrtBoard::TFormPrtBoard(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPrtBoard"));
  setWindowTitle(QStringLiteral(" 미리보기"));
  setFont(UiFonts::Fixed(10));
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowMaximizeButtonHint);

  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  root->addLayout(bar);
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
  };
  QPushButton* first = button("ButtonFirstPage", QStringLiteral("첫페이지"));
  scroll_ = new QScrollBar(Qt::Horizontal, this);
  scroll_->setObjectName(QStringLiteral("ScrollBarPage"));
  scroll_->setMinimumWidth(240);
  scroll_->setRange(1, 1);
  bar->addWidget(scroll_, 1);
  QPushButton* last = button("ButtonLastPage", QStringLiteral("마지막페이지"));
  indicator_ = new QLabel(this);
  indicator_->setObjectName(QStringLiteral("LabelPage"));
  indicator_->setMinimumWidth(120);
  bar->addWidget(indicator_);
  QPushButton* smaller = button("ButtonSmaller", QStringLiteral("더작게"));
  QPushButton* small = button("ButtonSmall", QStringLiteral("작 게"));
  QPushButton* normal = button("ButtonNormal", QStringLiteral("보 통"));
  QPushButton* large = button("ButtonLarge", QStringLiteral("크게"));
  QPushButton* done = button("ButtonDone", QStringLiteral("작업완료[Esc]"));

  memo_ = new QTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoPage"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QTextEdit::NoWrap);
  memo_->setAcceptRichText(false);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  root->addWidget(memo_, 1);
  SetTextSize(9);

  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (value != current_) ShowPage(value);
  });
  connect(first, &QPushButton::clicked, this, [this] { ShowPage(1); });
  connect(last, &QPushButton::clicked, this, [this] { ShowPage(PageCount); });
  connect(smaller, &QPushButton::clicked, this, [this] { SetTextSize(4); });
  connect(small, &QPushButton::clicked, this, [this] { SetTextSize(6); });
  connect(normal, &QPushButton::clicked, this, [this] { SetTextSize(9); });
  connect(large, &QPushButton::clicked, this, [this] { SetTextSize(12); });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  ReportEnv::KeepWindowState(this, QString(), 0, 0);
}

void TFormPrtBoard::Open() {
  opened_ = true;
  QString error;
  pages_ = ReadPreviewPages(PageFile, &error);
  if (!error.isEmpty()) ReportEnv::Message(error);
  if (PageCount < 1) PageCount = 1;
  scroll_->setRange(1, PageCount);
  ShowPage(1);
}

void TFormPrtBoard::ShowPage(int n) {
  n = std::clamp(n, 1, std::max(1, PageCount));
  current_ = n;
  indicator_->setText(QStringLiteral("Page: %1 / %2").arg(n).arg(PageCount));
  UiFonts::SetSpacedText(memo_, n - 1 < pages_.size() ? pages_.at(n - 1).join(u'\n') : QString());
  if (scroll_->value() != n) scroll_->setValue(n);
}

void TFormPrtBoard::SetTextSize(int points) {
  textSize_ = points;
  memo_->setFont(ReportFont(QStringLiteral("굴림체"), points));
}

QString TFormPrtBoard::PageText() const { return memo_->toPlainText(); }

void TFormPrtBoard::showEvent(QShowEvent* event) {
  if (!opened_) Open();
  QDialog::showEvent(event);
}

void TFormPrtBoard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    accept();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormPrtBoard::ShowMaximised() {
  // The whole work area also where no window manager maximises windows.
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  show();
}

void ShowPreviewWindow(const QString& pageFile, int pageCount, QWidget* parent) {
  TFormPrtBoard board(parent);
  board.PageCount = pageCount;
  board.PageFile = pageFile;
  board.ShowMaximised();
  board.exec();
}
