#include "searchindex.h"

#include "characteristics.h"
#include "pollenschema.h"

#include "engine/connection.h"
#include "engine/statement.h"

namespace florasta::data {
namespace {

constexpr auto InsertTrigger = "FloratabText_insert";
constexpr auto DeleteTrigger = "FloratabText_delete";
constexpr auto UpdateTrigger = "FloratabText_update";

// Every searched column of record `row` ("new" or "old", or the table itself) as one text.
QString searchedText(const QString &row) {
    QStringList columns{QStringLiteral("plant"), QStringLiteral("Finname"),
                        QStringLiteral("Botname"), QStringLiteral("comments")};
    for (const Characteristic &c : characteristics())
        columns << QLatin1String(c.column);
    QStringList parts;
    for (const QString &column : columns)
        parts << QStringLiteral("coalesce(%1.\"%2\", '')").arg(row, column);
    return parts.join(QStringLiteral(" || ' ' || "));
}

// The SQL form of foldNordic, built from replace() alone.
QString foldedSql(QString expression) {
    static const std::pair<const char *, const char *> Letters[] = {
        {"æ", "ae"}, {"Æ", "AE"}, {"ø", "oe"}, {"Ø", "OE"}, {"å", "aa"}, {"Å", "AA"}};
    for (const auto &[from, to] : Letters)
        expression = QStringLiteral("replace(%1, '%2', '%3')")
                         .arg(expression, QString::fromUtf8(from), QLatin1String(to));
    return expression;
}

QString insertRow(const QString &row) {
    const QString text = searchedText(row);
    return QStringLiteral("INSERT INTO %1(rowid, body, folded) VALUES (%2.\"%3\", %4, %5);")
        .arg(QLatin1String(SearchIndexTable), row, QLatin1String(RecordNumberColumn), text,
             foldedSql(text));
}

QString deleteRow() {
    return QStringLiteral("DELETE FROM %1 WHERE rowid = old.\"%2\";")
        .arg(QLatin1String(SearchIndexTable), QLatin1String(RecordNumberColumn));
}

int schemaCount(engine::Connection &db, const QStringList &names) {
    engine::Statement statement(
        db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name IN ('%1')")
                .arg(names.join(QStringLiteral("', '"))));
    statement.step();
    return int(statement.int64(0));
}

int userVersion(engine::Connection &db) {
    engine::Statement statement(db, QStringLiteral("PRAGMA user_version"));
    statement.step();
    return int(statement.int64(0));
}

} // namespace

QStringList searchIndexDdl() {
    const QString table = QLatin1String(PollenTableName);
    const QString index = QLatin1String(SearchIndexTable);
    const QString fill = searchedText(table);
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(body, folded, "
                       "tokenize = 'unicode61 remove_diacritics 2')")
            .arg(index),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(QLatin1String(InsertTrigger), table, insertRow(QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
            .arg(QLatin1String(DeleteTrigger), table, deleteRow()),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN %3 %4 END")
            .arg(QLatin1String(UpdateTrigger), table, deleteRow(),
                 insertRow(QStringLiteral("new"))),
        QStringLiteral("INSERT INTO %1(rowid, body, folded) SELECT \"%2\", %3, %4 FROM %5")
            .arg(index, QLatin1String(RecordNumberColumn), fill, foldedSql(fill), table),
    };
}

bool hasSearchIndex(engine::Connection &db) {
    const QStringList names{QLatin1String(SearchIndexTable), QLatin1String(InsertTrigger),
                            QLatin1String(DeleteTrigger), QLatin1String(UpdateTrigger)};
    return schemaCount(db, names) == names.size();
}

void ensureSearchIndex(engine::Connection &db) {
    if (hasSearchIndex(db) && userVersion(db) >= SearchIndexVersion)
        return;
    engine::Connection::Transaction transaction(db);
    // Another program may have built it meanwhile; the write lock is ours now.
    if (hasSearchIndex(db) && userVersion(db) >= SearchIndexVersion)
        return;
    // A part left behind (the pollen table made again drops its triggers) is built afresh.
    for (const char *trigger : {InsertTrigger, DeleteTrigger, UpdateTrigger})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(SearchIndexTable)));
    for (const QString &statement : searchIndexDdl())
        db.exec(statement);
    db.exec(QStringLiteral("PRAGMA user_version = %1")
                .arg(std::max(userVersion(db), SearchIndexVersion)));
    transaction.commit();
}

QString foldNordic(const QString &text) {
    QString folded;
    folded.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'æ':
            folded += QLatin1String("ae");
            break;
        case u'Æ':
            folded += QLatin1String("AE");
            break;
        case u'ø':
            folded += QLatin1String("oe");
            break;
        case u'Ø':
            folded += QLatin1String("OE");
            break;
        case u'å':
            folded += QLatin1String("aa");
            break;
        case u'Å':
            folded += QLatin1String("AA");
            break;
        default:
            folded += c;
        }
    }
    return folded;
}

QString quickSearchMatch(const QString &typed) {
    // Words split where the tokenizer splits them, so a word never holds a character that
    // would end an FTS5 phrase or start an operator.
    QStringList words;
    QString word;
    for (const QChar c : typed + QLatin1Char(' ')) {
        if (c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    QStringList terms;
    for (const QString &w : words) {
        const QString folded = foldNordic(w);
        terms << (folded == w ? QStringLiteral("\"%1\"*").arg(w)
                              : QStringLiteral("(\"%1\"* OR \"%2\"*)").arg(w, folded));
    }
    return terms.join(QLatin1Char(' '));
}

} // namespace florasta::data
