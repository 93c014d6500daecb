#pragma once

#include "files.h"

#include "app/programcontext.h"
#include "engine/session.h"
#include "platform/registry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace florasta::support {

// A program directory of its own and a fresh context on a fresh session for each test, over an
// emptied registry folder. Header only: its users link the shell, which this support library
// does not. Copying language files needs FLORASTA_LANG_DIR, the shipped files' folder.
struct ShellFixture {
    std::unique_ptr<QTemporaryDir> program;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<app::ProgramContext> context;

    void reset() {
        context.reset();
        session.reset();
        QDir(platform::registryDirectory()).removeRecursively();
        program = std::make_unique<QTemporaryDir>();
        app::RunValues fresh;
        fresh.programDir = program->path() + u'/';
        fresh.systemCountryCode = QStringLiteral("44");
        newContext(fresh);
    }

    // What the next start of the program is handed. A session reads its configuration path from
    // the registry when made, so a test that changes that path starts here too.
    void newContext(app::RunValues values) {
        context.reset();
        session = std::make_unique<engine::Session>();
        context = std::make_unique<app::ProgramContext>(*session);
        context->values() = std::move(values);
    }
    // The same program directory, nothing else.
    void nextStart() {
        app::RunValues fresh;
        fresh.programDir = values().programDir;
        fresh.systemCountryCode = values().systemCountryCode;
        newContext(fresh);
    }

    app::RunValues &values() { return context->values(); }
    QString path(const QString &name) const { return program->filePath(name); }

#ifdef FLORASTA_LANG_DIR
    void copyLanguageFile(const char *name, const QString &as = {}) const {
        QVERIFY(QFile::copy(QStringLiteral(FLORASTA_LANG_DIR "/") + QLatin1String(name),
                            path(as.isEmpty() ? QLatin1String(name) : as)));
    }
#endif
    void writeFile(const QString &name, const QByteArray &bytes) const {
        support::writeFile(path(name), bytes);
    }
};

// The caption of a window's menu item, by the item's name, as given: without the access key
// the window chose for it (a key the caption came with stays).
inline QString caption(const QWidget &window, const char *name) {
    auto *action = window.findChild<QAction *>(QLatin1String(name));
    if (!action)
        return QStringLiteral("<missing %1>").arg(QLatin1String(name));
    const QVariant given = action->property("givenText");
    return given.isValid() && action->property("keyedText").toString() == action->text()
               ? given.toString()
               : action->text();
}

// The help viewer's window, null while none is open.
inline QWidget *helpWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow"))
            return w;
    return nullptr;
}

} // namespace florasta::support
