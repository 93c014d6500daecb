#pragma once

#include "criteriafiles.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace florasta::data {
struct Characteristic;
}

namespace florasta::records {

// A box that offers the values of one characteristic, paired where the window makes the box.
struct CriteriaBox {
    const data::Characteristic *characteristic;
    QComboBox *box;
};
using CriteriaBoxes = QList<CriteriaBox>;

// The predefined values of the eight characteristic boxes, read from and added to the criteria
// files (see criteriafiles.h). Works on any QComboBox, so the record window's data-aware boxes
// and the query builder's plain ones share it, and tests need no window.
//
// Replacing a box's items never changes the text the box shows and emits no signal of the box
// (a data-aware box must not take a reload for a user edit).

// Fills `boxes`, in the given order, from their characteristics' criteria files. One guarded
// block: the first file that cannot be read ends it silently, so that box and every later one
// keep the items they have (their built-in items at creation). Returns how many boxes were
// filled.
int loadCriteriaLists(const CriteriaBoxes &boxes, const CriteriaFolders &folders,
                      const QString &countryCode);

// Puts `items` into `box` in place of its items, keeping its text.
void replaceItems(QComboBox *box, const QStringList &items);

// Each box's characteristic's built-in items, for the boxes at their creation.
void setBuiltinItems(const CriteriaBoxes &boxes);

// Focus entry and exit of the record window's characteristic boxes (`DBComboBox1Enter`,
// `DBComboBox1Exit`). The current criteria file is shared by the eight boxes: set on a box's
// entry, it is where a value added at that box's exit is written.
class CriteriaLists {
public:
    CriteriaLists(CriteriaFolders folders, CriteriaBoxes boxes);

    // One of the boxes gets its characteristic's file values, read with `countryCode` (the
    // language in force now); a file that cannot be read leaves the items as they are,
    // silently. Another box changes nothing.
    void boxEnter(QComboBox *box, const QString &countryCode);

    // The add-to-list offer, once the box has written its text into its field: a non-empty text
    // that no item equals (letter case ignored) is offered with `offerText` (Language row 51,
    // "----Add to list----") and Yes/No. On Yes the text becomes the last item and the whole
    // list is written to the current criteria file. Returns whether the value was added to the
    // list. Raises florasta::Error ("Cannot create file <path>") when the file cannot be
    // written: the value then stays in the drop-down until the box reloads. A value holding a
    // character the file cannot store is refused with an error and not added.
    bool boxExit(QComboBox *box, const QString &offerText, QWidget *parent);

    const QString &currentFile() const { return m_currentFile; }

private:
    CriteriaFolders m_folders;
    CriteriaBoxes m_boxes;
    QString m_currentFile;
};

} // namespace florasta::records
