/*
 * Describes the tables a copy carries and builds the SQL to read and write them. The one list from
 * copiedTables gives both selectSql and insertSql their columns, so the value at position i of a
 * row read belongs to parameter i + 1 of the insert.
 */
#include "copytables.h"

#include "data/pollenschema.h"

namespace florasta::tools {
namespace {

// Quoting keeps the capitals, since PostgreSQL folds bare names to lower case. The identifier is
// wrapped as it is and must hold no double quote.
QString quotedName(const QString &identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString quotedList(const QStringList &names) {
    QStringList out;
    for (const QString &name : names)
        out << quotedName(name);
    return out.join(QLatin1String(", "));
}

// The order of this list is the order of copying: the pollen table comes before the tables that
// refer to its records, and Samples before SampleCounts.
QList<CopiedTable> makeTables() {
    QStringList pollen;
    for (const data::PollenColumn &column : data::pollenColumns())
        pollen << QLatin1String(column.name);
    const QString record = QLatin1String(data::RecordNumberColumn);
    return {
        {QLatin1String(data::PollenTableName), pollen, quotedName(record), QString(), false},
        // A thumbnail left behind by a record another program deleted is worth nothing.
        {QStringLiteral("Thumbnails"),
         {QStringLiteral("record"), QStringLiteral("field"), QStringLiteral("jpeg"),
          QStringLiteral("fingerprint")},
         QStringLiteral("\"record\", \"field\""),
         QStringLiteral("\"record\" IN (SELECT %1 FROM %2)")
             .arg(quotedName(record), quotedName(QLatin1String(data::PollenTableName))),
         true},
        {QStringLiteral("Measurements"),
         {QStringLiteral("id"), QStringLiteral("record"), QStringLiteral("page"),
          QStringLiteral("objective"), QStringLiteral("scale"), QStringLiteral("polar"),
          QStringLiteral("equatorial"), QStringLiteral("taken")},
         QStringLiteral("\"id\""),
         QString(),
         true},
        {QStringLiteral("Samples"),
         {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("taken"),
          QStringLiteral("apiary"), QStringLiteral("place"), QStringLiteral("notes"),
          QStringLiteral("objective")},
         QStringLiteral("\"id\""),
         QString(),
         true},
        {QStringLiteral("SampleCounts"),
         {QStringLiteral("sample"), QStringLiteral("record"), QStringLiteral("label"),
          QStringLiteral("name"), QStringLiteral("grains"), QStringLiteral("position")},
         QStringLiteral("\"sample\", \"record\", \"label\""),
         QString(),
         true},
    };
}

} // namespace

// Built once on first use and never changed, so pointers to its entries, as copyRows keeps them,
// stay valid.
const QList<CopiedTable> &copiedTables() {
    static const QList<CopiedTable> tables = makeTables();
    return tables;
}

QString selectSql(const CopiedTable &table) {
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(quotedList(table.columns), quotedName(table.name));
    // The filter is appended after arg() has run, so its text is not searched for placeholders.
    if (!table.filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + table.filter;
    return sql + QStringLiteral(" ORDER BY ") + table.order;
}

// SQL parameters count from 1: with the mark ? and three columns the values read ?1, ?2, ?3, and
// with $ they read $1, $2, $3.
QString insertSql(const CopiedTable &table, QChar parameterMark) {
    QStringList parameters;
    for (qsizetype i = 1; i <= table.columns.size(); ++i)
        parameters << parameterMark + QString::number(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quotedName(table.name), quotedList(table.columns),
             parameters.join(QLatin1String(", ")));
}

} // namespace florasta::tools
