#pragma once

#include "platform/registry.h"
#include "regedit/mainform.h"
#include "support/scripteddialogs.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace florasta::regedit::testing {

// A registry of its own for each test, scripted dialogs, and one window over them. The registry
// is checked through a fresh access object, so what a test sees is what the file holds.
class Fixture {
public:
    Fixture() { qputenv("FLORASTA_REGISTRY_DIR", dir.path().toLocal8Bit()); }

    platform::Registry fresh() const {
        return platform::Registry(platform::RootKey::LocalMachine, dir.path());
    }

    void put(const QString &key, const QString &name, const QString &value) const {
        auto reg = fresh();
        QVERIFY(reg.openKey(key, true));
        reg.writeString(name, value);
    }

    void putDWord(const QString &key, const QString &name, quint32 value) const {
        auto reg = fresh();
        QVERIFY(reg.openKey(key, true));
        reg.writeDWord(name, value);
    }

    void makeKey(const QString &key) const {
        auto reg = fresh();
        QVERIFY(reg.openKey(key, true));
    }

    // The stored text, or Absent when the key or value does not exist.
    QString get(const QString &key, const QString &name) const {
        auto reg = fresh();
        if (!reg.openKey(key, false, platform::Registry::Access::Read) || !reg.valueExists(name))
            return Absent;
        return reg.readString(name);
    }

    static inline const QString Absent = QStringLiteral("<absent>");

    QString filePath() const { return fresh().filePath(); }

    // Shows the window as the program does at start.
    TMainForm &start() {
        form = std::make_unique<TMainForm>();
        form->FormShow();
        return *form;
    }

    QStringList kinds() const {
        QStringList result;
        for (const auto &s : dialogs.shown)
            result.append(s.kind);
        return result;
    }

    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};

inline const QString EngineKey = QStringLiteral("SOFTWARE\\Borland\\Database Engine");
inline const QString LanguageKey = QStringLiteral("SOFTWARE\\Borland\\BLW32");

} // namespace florasta::regedit::testing
