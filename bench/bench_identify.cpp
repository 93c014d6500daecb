// Identification at 100,000 generated records with four characteristics ticked: the ranking
// with its result model filled, next to one raw SQLite statement computing the same ranking;
// and what a tick costs the GUI thread when the ranking runs beside it.
#include "data/characteristics.h"
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"
#include "identify/criteriavocabulary.h"
#include "identify/identifymodel.h"
#include "identify/identifyrunner.h"
#include "identify/matcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace florasta;

namespace {

// Times the identification ranking over a generated atlas against a single hand-written SQLite
// statement. The atlas is built on first use and later runs reuse it; its rows come from a fixed
// seed, so a rebuild with the same lists holds the same values. Both ranking benchmarks first go
// through one check that the two sides return the same records, match counts and states, since the
// timings mean nothing otherwise. The third benchmark times only the handing over of ticks to a
// runner. The table of ticked values drives all of them, and several places rely on it having
// exactly four entries.
constexpr int Records = 100000;
// Repeats are weights: with eight equally likely picks, 44 comes up three times in eight, 45
// twice, and 46, 49 and 33 once each. The picker draws an index below 8, so a change in length
// must be made there too.
const char *const Languages[] = {"44", "44", "44", "45", "45", "49", "46", "33"};

identify::CriteriaVocabulary vocabulary() {
    const QString shipped = QStringLiteral(FLORASTA_RESOURCE_DIR "/");
    return identify::CriteriaVocabulary::load({shipped, shipped});
}

// A characteristic's value as users enter them: picked from the list of one of several
// languages, now and then in capitals or with spaces around it, sometimes empty, rarely a text
// of the user's own.
QString storedValue(QRandomGenerator &random, const identify::CriteriaVocabulary &lists,
                    int characteristic) {
    // One roll decides everything about the value: 0-9 empty, 10-11 an own note, 12-14 capitals,
    // 15-17 padded with spaces, 18-99 the list's text as it stands. The later tests use the same
    // roll, so their order matters.
    const int roll = random.bounded(100);
    if (roll < 10)
        return QString();
    if (roll < 12)
        return QStringLiteral("Own note %1").arg(random.bounded(50));
    const QStringList values =
        lists.valuesIn(characteristic, QLatin1String(Languages[random.bounded(8)]));
    // Needs a list with at least one value; there is no index to draw from an empty one.
    QString value = values.at(random.bounded(int(values.size())));
    if (roll < 15) {
        // Only ASCII letters change case, so SQLite's own upper() folds the variant back too.
        for (QChar &c : value)
            if (c.unicode() < 0x80)
                c = c.toUpper();
    } else if (roll < 18) {
        // One space before and two after, so a match depends on trimming both ends.
        value = u' ' + value + QStringLiteral("  ");
    }
    return value;
}

// Made once under $FLORASTA_BENCH_DIR (default /tmp/florasta-bench): names, the eight
// characteristics and a comment; no pictures, which the ranking never reads.
QString atlasFile() {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    // The record count is part of the folder name, so another count gets an atlas of its own. A
    // change to how the values are generated does not: the old file is found and used until it is
    // deleted.
    const QString dir = base + QStringLiteral("/characteristics-atlas-%1").arg(Records);
    const QString file = dir + QStringLiteral("/Floratab.db");
    if (QFile::exists(file))
        return file;
    QDir().mkpath(dir);
    // Filled under another name and renamed only when complete, so a run broken off halfway never
    // leaves a partial atlas that the exists test above would accept. Such a leftover is removed
    // first.
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    {
        // The inner block ends the statement, the transaction and the connection before the file
        // is renamed.
        auto db = engine::Connection::openFile(partial, engine::Connection::Mode::Create);
        engine::Connection::Transaction transaction(*db);
        for (const QString &ddl : data::pollenTableDdl())
            db->exec(ddl);
        // The order here fixes the parameter numbers below: these four are ?1 to ?4, and the
        // characteristics follow from ?5 on.
        QStringList columns{QStringLiteral("plant"), QStringLiteral("Finname"),
                            QStringLiteral("Botname"), QStringLiteral("comments")};
        for (const data::Characteristic &c : data::characteristics())
            columns << QLatin1String(c.column);
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        engine::Statement insert(*db, QStringLiteral("INSERT INTO Floratab (%1) VALUES (%2)")
                                          .arg(columns.join(u','), marks.join(u',')));
        const auto lists = vocabulary();
        QRandomGenerator random(4711);
        const auto text = [](const QString &s) { return engine::SqlValue::fromText(s.toUtf8()); };
        for (int i = 0; i < Records; ++i) {
            engine::Statement::Use use(insert);
            // Drawn with repetition, so some records share a plant name and the ranking has to
            // fall back on the record number to order them.
            const int n = int(random.bounded(Records));
            // Padded to six digits so that text order is number order: 42 becomes "Plant 000042".
            insert.bind(1, text(QStringLiteral("Plant %1").arg(n, 6, 10, QChar(u'0'))));
            // Since 13 and 7 share no factor with 100,000, different n still give different names,
            // in another order than the plant names: 42 gives 546 here and 294 below.
            insert.bind(2, text(QStringLiteral("Blomst %1 ø").arg(n * 13 % Records)));
            insert.bind(3, text(QStringLiteral("Planta %1-æ").arg(n * 7 % Records)));
            insert.bind(4, text(QStringLiteral("Visited by bees in spring; a good source.")));
            for (int c = 0; c < int(data::characteristics().size()); ++c)
                insert.bind(5 + c, text(storedValue(random, lists, c)));
            insert.step();
        }
        // All records go in as one transaction, sparing a commit to disk for each.
        transaction.commit();
    }
    // QFile::rename does not overwrite, so a file already standing under the final name also ends
    // the run here.
    if (!QFile::rename(partial, file))
        qFatal("cannot move the generated atlas into place");
    return file;
}

// What a user at the microscope ticks, in Danish: medium size, round, three apertures, yellow.
struct Ticked {
    // Index into data::characteristics(), and the number the vocabulary knows the list by.
    int characteristic;
    const char *value;
};
// The texts must equal the Danish list's lines character for character, runs of spaces included.
const Ticked Seen[] = {{0, "Middelstore     30 -   50 µm"},
                       {1, "Runde eller uregelmæssigt runde"},
                       {2, "3"},
                       {7, "Gul"}};

QList<identify::Tick> ticks() {
    const auto lists = vocabulary();
    QList<identify::Tick> all;
    for (const Ticked &seen : Seen) {
        const QString value = QString::fromUtf8(seen.value);
        // Stops when a shipped list no longer has the text. RawRanking looks the same text up by
        // position, and a miss there would give -1 and a set of empty items.
        if (!lists.valuesIn(seen.characteristic, QStringLiteral("45")).contains(value))
            qFatal("not a Danish value: %s", seen.value);
        all.append(
            {seen.characteristic, lists.expand(seen.characteristic, value, QStringLiteral("45"))});
    }
    return all;
}

// The yardstick: one statement doing the whole ranking with SQLite's own functions. Its value
// sets are the ticked lines' items of every list, trimmed and folded by SQLite itself.
class RawRanking {
public:
    // Opens, prepares, then folds the ticked values; the folding runs on the same connection, so
    // it has to come after the open.
    RawRanking() {
        if (sqlite3_open_v2(atlasFile().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr))
            qFatal("cannot open the atlas");
        QStringList states;
        QStringList counted;
        for (int i = 0; i < int(std::size(Seen)); ++i) {
            const QString column =
                QLatin1String(data::characteristics()[Seen[i].characteristic].column);
            // States are 0 for nothing entered, 1 for a match, 2 for another value. The blank test
            // comes first, so NULL and spaces alone never reach the set. A stored " GUL  " is
            // trimmed and folded to "GUL", is found in the set of the ticked "Gul" and gives 1.
            states << QStringLiteral("CASE WHEN trim(ifnull(%1, '')) = '' THEN 0 WHEN "
                                     "upper(trim(%1)) IN (SELECT value FROM json_each(?%2)) "
                                     "THEN 1 ELSE 2 END AS s%3")
                          .arg(column)
                          .arg(i + 1)
                          .arg(i);
            // A comparison is 1 or 0 in SQLite, so the sum counts the matches: states 1, 2, 0, 1
            // give m = 2.
            counted << QStringLiteral("(s%1 = 1)").arg(i);
        }
        // The window count is taken before LIMIT cuts the rows, so each row carries the number of
        // all candidates. The column positions are read by number in rank(): states from 4, m at
        // 8, the count at 9. s0 to s3 are written out, which ties the statement to four ticks.
        const QString sql =
            QStringLiteral("SELECT Lbr, plant, Finname, Botname, s0, s1, s2, s3, m, "
                           "count(*) OVER () FROM (SELECT *, %1 AS m FROM (SELECT Lbr, plant, "
                           "Finname, Botname, %2 FROM Floratab)) WHERE m > 0 "
                           "ORDER BY m DESC, plant, Lbr LIMIT %3")
                .arg(counted.join(QStringLiteral(" + ")), states.join(QStringLiteral(", ")))
                .arg(identify::Matcher::DefaultLimit);
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &m_stmt, nullptr))
            qFatal("%s", sqlite3_errmsg(m_db));
        const auto lists = vocabulary();
        for (const Ticked &seen : Seen)
            m_sets.append(folded(lists, seen));
    }
    ~RawRanking() {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one.
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }

    struct Row {
        qint64 record;
        QString plant, local, botanic;
        int states[4];
        int matches;
    };
    // Runs the prepared statement once and copies its rows out. The total is repeated in every
    // row, and stays 0 when no record matches.
    QList<Row> rank(qsizetype &total) {
        // SQLITE_STATIC makes SQLite read the arrays in place, so m_sets must not change while the
        // statement is in use.
        for (int i = 0; i < m_sets.size(); ++i)
            sqlite3_bind_text(m_stmt, i + 1, m_sets[i].constData(), int(m_sets[i].size()),
                              SQLITE_STATIC);
        // Copies the text at once, because SQLite's pointer does not outlast the next step or
        // reset.
        const auto text = [&](int column) {
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column));
        };
        QList<Row> rows;
        total = 0;
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            Row row{sqlite3_column_int64(m_stmt, 0), text(1), text(2), text(3), {}, 0};
            for (int i = 0; i < 4; ++i)
                row.states[i] = sqlite3_column_int(m_stmt, 4 + i);
            row.matches = sqlite3_column_int(m_stmt, 8);
            total = sqlite3_column_int64(m_stmt, 9);
            rows.append(row);
        }
        // Without the reset, the binds of the next call would be refused; it also ends the read on
        // the atlas.
        sqlite3_reset(m_stmt);
        return rows;
    }

private:
    // Gives the JSON array that json_each unpacks: the ticked value's line number is found in the
    // Danish list, and the same line is taken from each language's list. This relies on the lists
    // running parallel.
    QByteArray folded(const identify::CriteriaVocabulary &lists, const Ticked &seen) {
        const QString ticked = QString::fromUtf8(seen.value);
        const int line =
            int(lists.valuesIn(seen.characteristic, QStringLiteral("45")).indexOf(ticked));
        sqlite3_stmt *fold = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT upper(trim(?1))", -1, &fold, nullptr);
        QJsonArray set;
        for (const char *code : {"44", "45", "49", "46", "47", "33", "31"}) {
            // value() gives an empty string where a list is shorter. Such an item can do no harm,
            // as the CASE has already sorted blank values out.
            const QByteArray item =
                lists.valuesIn(seen.characteristic, QLatin1String(code)).value(line).toUtf8();
            sqlite3_bind_text(fold, 1, item.constData(), int(item.size()), SQLITE_STATIC);
            sqlite3_step(fold);
            // Copied before the reset, which invalidates the column's text.
            set.append(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(fold, 0))));
            sqlite3_reset(fold);
        }
        sqlite3_finalize(fold);
        return QJsonDocument(set).toJson(QJsonDocument::Compact);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QList<QByteArray> m_sets;
};

std::unique_ptr<identify::Matcher> &sharedMatcher() {
    // Opened at the first call and kept for the process, so the check and the timed ranking use
    // the same matcher.
    static auto matcher = identify::Matcher::openAtlas(atlasFile());
    return matcher;
}

// Both sides must rank alike, or the figures compare different work.
void checkSameRanking() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; the flag keeps the check to one run per process.
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    const auto ranking = sharedMatcher()->rank(ticks(), identify::NameColumn::English);
    RawRanking raw;
    qsizetype total = 0;
    const auto rows = raw.rank(total);
    // The totals are compared as well as the rows, since the limit could hide a difference further
    // down.
    if (!ranking || ranking->total != total || ranking->candidates.size() != rows.size())
        qFatal("the rankings differ in size");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const identify::Candidate &c = ranking->candidates.at(i);
        if (c.record != rows[i].record || c.matches != rows[i].matches)
            qFatal("the rankings differ at %lld", static_cast<long long>(i));
        for (int t = 0; t < 4; ++t) {
            // Brings Match to the statement's numbers: Yes is 1, No is 2, anything else 0.
            const int expected = c.states.at(t) == identify::Match::Yes  ? 1
                                 : c.states.at(t) == identify::Match::No ? 2
                                                                         : 0;
            if (rows[i].states[t] != expected)
                qFatal("the states differ at %lld", static_cast<long long>(i));
        }
    }
}

void BM_IdentifyFourTicked(benchmark::State &state) {
    checkSameRanking();
    identify::Matcher &matcher = *sharedMatcher();
    const QList<identify::Tick> seen = ticks();
    // The same characteristics in the same order as in Seen; change them together.
    const QList<int> characteristics{0, 1, 2, 7};
    identify::IdentifyModel model;
    for (auto _ : state) {
        auto ranking = matcher.rank(seen, identify::NameColumn::English);
        model.setRanking(std::move(*ranking), characteristics, {});
    }
    state.counters["candidates"] = double(model.ranking().total);
}

void BM_IdentifyFourTickedBaseline(benchmark::State &state) {
    checkSameRanking();
    // Made outside the loop, so preparing the statement and folding the sets are not timed, only
    // binding, stepping and copying the rows.
    RawRanking raw;
    qsizetype total = 0;
    for (auto _ : state) {
        auto rows = raw.rank(total);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["candidates"] = double(total);
}

// A tick on the GUI thread when the ranking runs beside it: the ticked values expanded over
// the languages and handed over (a ranking under way stopped); the ranking itself is waited for
// outside the timing.
void BM_IdentifyTickOnGuiThread(benchmark::State &state) {
    const auto lists = vocabulary();
    identify::IdentifyRunner runner(identify::Matcher::openAtlas(atlasFile()),
                                    identify::NameColumn::English);
    int next = 0;
    for (auto _ : state) {
        QList<identify::Tick> ticked;
        // Successive passes tick one, two, three and four characteristics, then start again at
        // one. The 40 iterations make ten such rounds, so the figure is an average over 2.5 ticks.
        for (int i = 0; i <= next % 4; ++i) {
            const Ticked &seen = Seen[i];
            ticked.append({seen.characteristic,
                           lists.expand(seen.characteristic, QString::fromUtf8(seen.value),
                                        QStringLiteral("45"))});
        }
        runner.rank(ticked);
        ++next;
        state.PauseTiming();
        runner.waitForDone();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_IdentifyFourTicked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentifyFourTickedBaseline)->Unit(benchmark::kMillisecond);
// The ranking is waited for after each tick: a fixed count of ticks, not a time to fill.
BENCHMARK(BM_IdentifyTickOnGuiThread)->Unit(benchmark::kMicrosecond)->Iterations(40);

int main(int argc, char **argv) {
    // The application object has to exist before the benchmarks use Qt, which is why main is
    // written out here instead of taken from BENCHMARK_MAIN.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
