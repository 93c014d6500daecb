#pragma once

#include "measure/pollenshares.h"
#include "measure/samples.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace florasta::app {
class ProgramContext;
}
namespace florasta::engine {
class AtlasLink;
}
namespace florasta::search {
class QuickSearch;
}

namespace florasta::samples {

class CountsModel;
class SpectrumChart;

// The honey samples of the atlas and the counting of their pollen. The user makes a sample,
// adds the plants (or unknown types) seen, then counts one grain per key press in the counts
// table: keys 1 to 9 for the first nine rows, + and - for the selected row. Every grain is in
// the atlas as soon as the count shows it.
class TSamples : public QDialog {
    Q_OBJECT
public:
    // `db` is a connection of the window's own to the atlas; `search` finds plants to add.
    TSamples(app::ProgramContext &context, std::unique_ptr<engine::AtlasLink> db,
             std::unique_ptr<search::QuickSearch> search, QWidget *parent = nullptr);
    ~TSamples() override;

    void Assign_lang();
    CountsModel &counts() { return *m_counts; }
    QTableView *countsView() const { return m_view; }
    qint64 currentSample() const { return m_sample; }

public slots:
    void NewSampleClick();
    void DeleteSampleClick();
    void AddPlantClick();
    void AddUnknownClick();
    // A new name for the unknown type on the chosen row (also F2 in the counts).
    void RenameTypeClick();
    void ReportClick();
    void PrintReportClick();
    void CountsCsvClick();
    // Adds `delta` grains to the kind on `row` of the counts table.
    void countGrain(int row, int delta);
    void addKind(const measure::GrainKind &kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSamples(qint64 select);
    void showSample(int listRow);
    void saveSampleFields();
    void refreshCounts(int selectRow);
    QString statementText() const;
    // `row` when it holds a type not in the atlas, else -1.
    int unknownRow(int row) const;
    QString warningText() const;
    measure::Sample sampleShown() const;
    struct ReportTexts reportTexts() const;

    app::ProgramContext &m_context;
    std::unique_ptr<engine::AtlasLink> m_db;
    std::unique_ptr<search::QuickSearch> m_search;
    std::unique_ptr<measure::SampleStore> m_store;
    measure::SpectrumLimits m_limits;
    QList<measure::Sample> m_samples;
    qint64 m_sample = -1;
    bool m_loading = false;

    QLabel *m_listLabel = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_delete = nullptr;
    QList<QLabel *> m_fieldLabels;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_apiary = nullptr;
    QLineEdit *m_place = nullptr;
    QComboBox *m_objective = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_addPlant = nullptr;
    QPushButton *m_addUnknown = nullptr;
    QPushButton *m_rename = nullptr;
    QLabel *m_countsLabel = nullptr;
    QTableView *m_view = nullptr;
    CountsModel *m_counts = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_statement = nullptr;
    QLabel *m_warning = nullptr;
    SpectrumChart *m_chart = nullptr;
    QPushButton *m_report = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_csv = nullptr;
};

// The spectrum's limits from the Settings (PredominantPercent, SecondaryPercent,
// ImportantMinorPercent, MinimumGrains), each its default when absent or not a number.
measure::SpectrumLimits spectrumLimitsFromSettings();

// The main window's command: opens the atlas's samples and shows the window modally. Raises
// florasta::Error when the atlas cannot be opened.
void runSamples(app::ProgramContext &context, QWidget *parent);

} // namespace florasta::samples
