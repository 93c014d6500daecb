#include "atlasdb.h"

#include "data/pollenschema.h"
#include "engine/databasefile.h"
#include "engine/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace florasta::tools {

AtlasDb::AtlasDb(const QString &path, Mode mode)
    : m_path(path) {
    int flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == Mode::Create)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const ToolError error = failure(QStringLiteral("cannot open"));
        sqlite3_close(m_db);
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (mode != Mode::ReadOnly) {
        try {
            exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
        } catch (...) {
            sqlite3_close(m_db);
            throw;
        }
    }
}

AtlasDb::~AtlasDb() {
    sqlite3_close(m_db);
}

void AtlasDb::exec(const QString &sql) {
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw failure(sql);
}

ToolError AtlasDb::failure(const QString &what) const {
    const QString reason =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    return ToolError(ToolError::Io, QStringLiteral("%1: %2: %3").arg(m_path, what, reason));
}

QString atlasPath(const QString &dirOrFile) {
    if (QFileInfo(dirOrFile).isDir())
        return QDir(dirOrFile).filePath(QLatin1StringView(data::PollenTableFile));
    return dirOrFile;
}

QString createAtlas(const QString &dir) {
    if (!QDir().mkpath(dir))
        throw ToolError(ToolError::Io, QStringLiteral("%1: cannot create the directory").arg(dir));
    const QString target = QDir(dir).filePath(QLatin1StringView(data::PollenTableFile));
    if (QFileInfo::exists(target)) {
        throw ToolError(
            ToolError::Io,
            QStringLiteral("%1: the file exists already; it is left as it is").arg(target));
    }

    // Build the table in a file of our own beside the target, then give it the target's name
    // only if no file took that name meanwhile.
    QTemporaryFile temporary(QDir(dir).filePath(QStringLiteral(".Floratab.db.XXXXXX")));
    if (!temporary.open()) {
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(dir, temporary.errorString()));
    }
    temporary.close();
    {
        AtlasDb db(temporary.fileName(), AtlasDb::Mode::Create);
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &statement : data::pollenTableDdl())
            db.exec(statement);
        db.exec(QStringLiteral("COMMIT"));
    }
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::ReadOther);
    if (!QFile::rename(temporary.fileName(), target)) {
        throw ToolError(
            ToolError::Io,
            QStringLiteral("%1: cannot create the file (it may exist already)").arg(target));
    }
    temporary.setAutoRemove(false);
    return target;
}

QStringList checkAtlas(const QString &path) {
    try {
        engine::checkTableFile(path);
    } catch (const engine::EngineError &error) {
        throw ToolError(ToolError::Io, error.message());
    }
    AtlasDb db(path, AtlasDb::Mode::ReadOnly);

    QStringList problems;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        throw db.failure(QStringLiteral("integrity check"));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (line != u"ok")
            problems << QStringLiteral("integrity: %1").arg(line);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw db.failure(QStringLiteral("integrity check"));

    try {
        problems << data::checkPollenSchema(db.handle());
    } catch (const Error &error) {
        throw ToolError(ToolError::Io, QStringLiteral("%1: %2").arg(path, error.message()));
    }
    return problems;
}

} // namespace florasta::tools
