/*
 * Prepares a registry folder and an atlas for a test, then runs floraview on them in a child
 * process and turns the outcome into a text. The settings go into the registry folder that
 * runProbed later names in the child's environment, so the atlas and language must be placed
 * before the run. The script and the output path travel by environment too.
 */
#include "probedprogram.h"

#include "support/storedsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace florasta::testing {

namespace {

// Long enough for a loaded machine; a script that hangs still ends the test.
constexpr int ScriptTimeoutMs = 60000;

// Empty when the file can't be opened, as when the probe wrote nothing, so a failure text can
// still be built.
QString written(const QString &out) {
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString placeSampleAtlas(const QString &registry, const QString &dataDir) {
    const QString atlas = QDir(dataDir).filePath(QStringLiteral("Floratab.db"));
    // QFile::copy does not overwrite: a folder that already holds a Floratab.db gives the empty
    // result.
    if (!QFile::copy(QStringLiteral(SAMPLE_ATLAS), atlas))
        return {};
    // The copy takes over the source's permissions, and a read-only sample would give an atlas the
    // program can't change.
    QFile::setPermissions(atlas, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    support::storeSetting(QStringLiteral("Maindatadir"), dataDir + u'/', registry);
    return atlas;
}

QString useShippedLanguage(const QString &registry, const QString &country) {
    // The language files lie beside the program, with the country as extension: "45" gives
    // Wlang32.45.
    const QString file = QFileInfo(QStringLiteral(FLORAVIEW_EXE)).absolutePath() +
                         QStringLiteral("/Wlang32.") + country;
    support::storeSetting(QStringLiteral("LangFile"), file, registry);
    support::storeSetting(QStringLiteral("Country"), country, registry);
    return file;
}

QString runProbed(const QString &script, const QString &registry, const QString &out,
                  const QString &workingDir) {
    QProcess floraview;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FLORASTA_REGISTRY_DIR"), registry);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PROBE_PLUGIN_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("floraprobe"));
    env.insert(QStringLiteral("FLORASTA_PROBE_SCRIPT"), script);
    env.insert(QStringLiteral("FLORASTA_PROBE_OUT"), out);
    floraview.setProcessEnvironment(env);
    // The child's error output appears in the test's own.
    floraview.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!workingDir.isEmpty())
        floraview.setWorkingDirectory(workingDir);
    floraview.start(QStringLiteral(FLORAVIEW_EXE), {});
    if (!floraview.waitForStarted())
        return QStringLiteral("floraview did not start: %1").arg(floraview.errorString());
    if (!floraview.waitForFinished(ScriptTimeoutMs)) {
        floraview.kill();
        // Waits for the killed process to be gone before its output is read.
        floraview.waitForFinished();
        return QStringLiteral("floraview did not finish its script; the probe wrote:\n") +
               written(out);
    }
    // The exit code has meaning only after a normal exit, so a crash is told apart first.
    if (floraview.exitStatus() != QProcess::NormalExit || floraview.exitCode() != 0)
        return QStringLiteral("floraview ended with %1; the probe wrote:\n")
                   .arg(floraview.exitStatus() == QProcess::NormalExit
                            ? QString::number(floraview.exitCode())
                            : QStringLiteral("a crash")) +
               written(out);
    return {};
}

} // namespace florasta::testing
