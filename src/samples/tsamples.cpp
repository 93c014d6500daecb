/*
 * Runs the dialog in which samples are made, described, counted and reported. The store holds the
 * data: loadSamples copies the sample list into m_samples, showSample puts one of them into the
 * form, and saveSampleFields writes edits back. Grain counts travel from the store through
 * refreshCounts into the counts model, whose spectrum then feeds the total, statement, warning,
 * chart, report and CSV. Row i of the list widget must stand for m_samples[i], and m_sample holds
 * the id of the sample shown, or -1 for none. The handlers run inside platform::guarded and do
 * nothing when the sample they need is missing.
 */
#include "tsamples.h"

#include "countsmodel.h"
#include "plantpicker.h"
#include "renametype.h"
#include "samplereport.h"
#include "sharechart.h"

#include "app/programcontext.h"
#include "data/datamodule.h"
#include "engine/atlaslink.h"
#include "engine/table.h"
#include "lang/addedtexts.h"
#include "lang/plural.h"
#include "measure/calibration.h"
#include "platform/settingsstore.h"
#include "platform/ui/commandfolders.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screencentre.h"
#include "search/quicksearch.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

namespace florasta::samples {

using lang::Added;

namespace {

// Takes the mnemonic marks out of a label, so "&Name" becomes "Name" for screen readers, dialog
// titles and the report. The argument is copied first, because remove() changes the string in
// place.
QString plain(const QString &label) {
    return QString(label).remove(u'&');
}

// Auto-default is switched off because in a QDialog the Enter key would otherwise click such a
// button while the user is still typing in a line edit. The text stays empty until Assign_lang
// sets it.
QPushButton *button(const char *name, QWidget *parent) {
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The names run from the largest share to the smallest, and the counts table, the report and the
// CSV file take this same list by position, so its order must not change on its own.
QStringList classNames() {
    return {lang::text(Added::PredominantClass), lang::text(Added::SecondaryClass),
            lang::text(Added::ImportantMinorClass), lang::text(Added::MinorClass)};
}

// The next free letter for an unknown type: A, B, ... Z, then AA, AB ...
QString nextUnknownLabel(const QList<measure::GrainCount> &counts) {
    // Plants from the atlas have a record number and no letter, so the labels of types with record
    // 0 are the ones that can clash.
    QStringList used;
    for (const measure::GrainCount &count : counts) {
        if (count.kind.record == 0)
            used << count.kind.label;
    }
    // Starts again from A on each call, so a gap is filled first: with A and C in use the answer
    // is B. The loop ends because the used labels are finite in number.
    for (int n = 0;; ++n) {
        QString label;
        // Builds the letters from the right. The "- 1" is there because no letter stands for zero:
        // n = 25 gives Z; n = 26 gives A, then k = 26 / 26 - 1 = 0 gives another A, so AA; n = 27
        // gives AB and n = 701 gives ZZ.
        for (int k = n;; k = k / 26 - 1) {
            label.prepend(QChar(u'A' + k % 26));
            if (k < 26)
                break;
        }
        if (!used.contains(label))
            return label;
    }
}

} // namespace

// Starts from the defaults of SpectrumLimits and passes each one as the fallback for its own
// setting, so an absent setting leaves its limit at the default, cut to a whole number.
measure::SpectrumLimits spectrumLimitsFromSettings() {
    measure::SpectrumLimits limits;
    platform::SettingsStore settings;
    if (!settings.open())
        return limits;
    limits.predominantAbove =
        settings.readNumber(QStringLiteral("PredominantPercent"), int(limits.predominantAbove));
    limits.secondaryFrom =
        settings.readNumber(QStringLiteral("SecondaryPercent"), int(limits.secondaryFrom));
    limits.importantMinorFrom = settings.readNumber(QStringLiteral("ImportantMinorPercent"),
                                                    int(limits.importantMinorFrom));
    limits.minimumGrains =
        settings.readNumber(QStringLiteral("MinimumGrains"), int(limits.minimumGrains));
    settings.close();
    return limits;
}

// m_store is built from *m_db, so m_db has to stay declared before m_store in the class: members
// are initialised in that order and destroyed in reverse. The limits are read once here, so a
// change in the settings shows in the next window opened.
TSamples::TSamples(app::ProgramContext &context, std::unique_ptr<engine::AtlasLink> db,
                   std::unique_ptr<search::QuickSearch> search, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_db(std::move(db))
    , m_search(std::move(search))
    , m_store(std::make_unique<measure::SampleStore>(*m_db))
    , m_limits(spectrumLimitsFromSettings()) {
    setObjectName(QStringLiteral("Samples"));
    platform::setHelpPage(this, QStringLiteral("samples.html"));

    m_listLabel = new QLabel(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SampleList"));
    m_listLabel->setBuddy(m_list);
    m_new = button("NewSample", this);
    m_delete = button("DeleteSample", this);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_new);
    listButtons->addWidget(m_delete);
    auto *left = new QVBoxLayout;
    left->addWidget(m_listLabel);
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("SampleName"));
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("SampleDate"));
    m_apiary = new QLineEdit(this);
    m_apiary->setObjectName(QStringLiteral("SampleApiary"));
    m_place = new QLineEdit(this);
    m_place->setObjectName(QStringLiteral("SamplePlace"));
    m_objective = new QComboBox(this);
    m_objective->setObjectName(QStringLiteral("SampleObjective"));
    // Any objective can be typed, and NoInsert keeps typed text from being added to the drop-down
    // list, which holds the objectives from the settings.
    m_objective->setEditable(true);
    m_objective->setInsertPolicy(QComboBox::NoInsert);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("SampleNotes"));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setMaximumHeight(60);
    auto *form = new QFormLayout;
    // The labels are made in this order and Assign_lang gives them their texts by index, so a
    // field added or moved here needs the same change in the list there.
    const QList<QWidget *> fields{m_name, m_date, m_apiary, m_place, m_objective, m_notes};
    for (QWidget *field : fields) {
        auto *label = new QLabel(this);
        label->setBuddy(field);
        m_fieldLabels.append(label);
        form->addRow(label, field);
    }

    m_addPlant = button("AddPlant", this);
    m_addUnknown = button("AddUnknown", this);
    m_rename = button("RenameType", this);
    auto *addButtons = new QHBoxLayout;
    addButtons->addWidget(m_addPlant);
    addButtons->addWidget(m_addUnknown);
    addButtons->addWidget(m_rename);
    addButtons->addStretch(1);
    m_countsLabel = new QLabel(this);
    m_countsLabel->setWordWrap(true);
    m_counts = new CountsModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("Counts"));
    m_view->setModel(m_counts);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the view's own editing off, digits, plus, minus and F2 keep the meanings eventFilter
    // gives them. Tab navigation is off as well, so Tab leaves the table instead of going from
    // cell to cell.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setSectionResizeMode(CountsModel::Kind, QHeaderView::Stretch);
    m_countsLabel->setBuddy(m_view);
    // The filter sees key presses before the table does, which would otherwise use digits for its
    // search by typing.
    m_view->installEventFilter(this);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("SampleTotal"));
    m_statement = new QLabel(this);
    m_statement->setObjectName(QStringLiteral("SampleStatement"));
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("SampleWarning"));
    m_warning->setWordWrap(true);
    m_chart = new SpectrumChart(this);
    m_report = button("SampleReport", this);
    m_print = button("SamplePrint", this);
    m_csv = button("SampleCsv", this);
    auto *close = button("SamplesClose", this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_report);
    bottom->addWidget(m_print);
    bottom->addWidget(m_csv);
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(addButtons);
    right->addWidget(m_countsLabel);
    right->addWidget(m_view, 2);
    right->addWidget(m_total);
    right->addWidget(m_statement);
    right->addWidget(m_warning);
    right->addWidget(m_chart, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    resize(860, 640);
    platform::centreOnScreen(this);

    {
        // The objectives are filled in before currentTextChanged is connected, so adding them does
        // not start a save. If the settings cannot be opened the list stays empty and an objective
        // can still be typed.
        platform::SettingsStore settings;
        if (settings.open()) {
            const auto objectives = measure::objectivesFromSetting(
                settings.readText(QLatin1String(measure::ObjectivesValueName), QString()));
            for (const measure::Objective &objective : objectives)
                m_objective->addItem(objective.name);
        }
    }

    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { platform::guarded(this, [&] { showSample(row); }); });
    // Line edits save when Enter is pressed or the focus leaves them. The objective and the notes,
    // connected below, save on each change of their text.
    for (QLineEdit *edit : {m_name, m_date, m_apiary, m_place}) {
        connect(edit, &QLineEdit::editingFinished, this,
                [this] { platform::guarded(this, [&] { saveSampleFields(); }); });
    }
    connect(m_objective, &QComboBox::currentTextChanged, this,
            [this] { platform::guarded(this, [&] { saveSampleFields(); }); });
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { platform::guarded(this, [&] { saveSampleFields(); }); });
    connect(m_new, &QPushButton::clicked, this, &TSamples::NewSampleClick);
    connect(m_delete, &QPushButton::clicked, this, &TSamples::DeleteSampleClick);
    connect(m_addPlant, &QPushButton::clicked, this, &TSamples::AddPlantClick);
    connect(m_addUnknown, &QPushButton::clicked, this, &TSamples::AddUnknownClick);
    connect(m_rename, &QPushButton::clicked, this, &TSamples::RenameTypeClick);
    // Renaming is offered while the row chosen is a type not in the atlas.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_rename->setEnabled(unknownRow(m_view->currentIndex().row()) >= 0); });
    connect(m_report, &QPushButton::clicked, this, &TSamples::ReportClick);
    connect(m_print, &QPushButton::clicked, this, &TSamples::PrintReportClick);
    connect(m_csv, &QPushButton::clicked, this, &TSamples::CountsCsvClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_context, &app::ProgramContext::languageChanged, this, &TSamples::Assign_lang);

    // The texts come first, while m_sample is still -1, so this call shows an empty count.
    // loadSamples(-1) matches no id and therefore opens the last sample in the list.
    Assign_lang();
    loadSamples(-1);
    // A first sample is made before anything can be counted; with samples, counting goes on.
    if (m_samples.isEmpty())
        m_new->setFocus(Qt::OtherFocusReason);
    else
        m_view->setFocus(Qt::OtherFocusReason);
}

// Defined here and not in the header, because the unique_ptr members need the complete types of
// the link and the search to delete them, and the header only declares those names.
TSamples::~TSamples() = default;

// Sets the wording at start and again on each languageChanged. It may run while a sample is open,
// so it leaves the form's contents alone and keeps the selected counts row.
void TSamples::Assign_lang() {
    setWindowTitle(lang::text(Added::SamplesTitle));
    m_listLabel->setText(lang::text(Added::SampleListLabel));
    m_list->setAccessibleName(plain(m_listLabel->text()));
    m_new->setText(lang::text(Added::NewSampleButton));
    m_delete->setText(lang::text(Added::DeleteSampleButton));
    const QList<Added> labels{Added::SampleNameLabel,      Added::SampleDateLabel,
                              Added::SampleApiaryLabel,    Added::SamplePlaceLabel,
                              Added::SampleObjectiveLabel, Added::SampleNotesLabel};
    for (int i = 0; i < labels.size(); ++i) {
        m_fieldLabels[i]->setText(lang::text(labels[i]));
        m_fieldLabels[i]->buddy()->setAccessibleName(plain(m_fieldLabels[i]->text()));
    }
    m_addPlant->setText(lang::text(Added::AddPlantButton));
    m_addUnknown->setText(lang::text(Added::AddUnknownButton));
    m_rename->setText(lang::text(Added::RenameTypeButton));
    m_countsLabel->setText(lang::text(Added::CountsLabel));
    // The part before the first colon becomes the short accessible name, and the whole label the
    // description. A label "Counts: use keys 1 to 9" would be announced as "Counts". Without a
    // colon both are the same.
    m_view->setAccessibleName(plain(m_countsLabel->text()).section(u':', 0, 0));
    m_view->setAccessibleDescription(plain(m_countsLabel->text()));
    m_counts->setTexts({lang::text(Added::KeyColumn), lang::text(Added::KindColumn),
                        lang::text(Added::GrainsColumn), lang::text(Added::PercentColumn),
                        lang::text(Added::ClassColumn)},
                       classNames());
    m_chart->setAccessibleName(lang::text(Added::SpectrumChartName));
    m_report->setText(lang::text(Added::ReportButton));
    m_print->setText(lang::text(Added::PrintReportButton));
    m_csv->setText(lang::text(Added::CountsCsvButton));
    // The Close button has no member of its own, so it is found by the object name the constructor
    // gave it. The two names must stay equal.
    if (auto *close = findChild<QPushButton *>(QStringLiteral("SamplesClose")))
        close->setText(lang::text(Added::CloseButton));
    // The total, statement and warning hold translated sentences with numbers in them, so they are
    // built again in the new language.
    refreshCounts(m_view->currentIndex().row());
}

// Reads the samples again and opens the one with id `select`, or the last one when no id matches.
// Callers pass -1 to ask for the last.
void TSamples::loadSamples(qint64 select) {
    m_samples = m_store->samples();
    // Clearing and filling the list would emit currentRowChanged and run showSample for rows in
    // passing. The signals are blocked and showSample is called once at the end instead.
    const QSignalBlocker block(m_list);
    m_list->clear();
    // For an empty list this is -1, which setCurrentRow takes as no selection and showSample as no
    // sample.
    int row = int(m_samples.size()) - 1;
    for (int i = 0; i < m_samples.size(); ++i) {
        m_list->addItem(m_samples[i].name);
        if (m_samples[i].id == select)
            row = i;
    }
    m_list->setCurrentRow(row);
    showSample(row);
}

// A row outside the list sets m_sample to -1, blanks the form and disables what needs a sample.
// m_new stays enabled, since making a sample is the way out of that state.
void TSamples::showSample(int listRow) {
    const bool has = listRow >= 0 && listRow < m_samples.size();
    m_sample = has ? m_samples[listRow].id : -1;
    const measure::Sample sample = has ? m_samples[listRow] : measure::Sample{};
    // Setting the objective or the notes emits change signals that lead to saveSampleFields.
    // Without this flag the objective's signal would save the new sample's id together with the
    // notes of the sample shown before.
    m_loading = true;
    m_name->setText(sample.name);
    m_date->setText(sample.taken);
    m_apiary->setText(sample.apiary);
    m_place->setText(sample.place);
    m_objective->setCurrentText(sample.objective);
    m_notes->setPlainText(sample.notes);
    m_loading = false;
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_delete, m_name, m_date, m_apiary, m_place, m_objective, m_notes, m_addPlant,
             m_addUnknown, m_view, m_report, m_print, m_csv})
        w->setEnabled(has);
    // The rename button is not in the list above because refreshCounts decides its state from the
    // selected row.
    refreshCounts(0);
}

// Collects the form into a Sample under the current id. The values go in by position, with notes
// before objective, unlike the order on screen. Notes keep their spaces and line breaks; the other
// fields are trimmed.
measure::Sample TSamples::sampleShown() const {
    return {m_sample,
            m_name->text().trimmed(),
            m_date->text().trimmed(),
            m_apiary->text().trimmed(),
            m_place->text().trimmed(),
            m_notes->toPlainText(),
            m_objective->currentText().trimmed()};
}

// Called from the field signals and before actions that need the latest text. It writes only when
// the form differs from the cached copy, so calling it too often costs no database write.
void TSamples::saveSampleFields() {
    if (m_loading || m_sample < 0)
        return;
    measure::Sample sample = sampleShown();
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_samples.size() || m_samples[row] == sample)
        return;
    if (sample.name.isEmpty())
        sample.name = m_samples[row].name; // a sample keeps a name to be listed by
    // The store is updated before the cached copy. If the update raises, m_samples still holds the
    // old values, so the next call sees the difference and tries again.
    m_store->update(sample);
    m_samples[row] = sample;
    m_list->item(row)->setText(sample.name);
}

void TSamples::NewSampleClick() {
    platform::guarded(this, [&] {
        // Text in a field whose editingFinished has not fired yet is saved now, because
        // loadSamples below replaces the form's contents.
        saveSampleFields();
        measure::Sample sample;
        // With three samples present the new one is numbered 4. After a deletion a number can come
        // up again; samples are told apart by id, not by name.
        sample.name = lang::text(Added::NewSampleName).arg(m_samples.size() + 1);
        sample.taken = QDate::currentDate().toString(Qt::ISODate);
        // The objective of the sample shown is carried over to the new one.
        sample.objective = m_objective->currentText().trimmed();
        // add() gives back the new id, by which the reloaded list selects the sample. Its name is
        // then selected, so typing replaces it.
        loadSamples(m_store->add(sample));
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
    });
}

void TSamples::DeleteSampleClick() {
    platform::guarded(this, [&] {
        const int row = m_list->currentRow();
        if (row < 0 || row >= m_samples.size())
            return;
        const auto answer = platform::dialogs().ask(
            this, lang::text(Added::ConfirmTitle),
            lang::text(Added::DeleteSampleQuestion).arg(m_samples[row].name),
            int(platform::Dialogs::Button::Yes) | int(platform::Dialogs::Button::No),
            platform::Dialogs::Icon::Question, platform::Dialogs::Button::No);
        if (answer != platform::Dialogs::Button::Yes)
            return;
        m_store->remove(m_samples[row].id);
        // m_samples still has the old rows here, so row - 1 is the sample above the deleted one.
        // Deleting row 2 opens row 1; deleting row 0 passes -1 and opens the last sample left.
        loadSamples(row > 0 ? m_samples[row - 1].id : -1);
    });
}

// Gives the sample a row for this kind and selects it, ready for counting. AddPlantClick and
// AddUnknownClick both end here.
void TSamples::addKind(const measure::GrainKind &kind) {
    platform::guarded(this, [&] {
        if (m_sample < 0)
            return;
        // Adding zero grains enters the kind in the sample without counting anything yet.
        m_store->addGrains(m_sample, kind, 0);
        const QList<measure::GrainCount> counts = m_store->counts(m_sample);
        int row = 0;
        for (int i = 0; i < counts.size(); ++i) {
            // The row is looked up in what the store returns instead of assuming the new kind
            // comes last. Unknown types all have record 0, so the label is needed to tell them
            // apart.
            if (counts[i].kind.record == kind.record && counts[i].kind.label == kind.label)
                row = i;
        }
        refreshCounts(row);
        m_view->setFocus(Qt::OtherFocusReason);
    });
}

void TSamples::AddPlantClick() {
    platform::guarded(this, [&] {
        // Without a search object there is nothing to pick from, so the command does nothing.
        if (m_sample < 0 || !m_search)
            return;
        PlantPicker picker(*m_search, this);
        if (platform::dialogs().runModal(&picker) != QDialog::Accepted || !picker.chosen())
            return;
        const search::QuickHit hit = *picker.chosen();
        // An atlas plant is identified by its record number and has an empty label; an unknown
        // type is the reverse, with record 0 and a letter.
        addKind({hit.record, QString(), countedName(hit)});
    });
}

void TSamples::AddUnknownClick() {
    platform::guarded(this, [&] {
        if (m_sample < 0)
            return;
        const QString label = nextUnknownLabel(m_counts->counts());
        addKind({0, label, lang::text(Added::UnknownType).arg(label)});
    });
}

// An invalid index reports row -1, which fails the range check and comes back as -1, so callers
// can pass the view's current row without testing it.
int TSamples::unknownRow(int row) const {
    const QList<measure::GrainCount> &counts = m_counts->counts();
    return row >= 0 && row < counts.size() && counts.at(row).kind.record == 0 ? row : -1;
}

// F2 gets here without passing through the button, so the enabled state of m_rename is no
// guarantee and the row is checked again.
void TSamples::RenameTypeClick() {
    platform::guarded(this, [&] {
        const int row = unknownRow(m_view->currentIndex().row());
        if (m_sample < 0 || row < 0)
            return;
        // The kind is copied because refreshCounts replaces the model's counts. The label finds
        // the type in the store and stays the same; only the name shown changes.
        const measure::GrainKind kind = m_counts->counts().at(row).kind;
        if (const std::optional<QString> name = askTypeName(this, kind.name)) {
            m_store->renameUnknown(m_sample, kind.label, *name);
            refreshCounts(row);
        }
        // The focus returns to the table after a cancelled rename too, so that the counting keys
        // go on working.
        m_view->setFocus(Qt::OtherFocusReason);
    });
}

// A row that does not exist is ignored, for example key 7 with five kinds listed. The change goes
// to the store first and the table is then read back from it. The counted row becomes the selected
// one, so plus and minus carry on from there.
void TSamples::countGrain(int row, int delta) {
    platform::guarded(this, [&] {
        if (m_sample < 0 || row < 0 || row >= m_counts->counts().size())
            return;
        m_store->addGrains(m_sample, m_counts->counts().at(row).kind, delta);
        refreshCounts(row);
    });
}

// Brings all that depends on the counts up to date, and has to be called after each change to
// them, to the sample or to the language. The model comes first, because the texts and the chart
// read its spectrum.
void TSamples::refreshCounts(int selectRow) {
    if (m_sample >= 0)
        m_counts->setCounts(m_store->counts(m_sample), m_limits);
    else
        m_counts->setCounts({}, m_limits);
    const int rows = m_counts->rowCount();
    // Keeps the row inside the table: 5 with three rows selects row 2, and -1 selects row 0. An
    // empty table is left out because std::clamp needs a lower bound no greater than the upper
    // one.
    if (rows > 0)
        m_view->setCurrentIndex(m_counts->index(std::clamp(selectRow, 0, rows - 1), 0));
    // Needed besides the currentChanged connection, because that signal does not fire when the
    // current index stays the same or the table has no rows.
    m_rename->setEnabled(unknownRow(m_view->currentIndex().row()) >= 0);
    const measure::Spectrum &spectrum = m_counts->spectrum();
    m_total->setText(m_sample >= 0 ? lang::countText(spectrum.total, Added::GrainsCountedOne,
                                                     Added::GrainsCounted)
                                         .arg(spectrum.total)
                                   : lang::text(Added::NoSampleYet));
    m_statement->setText(statementText());
    m_warning->setText(warningText());
    m_chart->setSpectrum(spectrum);
}

// Empty when no kind is predominant, which blanks the label. Otherwise predominantRow is an index
// into the rows of the same spectrum.
QString TSamples::statementText() const {
    const measure::Spectrum &spectrum = m_counts->spectrum();
    if (!spectrum.predominantRow)
        return {};
    const measure::SpectrumRow &row = spectrum.rows.at(*spectrum.predominantRow);
    return lang::text(Added::PredominantPollen).arg(row.count.kind.name, percentText(row.percent));
}

QString TSamples::warningText() const {
    const measure::Spectrum &spectrum = m_counts->spectrum();
    // Without a sample the total label already says so, and a warning about too few grains would
    // only confuse.
    if (m_sample < 0 || !spectrum.tooFewGrains)
        return {};
    // The total chooses between singular and plural and then fills the first placeholder; the
    // second gets the minimum. With 120 grains and a minimum of 300, they are filled in that
    // order.
    return lang::countText(spectrum.total, Added::TooFewGrainsOne, Added::TooFewGrains)
        .arg(spectrum.total)
        .arg(m_limits.minimumGrains);
}

void TSamples::ReportClick() {
    platform::guarded(this, [&] {
        // The report is made from the form, so pending edits are stored first to keep the atlas
        // and the report in step.
        saveSampleFields();
        if (m_sample < 0)
            return;
        const measure::Sample sample = sampleShown();
        platform::FileDialogRequest request;
        // The button's text doubles as the dialog title, without its mnemonic mark and the dots
        // that announce a dialog.
        request.title = plain(lang::text(Added::ReportButton)).remove(QStringLiteral("..."));
        request.fileName = sample.name + QStringLiteral(".pdf");
        request.filter = lang::text(Added::ReportPdfFiles) + QStringLiteral("|*.pdf");
        request.defaultSuffix = QStringLiteral("pdf");
        const QString path = platform::saveFileFor(QStringLiteral("SampleReport"), this, request);
        if (path.isEmpty())
            return;
        writeReportPdf(path, sample, m_counts->spectrum(), reportTexts());
        platform::dialogs().message(this, windowTitle(), lang::text(Added::FileWritten).arg(path),
                                    platform::Dialogs::Icon::Information);
    });
}

// Gathers the translated wording for the PDF and the printed report alike. Field names, headers
// and class names are lists read by position. The title and the total are passed on with their
// placeholders unfilled; only the singular or plural form of the total is chosen here.
ReportTexts TSamples::reportTexts() const {
    ReportTexts texts;
    texts.title = lang::text(Added::ReportTitle);
    texts.fieldNames = {
        plain(lang::text(Added::SampleDateLabel)), plain(lang::text(Added::SampleApiaryLabel)),
        plain(lang::text(Added::SamplePlaceLabel)), plain(lang::text(Added::SampleObjectiveLabel)),
        plain(lang::text(Added::SampleNotesLabel))};
    texts.headers = {lang::text(Added::KindColumn), lang::text(Added::GrainsColumn),
                     lang::text(Added::PercentColumn), lang::text(Added::ClassColumn)};
    texts.classNames = classNames();
    texts.total =
        lang::countText(m_counts->spectrum().total, Added::GrainsCountedOne, Added::GrainsCounted);
    texts.statement = statementText();
    texts.warning = warningText();
    return texts;
}

void TSamples::PrintReportClick() {
    platform::guarded(this, [&] {
        saveSampleFields();
        if (m_sample < 0)
            return;
        QPrinter printer;
        // The document name is set before the dialog opens; the dialog then puts the user's
        // choices into the same printer object, on which the report is painted once accepted.
        printer.setDocName(lang::text(Added::ReportTitle).arg(sampleShown().name));
        QPrintDialog dialog(&printer, this);
        if (platform::dialogs().runModal(&dialog) != QDialog::Accepted)
            return;
        paintReport(printer, sampleShown(), m_counts->spectrum(), reportTexts());
    });
}

// Unlike the report, this does not save the form first: the file holds the counts, which are
// already in the store, and the sample's name serves only to suggest a file name.
void TSamples::CountsCsvClick() {
    platform::guarded(this, [&] {
        if (m_sample < 0)
            return;
        platform::FileDialogRequest request;
        request.title = plain(lang::text(Added::CountsCsvButton)).remove(QStringLiteral("..."));
        request.fileName = sampleShown().name + QStringLiteral(".csv");
        request.filter = lang::text(Added::CsvFiles) + QStringLiteral("|*.csv");
        request.defaultSuffix = QStringLiteral("csv");
        const QString path = platform::saveFileFor(QStringLiteral("SampleCsv"), this, request);
        if (path.isEmpty())
            return;
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves an existing file as it was.
        QSaveFile file(path);
        const QByteArray bytes =
            countsCsv(m_counts->spectrum(),
                      {lang::text(Added::KindColumn), lang::text(Added::GrainsColumn),
                       lang::text(Added::PercentColumn), lang::text(Added::ClassColumn)},
                      classNames());
        // A short write counts as a failure, as does a failed commit. Leaving by the exception
        // destroys the file object uncommitted, which discards the temporary file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        platform::dialogs().message(this, windowTitle(), lang::text(Added::FileWritten).arg(path),
                                    platform::Dialogs::Icon::Information);
    });
}

// Turns key presses in the counts table into counting. Returning true stops the table from
// handling the key as well; other keys and events go on to QDialog.
bool TSamples::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift and the keypad modifier are let through, since plus needs Shift on many keyboards
        // and the number pad sets a modifier of its own. Ctrl and Alt combinations keep their
        // usual meaning.
        const bool plainKey = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plainKey && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            // Key 1 gives row 0 and key 9 row 8, whichever row is selected at the time.
            countGrain(key->key() - Qt::Key_1, 1);
            return true;
        }
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            RenameTypeClick();
            return true;
        }
        if (plainKey && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            countGrain(m_view->currentIndex().row(), key->key() == Qt::Key_Plus ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The window gets two openings of the same atlas, one for reading and writing samples and one for
// the plant search. It lives on the stack, so both are released when the modal run ends.
void runSamples(app::ProgramContext &context, QWidget *parent) {
    const engine::Table &atlas = context.dataModule().Florasta();
    TSamples window(context, engine::AtlasLink::open(atlas, engine::AtlasLink::Access::ReadWrite),
                    search::QuickSearch::open(atlas), parent);
    platform::dialogs().runModal(&window);
}

} // namespace florasta::samples
