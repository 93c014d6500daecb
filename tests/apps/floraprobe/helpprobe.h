#pragma once

#include <QString>

class QWidget;

// The probe's help steps (see floraprobe.cpp's header comment).
namespace probe {

// f1:<item>: F1 in the window the main window's menu item <item> opens (Main1: the main window).
void pressF1In(QWidget *main, const QString &item);
// helpnav: back and forward in the help window, then Ctrl+W.
void walkHelpHistory(QWidget *main);

} // namespace probe
