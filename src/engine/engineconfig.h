#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace florasta::engine {

// The engine configuration file: INI-like text in UTF-8, one section per alias,
//
//     [ALIAS Florasta]
//     TYPE=STANDARD
//     PATH=/home/ann/florasta/data
//     DEFAULT DRIVER=PARADOX
//
// An alias of a database on a PostgreSQL server names where it is, never a password (that comes
// from libpq's password file, a service file or the environment):
//
//     [ALIAS Club]
//     TYPE=POSTGRESQL
//     DEFAULT DRIVER=POSTGRESQL
//     HOST=atlas.example.org
//     PORT=5432
//     DATABASE NAME=atlas
//     USER NAME=ann
//
// The file belongs to other programs too, so every line this class does not change is written
// back byte for byte: text that is not UTF-8, other line ends, comments, sections of other
// tools, an empty header "[]", lines nobody understands. Each line is kept as its own bytes,
// with its own line end. One byte-order mark at the start is skipped when reading (and kept);
// a second one is part of the first line, as any other program reading the file would see it.
class EngineConfig {
public:
    static EngineConfig parse(const QByteArray &text);
    QByteArray serialize() const;

    QStringList aliasNames() const;
    bool hasAlias(const QString &name) const;
    // The value of `key` in the alias's section ("PATH", "DEFAULT DRIVER"); empty when absent.
    QString aliasValue(const QString &name, const QString &key) const;

    // Gives the alias these values. A section that holds them already stays as it is; one that
    // holds others is replaced in its place by a fresh section; a new alias is appended.
    void setStandardAlias(const QString &name, const QString &path, const QString &driver);
    // The same for a server alias; empty values are left out.
    void setServerAlias(const QString &name, const QString &host, const QString &port,
                        const QString &database, const QString &user);
    bool removeAlias(const QString &name);

private:
    struct Section {
        bool hasHeader = false;  // false only for the lines before the first header
        QString header;          // the text between the brackets, trimmed
        QList<QByteArray> lines; // the header line first (when there is one), each with its end
    };
    static QString aliasName(const Section &section);
    int aliasSection(const QString &name) const;
    using Entries = QList<QPair<QString, QString>>;
    Section newSection(const QString &name, const Entries &entries) const;
    // `absent`: keys the alias must not hold for its section to stay as it is.
    void setAlias(const QString &name, const Entries &entries, const QStringList &absent = {});

    QByteArray m_bom;            // a byte-order mark the file began with
    QByteArray m_lineEnd = "\n"; // what new lines end with: the file's first line end
    QList<Section> m_sections;
};

} // namespace florasta::engine
