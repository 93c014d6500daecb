#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// floratab run as users run it, for the tool's tests (FLORATAB_EXE names the program).
namespace florasta::tools::test {

struct Run {
    int code = -1;
    QString output; // stdout and stderr together
};

inline Run floratab(const QStringList &args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(FLORATAB_EXE), args);
    if (!process.waitForFinished(120000))
        qFatal("floratab did not finish");
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

} // namespace florasta::tools::test
