// The menu bar and tool bar of the main window: captions, object names and
// order. Each entry is a QAction named after its handler without "Click"
// (MenuAnGuest, MenuCorpMain, ..., MenuExit); the tool buttons trigger the
// action of their menu entry. The menus' work is connected by name (see
// FindMenuAction).
#pragma once

#include <QString>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

// Fills `menuBar` (object name "MainMenu1") and `toolBar` ("ToolBarMain").
void BuildMainMenu(QMenuBar* menuBar, QToolBar* toolBar);

// The menu action with object name `name` under `window`, or null.
QAction* FindMenuAction(QWidget* window, const QString& name);
