/*
 * Hands out the dialog service in use, a replacement if one is installed and the Qt one otherwise,
 * and translates file filters into Qt's form.
 */
#include "dialogs.h"

#include "qtdialogs.h"

namespace florasta::platform {

namespace {

Dialogs *installed = nullptr;

} // namespace

Dialogs &dialogs() {
    static QtDialogs qt;
    return installed ? *installed : qt;
}

// The pointer is only borrowed; null brings the Qt dialogs back.
void installDialogs(Dialogs *service) {
    installed = service;
}

// "Lists|*.txt;*.lst|All|*.*" becomes "Lists (*.txt *.lst);;All (*)"; a last part without a
// partner is dropped.
QString toQtFilter(const QString &filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return filters.join(QLatin1String(";;"));
}

} // namespace florasta::platform
