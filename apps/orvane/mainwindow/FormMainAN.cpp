/*
 * Runs the main window: the constructor builds the menu and tool bar, and the first show applies
 * the stored settings, which decide colour, caption, window state and the word used for companies.
 * That word is kept in companyWord_, so work windows opened later can be titled to match. Closing
 * this window ends the application's event loop.
 */
#include "apps/orvane/mainwindow/FormMainAN.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "apps/orvane/mainwindow/MainMenu.h"
#include "apps/orvane/mainwindow/StartupSettings.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

TFormMainAN* FormMainAN = nullptr;

namespace {

// A static inside a function exists from its first use, so SetColorReader can be called before
// there is a window. An empty reader means the colours are left alone.
std::function<QColor()>& colorReader() {
  static std::function<QColor()> reader;
  return reader;
}

void paint(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Button, color);
  widget->setPalette(palette);
  // Needed for the widget to fill its background with the palette colour.
  widget->setAutoFillBackground(true);
}

}  // namespace

TFormMainAN::TFormMainAN(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMainAN"));
  setWindowTitle(QStringLiteral("안경점"));
  setStatusTip(QStringLiteral("원하시는 작업을 선택하세요."));
  auto* toolBar = new QToolBar(this);
  addToolBar(Qt::TopToolBarArea, toolBar);
  BuildMainMenu(menuBar(), toolBar);
  // Follows BuildMainMenu, so the menu entries exist by then. The height below also depends on a
  // filled menu bar.
  connectMenu();
  dataFolder_ = Paths::ProgramFolder();
  resize(1014, menuBar()->sizeHint().height() + 35);
  move(0, 0);
}

TFormMainAN::~TFormMainAN() {
  // Clears the global only if it points to this object, so destroying another instance leaves it
  // valid.
  if (FormMainAN == this) FormMainAN = nullptr;
}

void TFormMainAN::SetColorReader(std::function<QColor()> reader) { colorReader() = std::move(reader); }

void TFormMainAN::ApplySettings() {
  if (colorReader()) {
    const QColor color = colorReader()();
    // An invalid colour from the reader keeps the present look.
    if (color.isValid()) {
      paint(menuBar(), color);
      if (auto* toolBar = findChild<QToolBar*>(QStringLiteral("ToolBarMain"))) paint(toolBar, color);
    }
  }
  const StartupSettings settings = ReadStartupSettings();
  dataFolder_ = settings.dataFolder;
  setWindowTitle(BuildMainCaption(settings, Clock::Today()));
  QCoreApplication::setApplicationName(settings.programName);
  // Changes just the named state bits. Maximising also clears the minimised bit, so the window
  // does not stay hidden as an icon.
  setWindowState(settings.maximised ? (windowState() | Qt::WindowMaximized) & ~Qt::WindowMinimized
                                    : windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  if (settings.renameCompany) applyCompanyWord(settings.companyWord);
}

void TFormMainAN::TitleWorkWindow(QWidget* window) const {
  // With no company word set, a window keeps its own title.
  if (companyWord_.isEmpty() || !window) return;
  const CompanyCaptions captions = CompanyCaptionsFor(companyWord_);
  if (window->objectName() == QLatin1String("FormCorpMain")) window->setWindowTitle(captions.formCorpMain);
  else if (window->objectName() == QLatin1String("FormCorpRep")) window->setWindowTitle(captions.formCorpRep);
}

void TFormMainAN::applyCompanyWord(const QString& word) {
  // Stored first for windows made later, which get it through TitleWorkWindow; the loop below
  // retitles those already open. A button or menu that is not found is skipped.
  companyWord_ = word;
  const CompanyCaptions captions = CompanyCaptionsFor(word);
  if (auto* button = findChild<QToolButton*>(QStringLiteral("SpeedButtonCorp"))) button->setText(captions.speedButtonCorp);
  if (auto* top = findChild<QMenu*>(QStringLiteral("TopCorp"))) top->setTitle(captions.topCorp);
  if (QAction* a = FindMenuAction(this, QStringLiteral("MenuCorpMain"))) a->setText(captions.menuCorpMain);
  if (QAction* a = FindMenuAction(this, QStringLiteral("MenuCorpRep"))) a->setText(captions.menuCorpRep);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("FormCorpMain")) w->setWindowTitle(captions.formCorpMain);
    else if (w->objectName() == QLatin1String("FormCorpRep")) w->setWindowTitle(captions.formCorpRep);
  }
}

void TFormMainAN::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Showing the window again after hiding it must not reset its caption and state.
  if (shownOnce_) return;
  shownOnce_ = true;
  ApplySettings();
}

void TFormMainAN::closeEvent(QCloseEvent* event) {
  event->accept();
  // Quits explicitly, because other windows still open would otherwise keep the event loop
  // running; main destroys the work windows once exec returns.
  QCoreApplication::quit();
}
