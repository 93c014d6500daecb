#include "dialogs.h"

#include "qtdialogs.h"

#include <QRegularExpression>

namespace florasta::platform {

namespace {

Dialogs *installed = nullptr;

} // namespace

Dialogs &dialogs() {
    static QtDialogs qt;
    return installed ? *installed : qt;
}

void installDialogs(Dialogs *service) {
    installed = service;
}

QString toQtFilter(const QString &filter) {
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    // A description that already shows its patterns, as in "Bitmaps (*.bmp)", must not get a
    // second group: the dialog shows the description as it is and reads the last group.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\(([^()]*[*?][^()]*)\\)$"));
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QStringList patterns;
        if (const auto shown = shownPatterns.match(description); shown.hasMatch()) {
            patterns = shown.captured(1).split(separators, Qt::SkipEmptyParts);
            description.truncate(shown.capturedStart());
        }
        patterns += parts[i + 1].split(separators, Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // Kept as typed: file names here tell letter case apart, so "*.dll" and "*.DLL" both
        // stay and match what the Windows filter matched.
        patterns.removeDuplicates();
        filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
    }
    return filters.join(QLatin1String(";;"));
}

} // namespace florasta::platform
