#pragma once

#include <QString>

class QAction;
class QWidget;

// The probe's steps that work the program from the keyboard alone, every key sent through the
// window system as a user's key comes:
//   menukeys:<window>  in the main window, the record window or the query builder (main,
//                     record, query): Alt and the key of each title of the menu bar, writing
//                     "key <title>=Alt+<key>:<menu that popped up>" (":command" for a title
//                     that is a command, not pressed; ":nothing" when no menu came), and for
//                     each menu that came "item <menu>/<item>=<key>" ("none" for an item
//                     without a key); then F10, writing "key F10=<menu that popped up>"
//   altkeys:<letters>  in the record window, Alt and each letter where the window opens with
//                     the keyboard, writing "focus=<control>", "alt+<letter>=<menu that popped
//                     up, or none>" and at the end "text=unchanged" or "text=<before>|<after>"
//   stepkeys:<keys>   in the record window opened from the menu: writes "title=" and the
//                     navigator's Next tool tip ("tip="), then presses each of the keys (in
//                     the key sequences' portable names, "," between) and writes "title="
//   liststeps:<text>:<keys>  the same in the record window that the quick search opens on
//                     the plants found for <text>, writing the plant list's tool tip
//                     ("listtip=") too; tool tips write their lines with " / " between
namespace keysteps {

// Runs `step` when it is one of these; false when it is not.
bool run(QWidget *main, const QString &step);

// The caption an item was given, before the program chose its access key.
QString givenText(const QAction *action);

} // namespace keysteps
