#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace floraprobe {

using Write = std::function<void(const QString &)>;

// "title": once the main window's title has its count (or after a few seconds), writes
// "title=<the main window's title>".
void writeTitle(QWidget *main, const Write &write);

// "allplants": runs Databases > All plants; in the record window that opens writes "list="
// (shown or hidden), "rows=" (the list's rows), "first=" (its first name), "tip=" (its tooltip),
// then gives the list the keyboard, types <typed> through the window system and writes "found="
// (the name then current) and "record=" (the English name the window shows after Enter); then
// closes the window.
void allPlants(QWidget *main, const QString &typed, const Write &write);

// "newatlas:<folder>": runs Databases > New atlas..., types <folder> into the folder dialog and
// accepts it. The question that follows is the caller's to answer.
void newAtlas(QWidget *main, const QString &folder, const Write &write);

} // namespace floraprobe
