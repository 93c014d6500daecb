#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace florasta::query {

// The query builder's File commands: saving and loading the statement as a query file, the
// printer set-up and printing the statement with the plants found. Each raises florasta::Error
// for its handler to report.
class QueryFileCommands {
public:
    // `window` owns the dialogs; query files are offered in `userDir` + "sql" (see Locations).
    QueryFileCommands(QWidget *window, QString userDir);

    void save(const QStringList &statement);
    // The lines of the chosen file; nothing when the user chose none. A file that cannot be
    // read raises before anything is returned, so the statement stays as it was.
    std::optional<QStringList> load();
    void printerSetup(QPrinter &printer);
    // `results` follow the statement after a blank line when there are any.
    void print(QPrinter &printer, const QStringList &statement, const QStringList &results);

private:
    QString chooseFile(const QString &title, const QString &acceptLabel = {});

    QWidget *m_window;
    QString m_userDir;
    QString m_lastFile;
};

} // namespace florasta::query
