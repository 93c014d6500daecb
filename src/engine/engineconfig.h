#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace florasta::engine {

// The engine configuration file: INI-like text in UTF-8, one section per alias,
//
//     [ALIAS Florasta]
//     TYPE=STANDARD
//     PATH=/home/ann/florasta/data
//     DEFAULT DRIVER=PARADOX
//
// Every other line and section (comments, settings of other tools, keys we do not know) is
// kept as it was read and written back unchanged.
class EngineConfig {
public:
    static EngineConfig parse(const QByteArray &text);
    QByteArray serialize() const;

    QStringList aliasNames() const;
    bool hasAlias(const QString &name) const;
    // The value of `key` in the alias's section ("PATH", "DEFAULT DRIVER"); empty when absent.
    QString aliasValue(const QString &name, const QString &key) const;

    // Appends a fresh section for the alias, replacing one of the same name.
    void setStandardAlias(const QString &name, const QString &path, const QString &driver);
    bool removeAlias(const QString &name);

private:
    struct Section {
        QString header;    // the text between the brackets; empty for lines before any section
        QStringList lines; // everything after the header line, as read
    };
    int aliasSection(const QString &name) const;

    QVector<Section> m_sections;
};

} // namespace florasta::engine
