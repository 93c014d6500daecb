#pragma once

#include "criteriavocabulary.h"
#include "matcher.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace florasta::app {
class ProgramContext;
}
namespace florasta::engine {
class AtlasLink;
}

namespace florasta::identify {

class CharacteristicChecks;
class IdentifyModel;
class IdentifyRunner;
class ThumbnailShelf;

// Identification at the microscope: the user ticks what a grain shows, one or more values of
// any characteristics, and the candidate plants follow at once, best first, each with its
// pollen and drawing thumbnails. Enter or a double click on a candidate opens the record window
// on it with the candidates as its plant list; Enter among the characteristics opens the best.
class TIdentify : public QDialog {
    Q_OBJECT
public:
    TIdentify(app::ProgramContext &context, std::unique_ptr<Matcher> matcher,
              CriteriaVocabulary vocabulary,
              std::function<std::unique_ptr<engine::AtlasLink>()> pictures,
              QWidget *parent = nullptr);
    ~TIdentify() override;

    void Assign_lang();
    IdentifyModel &model() { return *m_model; }
    IdentifyRunner &runner() { return *m_runner; }
    ThumbnailShelf &thumbnails() { return *m_thumbnails; }

public slots:
    void TicksChanged();
    void ClearClick();
    // Opens the candidate of the current row (the best when none is current).
    void OpenChosen();
    // Opens the best candidate (Enter in the characteristics).
    void OpenBest();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openCandidate(int row);
    void showRanking(const Ranking &ranking);
    void showFailure(const QString &message);
    QString characteristicLabel(int characteristic) const;

    app::ProgramContext &m_context;
    CriteriaVocabulary m_vocabulary;
    ThumbnailShelf *m_thumbnails = nullptr;
    IdentifyRunner *m_runner = nullptr;
    IdentifyModel *m_model = nullptr;
    CharacteristicChecks *m_checks = nullptr;
    QLabel *m_checksLabel = nullptr;
    QLabel *m_resultsLabel = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_clear = nullptr;
    QList<int> m_rankedCharacteristics; // of the ticks the running ranking was asked for
};

// The main window's identification command: opens the atlas and shows the window modally.
// Raises florasta::Error when the atlas cannot be opened.
void runIdentify(app::ProgramContext &context, QWidget *parent);

} // namespace florasta::identify
