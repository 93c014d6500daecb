// The quick search at 100,000 generated records: one keystroke's search with the result model
// filled, next to the same FTS5 statement straight through SQLite; and what a key costs the GUI
// thread when the search runs beside it.
#include "data/pollenschema.h"
#include "data/searchindex.h"
#include "engine/connection.h"
#include "engine/statement.h"
#include "search/quicksearch.h"
#include "search/quicksearchmodel.h"
#include "search/quicksearchrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace florasta;

namespace {

constexpr int Records = 100000;

const char *const Syllables[] = {"ba",  "ro", "lin", "mel", "tor", "san", "vi",  "ka",
                                 "dor", "fe", "lu",  "mor", "ne",  "pi",  "ræ",  "sol",
                                 "ta",  "ul", "wø",  "zen", "hå",  "nin", "gur", "kle"};
const char *const Shapes[] = {"Spheroidal", "Prolate", "Oblate", "Triangular", "Elliptic"};

QString word(QRandomGenerator &random, int syllables) {
    QString w;
    for (int i = 0; i < syllables; ++i)
        w += QString::fromUtf8(Syllables[random.bounded(int(std::size(Syllables)))]);
    return w;
}

// Made once under $FLORASTA_BENCH_DIR (default /tmp/florasta-bench): names of three syllables
// (Danish letters among them), a comment of eight words, a shape; no pictures, which the search
// never reads. The text index is built when the search first opens it.
QString atlasFile() {
    QString base = qEnvironmentVariable("FLORASTA_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/florasta-bench");
    const QString dir = base + QStringLiteral("/text-atlas-%1").arg(Records);
    const QString file = dir + QStringLiteral("/Floratab.db");
    if (QFile::exists(file))
        return file;
    QDir().mkpath(dir);
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    {
        auto db = engine::Connection::openFile(partial, engine::Connection::Mode::Create);
        engine::Connection::Transaction transaction(*db);
        for (const QString &ddl : data::pollenTableDdl())
            db->exec(ddl);
        engine::Statement insert(*db, QStringLiteral("INSERT INTO Floratab (plant, Botname, "
                                                     "Finname, shape, comments) VALUES "
                                                     "(?,?,?,?,?)"));
        QRandomGenerator random(4711);
        const auto text = [](const QString &s) { return engine::SqlValue::fromText(s.toUtf8()); };
        for (int i = 0; i < Records; ++i) {
            engine::Statement::Use use(insert);
            insert.bind(1, text(word(random, 3)));
            insert.bind(2, text(word(random, 3) + u' ' + word(random, 4)));
            insert.bind(3, text(word(random, 3)));
            insert.bind(4, text(QString::fromLatin1(Shapes[random.bounded(5)])));
            QStringList comment;
            for (int w = 0; w < 8; ++w)
                comment << word(random, 2);
            insert.bind(5, text(comment.join(u' ')));
            insert.step();
        }
        transaction.commit();
    }
    if (!QFile::rename(partial, file))
        qFatal("cannot move the generated atlas into place");
    return file;
}

// What a user types: the first one to six letters of a few words of the atlas, Danish letters
// written out as ae, oe and aa in some. One iteration types them all, so engine and yardstick
// see the same mix; items/s is keystrokes per second.
QStringList keystrokes() {
    QStringList texts;
    for (const char *w : {"melnin", "torsan", "haaviz", "kledor", "raesol"}) {
        const QString typed = QString::fromLatin1(w);
        for (int n = 1; n <= typed.size(); ++n)
            texts << typed.left(n);
    }
    return texts;
}

std::unique_ptr<search::QuickSearch> &sharedSearch() {
    static auto search = search::QuickSearch::openAtlas(atlasFile());
    return search;
}

void BM_QuickSearchKeystroke(benchmark::State &state) {
    search::QuickSearch &search = *sharedSearch();
    search::QuickSearchModel model;
    const QStringList texts = keystrokes();
    for (auto _ : state) {
        for (const QString &typed : texts)
            model.setHits(search.find(typed));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

// The yardstick: the same statement and match expressions on a connection of raw SQLite, the
// names decoded into a list as a program keeping them would.
void BM_QuickSearchKeystrokeBaseline(benchmark::State &state) {
    sharedSearch(); // the index exists
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(atlasFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr))
        qFatal("cannot open the atlas");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, search::QuickSearch::sql().toUtf8().constData(), -1, &stmt, nullptr))
        qFatal("%s", sqlite3_errmsg(db));
    QList<QByteArray> matches;
    for (const QString &typed : keystrokes())
        matches << data::quickSearchMatch(typed).toUtf8();
    struct Row {
        qint64 record;
        QString plant, local, botanic;
    };
    const auto text = [&](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    for (auto _ : state) {
        for (const QByteArray &match : matches) {
            sqlite3_bind_text(stmt, 1, match.constData(), int(match.size()), SQLITE_STATIC);
            sqlite3_bind_int(stmt, 2, search::QuickSearch::DefaultLimit);
            QList<Row> found;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                found.append({sqlite3_column_int64(stmt, 0), text(1), text(2), text(3)});
            sqlite3_reset(stmt);
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * matches.size());
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// A key on the GUI thread when the search runs beside it: the text handed over (and a search
// under way stopped); the search itself is waited for outside the timing.
void BM_QuickSearchKeyOnGuiThread(benchmark::State &state) {
    search::QuickSearchRunner runner(search::QuickSearch::openAtlas(atlasFile()));
    const QStringList texts = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        runner.search(texts[next++ % texts.size()]);
        state.PauseTiming();
        runner.waitForDone();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_QuickSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearchKeystrokeBaseline)->Unit(benchmark::kMillisecond);
// The search itself is waited for after each key: a fixed count of keys, not a time to fill.
BENCHMARK(BM_QuickSearchKeyOnGuiThread)->Unit(benchmark::kMicrosecond)->Iterations(60);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
