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

// Every searched column of record `row` ("new" or "old", the table itself, or none for the
// columns unqualified) as one text.
QString searchedText(const QString &row) {
    QStringList columns{QStringLiteral("plant"), QStringLiteral("Finname"),
                        QStringLiteral("Botname"), QStringLiteral("comments")};
    for (const Characteristic &c : characteristics())
        columns << QLatin1String(c.column);
    const QString prefix = row.isEmpty() ? QString() : row + QLatin1Char('.');
    QStringList parts;
    for (const QString &column : columns)
        parts << QStringLiteral("coalesce(%1\"%2\", '')").arg(prefix, column);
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

QStringList searchWords(const QString &typed) {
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
    return words;
}

QString quickSearchMatch(const QString &typed) {
    QStringList terms;
    for (const QString &w : searchWords(typed)) {
        const QString folded = foldNordic(w);
        terms << (folded == w ? QStringLiteral("\"%1\"*").arg(w)
                              : QStringLiteral("(\"%1\"* OR \"%2\"*)").arg(w, folded));
    }
    // FTS5 takes a bare space between two phrases as AND, but not before or after a bracketed
    // group: "hvid (\"kløver\"* OR ...)" is a syntax error, so every word is joined by AND.
    return terms.join(QStringLiteral(" AND "));
}

namespace {

QString quotedName(const QString &name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The searched columns of the pollen table as one text, as the server's index takes it.
QString serverSearchedText() {
    return searchedText(QString());
}

} // namespace

QStringList serverSearchDdl(const QString &atlasSchema, const QString &unaccentSchema) {
    const QString schema = quotedName(atlasSchema);
    const QString unaccent = quotedName(unaccentSchema) + QStringLiteral(".unaccent");
    // unaccent() is only stable (its rules file could change); named with its dictionary it is
    // as good as immutable, which an index needs. The ICU collation makes lower() and the
    // letter classes know every alphabet whatever the database's own collation; anything but
    // letters and digits becomes a blank, so the parser sees plain words as FTS5 does.
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.florasta_search_words(text) RETURNS text "
                       "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ "
                       "SELECT regexp_replace(%2('%2'::regdictionary, lower($1 COLLATE "
                       "\"und-x-icu\")) COLLATE \"und-x-icu\", '[^[:alnum:]]+', ' ', 'g') $$")
            .arg(schema, unaccent),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1.florasta_search_vector(text) RETURNS tsvector "
            "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ "
            "SELECT to_tsvector('simple'::regconfig, %1.florasta_search_words($1) || ' ' "
            "|| %1.florasta_search_words(%2)) $$")
            .arg(schema, foldedSql(QStringLiteral("$1"))),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2.%3 USING gin "
                       "(%2.florasta_search_vector(%4))")
            .arg(quotedName(QLatin1String(ServerSearchIndex)), schema,
                 quotedName(QLatin1String(PollenTableName)), serverSearchedText()),
    };
}

QString serverQuickSearchSql() {
    const QString vector = QStringLiteral("florasta_search_vector(%1)").arg(serverSearchedText());
    // Each word is a prefix as typed or with æ, ø, å written out; after folding a word holds
    // letters, digits and blanks only, so quoting it makes a safe lexeme.
    return QStringLiteral(
               "WITH typed AS (SELECT florasta_search_words(w) AS plain, "
               "florasta_search_words(%1) AS folded FROM regexp_split_to_table($1, ' ') AS w), "
               "query AS (SELECT string_agg(format('(''%s'':* | ''%s'':*)', btrim(plain), "
               "btrim(folded)), ' & ')::tsquery AS q FROM typed WHERE btrim(plain) <> '') "
               "SELECT %2, plant, %3, %4 FROM %5 WHERE %6 @@ (SELECT q FROM query) "
               "ORDER BY ts_rank(%6, (SELECT q FROM query), 2) DESC, %2 LIMIT $2")
        .arg(foldedSql(QStringLiteral("w")), quotedName(QLatin1String(RecordNumberColumn)),
             quotedName(QStringLiteral("Finname")), quotedName(QStringLiteral("Botname")),
             quotedName(QLatin1String(PollenTableName)), vector);
}

} // namespace florasta::data
