/*
 * Fills combo boxes with the values of their criteria files and adds new values to those files.
 * loadCriteriaLists() fills a whole set of boxes, while CriteriaLists serves one box at a time as
 * the focus moves. Its boxEnter() must come before boxExit() for the same box, because it sets the
 * file that the exit writes to. Items are replaced with the box's signals blocked.
 */
#include "criterialists.h"
#include "lang/addedtexts.h"

#include "criteriafiles.h"

#include "data/characteristics.h"
#include "platform/ansitext.h"
#include "platform/error.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace florasta::records {

void replaceItems(QComboBox *box, const QStringList &items) {
    // Clearing and filling a combo box moves its text to the first item; the text the user sees
    // (the field's value) must stay.
    const QSignalBlocker blocker(box);
    const QString text = box->currentText();
    QLineEdit *edit = box->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    const bool modified = edit && edit->isModified();
    box->clear();
    box->addItems(items);
    // The item equal to the text is selected, so the drop-down opens on it.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (edit) {
        // When no item equals the text, findText() gives -1 and selecting that index empties the
        // edit, so the text is put back here.
        box->setEditText(text);
        edit->setCursorPosition(cursor);
        // Comes last, because setting the text clears the modified flag.
        edit->setModified(modified);
    }
}

int loadCriteriaLists(const CriteriaBoxes &boxes, const CriteriaFolders &folders,
                      const QString &countryCode) {
    int filled = 0;
    for (const CriteriaBox &criteria : boxes) {
        const auto values =
            readCriteriaFile(folders.fileToRead(*criteria.characteristic, countryCode));
        // If the third file cannot be read, the result is 2 and the third and later boxes keep
        // their items.
        if (!values)
            break;
        replaceItems(criteria.box, *values);
        ++filled;
    }
    return filled;
}

void setBuiltinItems(const CriteriaBoxes &boxes) {
    for (const CriteriaBox &criteria : boxes)
        replaceItems(criteria.box, criteria.characteristic->builtinItems);
}

CriteriaLists::CriteriaLists(CriteriaFolders folders, CriteriaBoxes boxes)
    : m_folders(std::move(folders))
    , m_boxes(std::move(boxes)) {}

void CriteriaLists::boxEnter(QComboBox *box, const QString &countryCode) {
    const auto criteria = std::find_if(m_boxes.cbegin(), m_boxes.cend(),
                                       [box](const CriteriaBox &c) { return c.box == box; });
    if (criteria == m_boxes.cend())
        return;
    // Set before the read, so a new value can be saved even when no list could be loaded.
    m_currentFile = m_folders.fileToWrite(*criteria->characteristic, countryCode);
    if (const auto values =
            readCriteriaFile(m_folders.fileToRead(*criteria->characteristic, countryCode)))
        replaceItems(box, *values);
}

bool CriteriaLists::boxExit(QComboBox *box, const QString &offerText, QWidget *parent) {
    const QString text = box->currentText();
    if (text.isEmpty())
        return false;
    // Spaces count: "oak " is offered as new beside "oak", while "Oak" is not.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return false;
    const auto answer = platform::dialogs().ask(
        parent, lang::text(lang::Added::ConfirmTitle), offerText,
        int(platform::Dialogs::Button::Yes) | int(platform::Dialogs::Button::No));
    if (answer != platform::Dialogs::Button::Yes)
        return false;
    // Tested before the box is changed, so a refused value does not get into the drop-down.
    if (!platform::isAnsiRepresentable(text))
        throw Error(QStringLiteral("\"%1\" holds a character that the criteria files cannot "
                                   "store; it was not added to the list")
                        .arg(text));
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    items.append(text);
    {
        // Adding to an empty box would select the new item and send signals.
        const QSignalBlocker blocker(box);
        box->addItem(text);
    }
    // m_currentFile is whatever the last boxEnter() set, so entering another box in between would
    // send this list to that box's file.
    writeCriteriaFile(m_currentFile, items);
    return true;
}

} // namespace florasta::records
