#include "languagetable.h"

#include "platform/ansitext.h"

#include <QFile>

// Resource initialisers live at global scope; the static library's resource object would
// otherwise be dropped by the linker when nothing references it.
static void initBuiltinLanguageResource() {
    Q_INIT_RESOURCE(lang_builtin);
}

namespace florasta::lang {

namespace {

// Every row of the English file: the table's own rows, then the rows of the texts added after it.
const QStringList &englishRows() {
    static const QStringList rows = [] {
        initBuiltinLanguageResource();
        QFile file(QStringLiteral(":/florasta/lang/Wlang32.44"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The built-in language table is missing from the program's resources");
        return platform::splitAnsiLines(file.readAll());
    }();
    return rows;
}

} // namespace

LanguageTable::LanguageTable(QStringList rows)
    : m_rows(std::move(rows)) {}

LanguageTable LanguageTable::builtin() {
    return LanguageTable(englishRows().mid(0, BuiltinRowCount));
}

void LanguageTable::loadFromFile(const QString &path) {
    // Read completely before touching the rows, so a failure leaves the table as it was.
    QStringList lines = platform::readAnsiLines(path);
    m_rows = std::move(lines);
}

QString LanguageTable::row(int n) const {
    if (n < 0)
        return {};
    if (n < m_rows.size())
        return m_rows.at(n);
    const QStringList &fallback = englishRows();
    return n < fallback.size() ? fallback.at(n) : QString();
}

} // namespace florasta::lang
