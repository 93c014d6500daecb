#include "matcher.h"

#include "criteriavocabulary.h"

#include "data/characteristics.h"
#include "data/plantfield.h"
#include "data/pollenschema.h"
#include "engine/connection.h"
#include "engine/statement.h"

#include <QHash>

#include <algorithm>

namespace florasta::identify {

namespace {

// The first columns of the scan; the ticked characteristics follow.
enum ScanColumn { Record, Plant, Local, Botanic, FirstTicked };

QString scanSql(const QList<Tick> &ticks) {
    QString columns;
    for (const Tick &tick : ticks)
        columns += QStringLiteral(", \"%1\"")
                       .arg(QLatin1String(data::characteristics()[tick.characteristic].column));
    return QStringLiteral("SELECT \"%1\", plant, Finname, Botname%2 FROM \"%3\"")
        .arg(QLatin1String(data::RecordNumberColumn), columns,
             QLatin1String(data::PollenTableName));
}

// Atlases repeat a handful of values thousands of times: each distinct stored text is folded
// and looked up once.
class TickJudge {
public:
    explicit TickJudge(const Tick &tick)
        : m_keys(tick.keys) {}

    Match judge(const QByteArray &stored) {
        if (stored.isEmpty())
            return Match::Open;
        const auto known = m_seen.constFind(stored);
        if (known != m_seen.cend())
            return *known;
        const QString key = matchKey(QString::fromUtf8(stored));
        const Match match = key.isEmpty()          ? Match::Open
                            : m_keys.contains(key) ? Match::Yes
                                                   : Match::No;
        m_seen.insert(stored, match);
        return match;
    }

private:
    const QSet<QString> &m_keys;
    QHash<QByteArray, Match> m_seen;
};

struct Found {
    qint64 record;
    int matches;
    QByteArray sortName;
    QByteArray names[3];
    QList<Match> states;
    QList<QByteArray> stored;
};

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
    auto connection = engine::Connection::openFile(tableFile, engine::Connection::Mode::ReadOnly);
    return std::make_unique<Matcher>(std::move(connection));
}

Matcher::Matcher(std::unique_ptr<engine::Connection> connection)
    : m_connection(std::move(connection)) {}

Matcher::~Matcher() = default;

std::optional<Ranking> Matcher::rank(const QList<Tick> &ticks, NameColumn order, int limit) {
    const quint64 generation = m_generation;
    Ranking ranking;
    if (ticks.isEmpty())
        return ranking;
    std::vector<TickJudge> judges(ticks.cbegin(), ticks.cend());
    const int nameColumn = Plant + int(order);
    std::vector<Found> found;
    {
        engine::Statement::Use scan(m_connection->cached(scanSql(ticks)));
        QList<Match> states(ticks.size());
        while (scan->step()) {
            if (m_generation != generation)
                return std::nullopt;
            int matches = 0;
            for (qsizetype i = 0; i < ticks.size(); ++i) {
                states[i] = judges[i].judge(scan->value(FirstTicked + int(i)).bytes);
                matches += states[i] == Match::Yes;
            }
            if (matches == 0)
                continue;
            Found hit{scan->int64(Record), matches, {}, {}, states, {}};
            for (int n = 0; n < 3; ++n)
                hit.names[n] = scan->value(Plant + n).bytes;
            hit.sortName = hit.names[nameColumn - Plant];
            for (qsizetype i = 0; i < ticks.size(); ++i)
                hit.stored.append(scan->value(FirstTicked + int(i)).bytes);
            found.push_back(std::move(hit));
        }
    }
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
    for (auto hit = found.begin(); hit != kept; ++hit) {
        Candidate candidate{hit->record,
                            QString::fromUtf8(hit->names[0]),
                            QString::fromUtf8(hit->names[1]),
                            QString::fromUtf8(hit->names[2]),
                            hit->matches,
                            hit->states,
                            {}};
        for (const QByteArray &value : hit->stored)
            candidate.stored.append(QString::fromUtf8(value));
        ranking.candidates.append(std::move(candidate));
    }
    return ranking;
}

} // namespace florasta::identify
