/*
 * Gives a shell test a throwaway program directory, an emptied registry folder and a program
 * context to work with. reset() has to run first, because the other members that use the context
 * or the directory rely on what it makes. nextStart() then plays a restart: it replaces session
 * and context but leaves the directory and the registry folder as they are, so a test can see what
 * was really stored.
 */
#pragma once

#include "app/programcontext.h"
#include "engine/session.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A program directory of its own and a fresh context on a fresh session for each test, over an
// emptied registry folder.
struct ShellFixture {
    static inline const QString InitKey =
        QStringLiteral("SOFTWARE\\Torvik Vardel\\Florasta\\2.0\\Init");

    // Members are destroyed in reverse order: the context goes before the session it was built on,
    // and the directory goes last.
    std::unique_ptr<QTemporaryDir> program;
    std::unique_ptr<florasta::engine::Session> session;
    std::unique_ptr<florasta::app::ProgramContext> context;

    void reset() {
        context.reset();
        session.reset();
        QDir(florasta::platform::registryDirectory()).removeRecursively();
        program = std::make_unique<QTemporaryDir>();
        florasta::app::RunValues fresh;
        fresh.programDir = program->path() + u'/';
        fresh.systemCountryCode = QStringLiteral("44");
        newContext(fresh);
    }

    // What the next start of the program is handed: the same program directory, nothing else.
    void newContext(florasta::app::RunValues values) {
        // The old context was built on the old session, so it must go before the session is
        // replaced.
        context.reset();
        session = std::make_unique<florasta::engine::Session>();
        context = std::make_unique<florasta::app::ProgramContext>(*session);
        context->values() = std::move(values);
    }
    void nextStart() {
        florasta::app::RunValues fresh;
        // Both values are copied out before newContext() destroys the context that holds them.
        fresh.programDir = values().programDir;
        fresh.systemCountryCode = values().systemCountryCode;
        newContext(fresh);
    }

    florasta::app::RunValues &values() { return context->values(); }
    QString path(const QString &name) const { return program->filePath(name); }

    static void storeSetting(const QString &name, const QString &value) {
        florasta::platform::Registry reg(florasta::platform::RootKey::LocalMachine);
        // A failing QVERIFY leaves only this function; the calling test runs on.
        QVERIFY(reg.openKey(InitKey, true));
        reg.writeString(name, value);
    }
    static QString storedSetting(const QString &name) {
        florasta::platform::Registry reg(florasta::platform::RootKey::LocalMachine);
        // A missing key and a missing value give the same marker.
        if (!reg.openKey(InitKey, false))
            return QStringLiteral("<absent>");
        return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<absent>");
    }

    // QFile::copy does not overwrite, so a second copy under the same name fails.
    void copyLanguageFile(const char *name, const QString &as = {}) const {
        QVERIFY(QFile::copy(QStringLiteral(FLORASTA_LANG_DIR "/") + QLatin1String(name),
                            path(as.isEmpty() ? QLatin1String(name) : as)));
    }
    void writeFile(const QString &name, const QByteArray &bytes) const {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
