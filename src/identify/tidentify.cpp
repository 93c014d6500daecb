/*
 * Builds the identification window and drives it from ticks to an opened record. TicksChanged
 * turns the ticked values into match keys and hands them to the runner, whose signals end in
 * showRanking or showFailure; both put their outcome into the model and the status line. The slots
 * for opening pass through openCandidate, which waits for the runner, opens the record window and
 * then ranks again. Assign_lang has to run once after construction, because it supplies the texts
 * and the characteristics' values, and it runs again when the language changes.
 */
#include "tidentify.h"

#include "characteristicchecks.h"
#include "identifymodel.h"
#include "identifyrunner.h"
#include "thumbnailshelf.h"

#include "app/programcontext.h"
#include "data/characteristics.h"
#include "data/datamodule.h"
#include "engine/atlaslink.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "lang/plural.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"
#include "query/plantrecord.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace florasta::identify {

namespace {

using lang::Added;

// Also sets the icon size, the row height and the picture columns' widths, so they change
// together.
constexpr int ThumbnailSide = 48;

// For accessible names and headings, where the ampersand that marks a shortcut has no place:
// "&Clear" gives "Clear". A doubled "&&" goes altogether.
QString withoutAccessKey(QString text) {
    return text.remove(u'&');
}

// The name a plant list shows for a candidate: the plant field's.
QString listedName(const Candidate &candidate, NameColumn column) {
    switch (column) {
    case NameColumn::Local:
        return candidate.local;
    case NameColumn::Botanic:
        return candidate.botanic;
    default:
        return candidate.plant;
    }
}

} // namespace

// The widgets and helpers are children of the dialog, which deletes them. No text is set here and
// no ranking asked for: that is Assign_lang's part.
TIdentify::TIdentify(app::ProgramContext &context, std::unique_ptr<Matcher> matcher,
                     CriteriaVocabulary vocabulary,
                     std::function<std::unique_ptr<engine::AtlasLink>()> pictures, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_vocabulary(std::move(vocabulary))
    , m_thumbnails(new ThumbnailShelf(std::move(pictures), ThumbnailSide, this))
    , m_runner(
          new IdentifyRunner(std::move(matcher), nameColumnOf(context.values().plantField), this))
    , m_model(new IdentifyModel(this)) {
    setObjectName(QStringLiteral("Identify"));
    platform::setHelpPage(this, QStringLiteral("identify.html"));
    m_model->setThumbnails(m_thumbnails);

    m_checksLabel = new QLabel(this);
    m_checksLabel->setObjectName(QStringLiteral("IdentifyCharacteristicsLabel"));
    m_checks = new CharacteristicChecks(this);
    m_checks->setObjectName(QStringLiteral("IdentifyCharacteristics"));
    m_checksLabel->setBuddy(m_checks);
    auto *left = new QVBoxLayout;
    left->addWidget(m_checksLabel);
    left->addWidget(m_checks, 1);

    m_resultsLabel = new QLabel(this);
    m_resultsLabel->setObjectName(QStringLiteral("IdentifyResultsLabel"));
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("IdentifyResults"));
    m_resultsLabel->setBuddy(m_view);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the Clear button instead of stepping from cell to cell.
    m_view->setTabKeyNavigation(false);
    m_view->setIconSize(QSize(ThumbnailSide, ThumbnailSide));
    m_view->verticalHeader()->hide();
    // Fixed heights and widths: sizing to contents would read every row, thumbnails included.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // 48 pixels of picture and 6 to spare make rows of 54.
    m_view->verticalHeader()->setDefaultSectionSize(ThumbnailSide + 6);
    m_view->horizontalHeader()->setDefaultSectionSize(90);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("IdentifyStatus"));
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("IdentifyClear"));
    // Enter belongs to the candidates: it opens one, it never clears the ticks.
    m_clear->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_clear);
    auto *right = new QVBoxLayout;
    right->addWidget(m_resultsLabel);
    right->addWidget(m_view, 1);
    right->addLayout(bottom);

    auto *layout = new QHBoxLayout(this);
    // The stretch factors share the width 2 to 5: of 1120 pixels about 320 go to the
    // characteristics and 800 to the candidates, margins aside.
    layout->addLayout(left, 2);
    layout->addLayout(right, 5);
    setTabOrder(m_checks, m_view);
    setTabOrder(m_view, m_clear);
    resize(1120, 660);
    platform::centreOnScreen(this);

    connect(m_runner, &IdentifyRunner::ranked, this, &TIdentify::showRanking);
    connect(m_runner, &IdentifyRunner::failed, this, &TIdentify::showFailure);
    connect(m_checks, &CharacteristicChecks::ticksChanged, this, &TIdentify::TicksChanged);
    connect(m_clear, &QPushButton::clicked, this, &TIdentify::ClearClick);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &TIdentify::OpenChosen);
    m_view->installEventFilter(this);
    // The window opens on the characteristics: Enter there opens the best candidate.
    m_checks->installEventFilter(this);
    connect(&m_context, &app::ProgramContext::languageChanged, this, &TIdentify::Assign_lang);
    m_checks->setFocus();
}

TIdentify::~TIdentify() = default;

// Turns a form label into a bare heading: "&Shape:" becomes "Shape". The index must be a valid one
// into data::characteristics(), as it is not checked here.
QString TIdentify::characteristicLabel(int characteristic) const {
    return withoutAccessKey(m_context.text(data::characteristics()[characteristic].labelRow))
        .remove(u':')
        .trimmed();
}

void TIdentify::Assign_lang() {
    setWindowTitle(lang::text(Added::IdentifyTitle));
    m_checksLabel->setText(lang::text(Added::IdentifyCharacteristics));
    m_checks->setAccessibleName(withoutAccessKey(m_checksLabel->text()));
    m_checks->setToolTip(lang::text(Added::IdentifyCharacteristicsHint));
    m_checks->setAccessibleDescription(m_checks->toolTip());
    m_resultsLabel->setText(lang::text(Added::IdentifyResults));
    m_view->setAccessibleName(withoutAccessKey(m_resultsLabel->text()));
    m_view->setToolTip(lang::text(Added::IdentifyResultsHint));
    m_view->setAccessibleDescription(m_view->toolTip());
    m_clear->setText(lang::text(Added::IdentifyClearButton));
    m_clear->setAccessibleName(withoutAccessKey(m_clear->text()));
    m_clear->setToolTip(lang::text(Added::IdentifyClearHint));
    m_clear->setAccessibleDescription(m_clear->toolTip());

    QStringList labels;
    QList<QStringList> values;
    for (int i = 0; i < int(data::characteristics().size()); ++i) {
        labels.append(characteristicLabel(i));
        values.append(m_vocabulary.valuesIn(i, m_context.values().countryCode));
    }
    m_checks->setValues(labels, values);
    m_model->setTexts(
        {{lang::text(Added::IdentifyPollenColumn), lang::text(Added::IdentifyDrawingColumn),
          lang::text(Added::EnglishNameColumn), lang::text(Added::LocalNameColumn),
          lang::text(Added::BotanicNameColumn), lang::text(Added::IdentifyMatchesColumn)},
         lang::text(Added::IdentifyMatchesOf),
         lang::text(Added::IdentifyYes),
         lang::text(Added::IdentifyNo),
         lang::text(Added::IdentifyOpen),
         lang::text(Added::IdentifyRecorded)});
    // Ranks again because the characteristic labels given with the last ranking are in the former
    // language; with nothing ticked yet, this writes the opening status line.
    TicksChanged();
}

void TIdentify::TicksChanged() {
    platform::guarded(this, [this] {
        QList<Tick> ticks;
        // Rebuilt in the ticks' order, because a candidate's states and stored values are found by
        // position in that order; showRanking passes this list to the model beside them.
        m_rankedCharacteristics.clear();
        for (const Ticked &ticked : m_checks->ticked()) {
            Tick tick{ticked.characteristic, {}};
            // The values ticked together for one characteristic go into one key set, so a record
            // holding either of two counts as one match, not two.
            for (const QString &value : ticked.values)
                tick.keys.unite(m_vocabulary.expand(ticked.characteristic, value,
                                                    m_context.values().countryCode));
            ticks.append(tick);
            m_rankedCharacteristics.append(ticked.characteristic);
        }
        if (ticks.isEmpty()) {
            m_model->setRanking({}, {}, {});
            m_status->setText(lang::text(Added::IdentifyNothingTicked));
        }
        // Nothing ticked still goes through the runner, so a ranking under way is dropped.
        m_runner->rank(ticks);
    });
}

void TIdentify::showRanking(const Ranking &ranking) {
    // A ranking that still arrives after the last tick was removed must not fill the list
    // TicksChanged has emptied.
    if (m_rankedCharacteristics.isEmpty())
        return;
    QStringList labels;
    for (int characteristic : m_rankedCharacteristics)
        labels.append(characteristicLabel(characteristic));
    m_model->setRanking(ranking, m_rankedCharacteristics, labels);
    m_view->setColumnWidth(IdentifyModel::Pollen, ThumbnailSide + 48);
    m_view->setColumnWidth(IdentifyModel::Drawing, ThumbnailSide + 24);
    m_view->setColumnWidth(IdentifyModel::English, 140);
    m_view->setColumnWidth(IdentifyModel::Local, 140);
    m_view->setColumnWidth(IdentifyModel::Botanic, 160);
    m_view->setColumnWidth(IdentifyModel::Matches, 70);
    // The total also counts records beyond the limit. With 1000 candidates kept out of 1500 both
    // numbers are shown, with 12 out of 12 just the total.
    m_status->setText(ranking.total > ranking.candidates.size()
                          ? lang::text(Added::IdentifyBestOfCandidates)
                                .arg(ranking.candidates.size())
                                .arg(ranking.total)
                          : lang::countText(ranking.total, Added::IdentifyCandidatesOne,
                                            Added::IdentifyCandidates)
                                .arg(ranking.total));
}

void TIdentify::showFailure(const QString &message) {
    // The old candidates go, so that Enter cannot open a plant from a ranking the ticks no longer
    // stand for; openCandidate does nothing on an empty list.
    m_model->setRanking({}, {}, {});
    m_status->setText(lang::text(Added::IdentifyFailed).arg(message));
}

void TIdentify::ClearClick() {
    m_checks->clearTicks();
    m_checks->setFocus(Qt::OtherFocusReason);
}

void TIdentify::OpenChosen() {
    // With no current row the index is invalid and its row is -1, which openCandidate turns into
    // 0, the best.
    openCandidate(m_view->currentIndex().row());
}

void TIdentify::OpenBest() {
    openCandidate(0);
}

void TIdentify::openCandidate(int wanted) {
    platform::guarded(this, [&] {
        // Enter right after a tick: the candidates of the ticks as they are now.
        m_runner->waitForDone();
        const QList<Candidate> &candidates = m_model->ranking().candidates;
        if (candidates.isEmpty())
            return;
        const NameColumn column = nameColumnOf(m_context.values().plantField);
        // A list of its own for the record window, in the candidates' order, so that a row number
        // means the same plant in both.
        QList<records::PlantEntry> plants;
        for (const Candidate &candidate : candidates)
            plants.append({listedName(candidate, column), candidate.record});
        // -1 becomes 0, and row 7 of a ranking that has shrunk to 3 candidates becomes 2. The
        // empty case has to be out of the way first, as the upper bound would be -1.
        const int row = std::clamp(wanted, 0, int(plants.size()) - 1);
        query::openPlantRecord(m_context, this, plants, plants.at(row), [] {});
        // The record window may have changed what the candidates hold and show.
        m_thumbnails->forgetAll();
        // Comes after forgetAll, so the rows of the new ranking cannot be given old pictures.
        TicksChanged();
    });
}

bool TIdentify::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == m_view || watched == m_checks) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter or
        // Shift+Enter still goes to the widget.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (watched == m_view)
                OpenChosen();
            else
                OpenBest();
            // Swallowed here, so neither the widget nor the dialog's own handling of Enter sees
            // the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The matcher's link is opened before the window exists, so a failure reaches the caller with no
// window to take down; the shelf gets only a way to open its own. The window lives on this call's
// stack.
void runIdentify(app::ProgramContext &context, QWidget *parent) {
    data::TDataModule1 &module = context.dataModule();
    const engine::Table &atlas = module.Florasta();
    using engine::AtlasLink;
    const records::CriteriaFolders folders{context.values().userDir, context.values().resourceDir};
    TIdentify window(
        context, std::make_unique<Matcher>(AtlasLink::open(atlas, AtlasLink::Access::ReadOnly)),
        CriteriaVocabulary::load(folders),
        // Opened on the shelf's thread: from where the atlas is, read here, not from the table.
        [address = AtlasLink::addressOf(atlas)] {
            return AtlasLink::open(address, AtlasLink::Access::ReadOnly);
        },
        parent);
    window.Assign_lang();
    platform::dialogs().runModal(&window);
}

} // namespace florasta::identify
