#include "matcher.h"

#include "criteriavocabulary.h"

#include "data/characteristics.h"
#include "data/plantfield.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/connection.h"
#include "platform/error.h"

#include <QHash>

#include <algorithm>

namespace florasta::identify {

namespace {

const char *const NameColumns[] = {"plant", "Finname", "Botname"};

QString tickedColumns(const QList<Tick> &ticks) {
    QString columns;
    for (const Tick &tick : ticks)
        columns += QStringLiteral(", \"%1\"")
                       .arg(QLatin1String(data::characteristics()[tick.characteristic].column));
    return columns;
}

// Every record: its number, the name that breaks ties, the ticked characteristics.
QString scanSql(const QList<Tick> &ticks, NameColumn order) {
    return QStringLiteral("SELECT \"%1\", \"%2\"%3 FROM \"%4\"")
        .arg(QLatin1String(data::RecordNumberColumn), QLatin1String(NameColumns[int(order)]),
             tickedColumns(ticks), QLatin1String(data::PollenTableName));
}

// One kept candidate: its three names, then the ticked characteristics.
// Kept candidates are read this many at a time: on a server each statement is a round trip.
constexpr qsizetype DetailBatch = 100;

// The kept candidates of one batch: the record number, the three names, then the ticked
// characteristics.
QString detailSql(const QList<Tick> &ticks, qsizetype records) {
    QStringList marks;
    for (qsizetype i = 1; i <= records; ++i)
        marks << QStringLiteral("?%1").arg(i);
    return QStringLiteral("SELECT \"%3\", \"plant\", \"Finname\", \"Botname\"%1 FROM \"%2\" "
                          "WHERE \"%3\" IN (%4)")
        .arg(tickedColumns(ticks), QLatin1String(data::PollenTableName),
             QLatin1String(data::RecordNumberColumn), marks.join(QLatin1String(", ")));
}

// Atlases repeat a handful of values thousands of times: each distinct stored text is folded
// and looked up once.
class TickJudge {
public:
    explicit TickJudge(const Tick &tick)
        : m_keys(tick.keys) {}

    Match judge(QByteArrayView stored) {
        if (stored.isEmpty())
            return Match::Open;
        // Looked up without a copy; copied only when new.
        const auto known = m_seen.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
        if (known != m_seen.cend())
            return *known;
        const QString key = matchKey(QString::fromUtf8(stored));
        const Match match = key.isEmpty()          ? Match::Open
                            : m_keys.contains(key) ? Match::Yes
                                                   : Match::No;
        m_seen.insert(stored.toByteArray(), match);
        return match;
    }

private:
    const QSet<QString> &m_keys;
    QHash<QByteArray, Match> m_seen;
};

// A candidate while the scan runs: what ranks it, and little more, since most are dropped.
struct Found {
    qint64 record;
    int matches;
    quint32 states; // two bits per tick, the first tick lowest
    QByteArray sortName;
};

QList<Match> unpack(quint32 states, qsizetype ticks) {
    QList<Match> out;
    for (qsizetype i = 0; i < ticks; ++i)
        out.append(Match((states >> (2 * i)) & 3));
    return out;
}

} // namespace

NameColumn nameColumnOf(const QString &plantField) {
    const auto field = data::plantFieldNamed(plantField);
    const QString column = field ? data::plantFieldColumn(*field) : QString();
    if (column.compare(QLatin1String("Finname"), Qt::CaseInsensitive) == 0)
        return NameColumn::Local;
    if (column.compare(QLatin1String("Botname"), Qt::CaseInsensitive) == 0)
        return NameColumn::Botanic;
    return NameColumn::English;
}

std::unique_ptr<Matcher> Matcher::openAtlas(const QString &tableFile) {
    return std::make_unique<Matcher>(
        engine::AtlasLink::openFile(tableFile, engine::AtlasLink::Access::ReadOnly));
}

Matcher::Matcher(std::unique_ptr<engine::AtlasLink> link)
    : m_link(std::move(link)) {
    // Every tick scans the table again: its pages stay in memory between rankings rather than
    // being read from the file each time (pictures lie outside them, so this is the records'
    // text alone, about 30 MB at 100,000 records).
    if (engine::Connection *file = m_link->file())
        file->exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

Matcher::~Matcher() = default;

std::optional<Ranking> Matcher::rank(const QList<Tick> &ticks, NameColumn order, int limit) {
    const quint64 generation = m_generation;
    Ranking ranking;
    if (ticks.isEmpty())
        return ranking;
    // Two bits per tick in Found::states.
    if (ticks.size() > 16)
        throw Error(QStringLiteral("More characteristics ticked than a ranking can hold"));
    std::vector<TickJudge> judges(ticks.cbegin(), ticks.cend());
    std::vector<Found> found;
    constexpr int FirstTicked = 2;
    bool stopped = false;
    m_link->each(scanSql(ticks, order), {}, [&](const engine::AtlasRow &row) {
        if (m_generation != generation) {
            stopped = true;
            return false;
        }
        int matches = 0;
        quint32 states = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            const Match match = judges[i].judge(row.text(FirstTicked + int(i)));
            matches += match == Match::Yes;
            states |= quint32(match) << (2 * i);
        }
        if (matches > 0)
            found.push_back({row.integer(0), matches, states, row.text(1).toByteArray()});
        return true;
    });
    if (stopped)
        return std::nullopt;
    ranking.total = qsizetype(found.size());
    const auto better = [](const Found &a, const Found &b) {
        if (a.matches != b.matches)
            return a.matches > b.matches;
        if (const int names = a.sortName.compare(b.sortName); names != 0)
            return names < 0;
        return a.record < b.record;
    };
    const auto kept = found.begin() + std::min<qsizetype>(std::max(limit, 0), ranking.total);
    std::partial_sort(found.begin(), kept, found.end(), better);

    for (auto first = found.begin(); first != kept;) {
        if (m_generation != generation)
            return std::nullopt;
        const auto last = first + std::min<qsizetype>(DetailBatch, kept - first);
        QVector<engine::SqlValue> records;
        for (auto hit = first; hit != last; ++hit)
            records.append(engine::SqlValue::fromInteger(hit->record));
        QHash<qint64, Candidate> read;
        m_link->each(detailSql(ticks, records.size()), records, [&](const engine::AtlasRow &row) {
            Candidate candidate{
                row.integer(0), row.string(1), row.string(2), row.string(3), 0, {}, {}};
            for (qsizetype i = 0; i < ticks.size(); ++i)
                candidate.stored.append(row.string(4 + int(i)));
            read.insert(candidate.record, std::move(candidate));
            return true;
        });
        // In the ranking's order; a record gone since the scan has no row and drops out.
        for (auto hit = first; hit != last; ++hit) {
            auto candidate = read.find(hit->record);
            if (candidate == read.end())
                continue;
            candidate->matches = hit->matches;
            candidate->states = unpack(hit->states, ticks.size());
            ranking.candidates.append(std::move(*candidate));
        }
        first = last;
    }
    return ranking;
}

} // namespace florasta::identify
