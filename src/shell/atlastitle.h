#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::shell {

// The main window's title names the atlas the commands work on and how many plants it holds:
// "Florasta 2.0 - /home/ann/Pollen (45 plants)". The place shows at once; the plants are
// counted off the GUI thread, since a shared atlas's server may be slow to answer, and a count
// asked for before the latest refresh is dropped when it arrives.
class AtlasTitle : public QObject {
    Q_OBJECT
public:
    // `caption` starts the title whatever the atlas.
    AtlasTitle(app::ProgramContext &context, QWidget *window, QString caption);
    ~AtlasTitle() override;

    // The atlas in use now, and its plants counted anew.
    void refresh();
    // The same place and count in the language now in force.
    void retranslate();

    // The folder of the atlas, or the shared atlas's alias and server.
    QString place() const;
    // `plants` < 0: not known (still counting, or no atlas to count).
    static QString compose(const QString &caption, const QString &place, qint64 plants);

private:
    void show();

    app::ProgramContext &m_context;
    QWidget *m_window;
    QString m_caption;
    QString m_place;
    qint64 m_plants = -1;
    quint64 m_asked = 0; // the refresh whose count the title waits for
};

} // namespace florasta::shell
