// The four picture pages of the record window and their buttons' handlers.
#include "tpollen.h"
#include "tpollenui.h"

#include "picturepage.h"

#include "app/programcontext.h"
#include "data/characteristics.h"
#include "engine/table.h"
#include "measuring/measuretool.h"
#include "platform/ui/handlerguard.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QToolButton>

namespace florasta::records {

// Needs Notebook1 to exist already. Load, save and stretch buttons share one handler across the
// four pages, which works out the page at the click; copy, paste and cut have one handler per
// page.
void TPollen::buildPicturePages() {
    Ui &ui = *m_ui;
    for (int i = 0; i < 4; ++i) {
        // Kinds run from 1 to 4 and array places from 0 to 3, the same shift that picturePage
        // undoes.
        auto *page = new PicturePage(PictureKind(i + 1));
        page->setPicturePath(m_context.values().picturePath);
        ui.Notebook1->addWidget(page);
        ui.pictures[i] = page;
        connect(page->loadButton(), &QToolButton::clicked, this, &TPollen::SpeedButton14Click);
        connect(page->saveButton(), &QToolButton::clicked, this, &TPollen::SpeedButton28Click);
        connect(page->stretchOnButton(), &QToolButton::clicked, this, &TPollen::SpeedButton20Click);
        connect(page->stretchOffButton(), &QToolButton::clicked, this,
                &TPollen::SpeedButton21Click);
        // Pages without a measuring tool return null here and are skipped. The tool gets its
        // choices from sizeItems and hands the chosen one to useSize.
        if (measuring::MeasureTool *tool = page->measureTool())
            tool->setSizeOffer([this] { return sizeItems(); },
                               [this](const QString &size) { useSize(size); });
    }
    using Handler = void (TPollen::*)();
    // Entry i belongs to page i + 1. The numbers go 1, 4, 7 and then 11, not 10, because
    // SpeedButton10 is the Exit button of the Data page; the paste and cut lists jump in the same
    // way.
    const Handler copy[4] = {&TPollen::SpeedButton1Click, &TPollen::SpeedButton4Click,
                             &TPollen::SpeedButton7Click, &TPollen::SpeedButton11Click};
    const Handler paste[4] = {&TPollen::SpeedButton2Click, &TPollen::SpeedButton5Click,
                              &TPollen::SpeedButton8Click, &TPollen::SpeedButton12Click};
    const Handler cut[4] = {&TPollen::SpeedButton3Click, &TPollen::SpeedButton6Click,
                            &TPollen::SpeedButton9Click, &TPollen::SpeedButton13Click};
    for (int i = 0; i < 4; ++i) {
        connect(ui.pictures[i]->copyButton(), &QToolButton::clicked, this, copy[i]);
        connect(ui.pictures[i]->pasteButton(), &QToolButton::clicked, this, paste[i]);
        connect(ui.pictures[i]->cutButton(), &QToolButton::clicked, this, cut[i]);
    }
}

// Gives the four pages the same table. The page pointers are null until buildPicturePages has run,
// so that has to come first.
void TPollen::bindPicturePages(engine::Table *table) {
    for (PicturePage *page : m_ui->pictures)
        page->setTable(table);
}

// Returns the entries of the box made for column Psize, in the box's order, or an empty list if no
// characteristic has that column.
QStringList TPollen::sizeItems() const {
    for (const CriteriaBox &criteria : m_ui->criteria) {
        if (qstrcmp(criteria.characteristic->column, "Psize") != 0)
            continue;
        QStringList items;
        for (int i = 0; i < criteria.box->count(); ++i)
            items << criteria.box->itemText(i);
        return items;
    }
    return {};
}

// The measured size class becomes the record's size as if typed into its box: the record goes
// into edit state and keeps the value when it is posted.
void TPollen::useSize(const QString &size) {
    engine::Table *florasta = table();
    // Without an open table there is no record to change, so the measured size is dropped
    // silently.
    if (!florasta || !florasta->isActive())
        return;
    florasta->edit();
    florasta->fieldByName(QStringLiteral("Psize"))->setAsString(size);
}

// Takes page numbers 1 to 4. Any other number makes `at` throw; 0, for example, turns into a huge
// unsigned index.
PicturePage *TPollen::picturePage(int pageIndex) const {
    return m_ui->pictures.at(pageIndex - 1);
}

// Null while the notebook shows something other than a picture page, so callers must test the
// result.
PicturePage *TPollen::shownPicturePage() const {
    return qobject_cast<PicturePage *>(m_ui->Notebook1->currentWidget());
}

// Common path of the copy, paste and cut handlers. The page is looked up inside the guarded call,
// so an exception from the lookup is treated like one from the action.
void TPollen::onPicturePage(int pageIndex, void (PicturePage::*action)()) {
    platform::guarded(this, [&] { (picturePage(pageIndex)->*action)(); });
}

// In this and the eleven handlers below, the page number must agree with the connection lists in
// buildPicturePages.
void TPollen::SpeedButton1Click() {
    onPicturePage(1, &PicturePage::copy);
}
void TPollen::SpeedButton4Click() {
    onPicturePage(2, &PicturePage::copy);
}
void TPollen::SpeedButton7Click() {
    onPicturePage(3, &PicturePage::copy);
}
void TPollen::SpeedButton11Click() {
    onPicturePage(4, &PicturePage::copy);
}
void TPollen::SpeedButton2Click() {
    onPicturePage(1, &PicturePage::paste);
}
void TPollen::SpeedButton5Click() {
    onPicturePage(2, &PicturePage::paste);
}
void TPollen::SpeedButton8Click() {
    onPicturePage(3, &PicturePage::paste);
}
void TPollen::SpeedButton12Click() {
    onPicturePage(4, &PicturePage::paste);
}
void TPollen::SpeedButton3Click() {
    onPicturePage(1, &PicturePage::cut);
}
void TPollen::SpeedButton6Click() {
    onPicturePage(2, &PicturePage::cut);
}
void TPollen::SpeedButton9Click() {
    onPicturePage(3, &PicturePage::cut);
}
void TPollen::SpeedButton13Click() {
    onPicturePage(4, &PicturePage::cut);
}

void TPollen::SpeedButton14Click() {
    if (PicturePage *page = shownPicturePage()) {
        // Set again before each load, so a picture path changed since the pages were built is the
        // one used.
        page->setPicturePath(m_context.values().picturePath);
        platform::guarded(this, [&] { page->load(); });
    }
}

void TPollen::SpeedButton28Click() {
    if (PicturePage *page = shownPicturePage())
        platform::guarded(this, [&] { page->save(); });
}

// Goes by the button that sent the signal, not by the page on show. sender() is only valid while a
// slot is being run by a signal, so call this only from the click handlers.
void TPollen::stretchSendersPage(bool on) {
    for (PicturePage *page : m_ui->pictures) {
        if (page->isAncestorOf(qobject_cast<QWidget *>(sender())))
            page->setStretched(on);
    }
}

void TPollen::SpeedButton20Click() {
    stretchSendersPage(true);
}

void TPollen::SpeedButton21Click() {
    stretchSendersPage(false);
}

} // namespace florasta::records
