#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::identify {

// How one record stands to one ticked characteristic.
enum class Match : quint8 {
    Open, // the record holds no value for it
    Yes,
    No,
};

// One characteristic the user ticked values of: its index in data::characteristics() and the
// keys (matchKey) that count as a match, every language's items already in.
struct Tick {
    int characteristic = 0;
    QSet<QString> keys;
};

struct Candidate {
    qint64 record = 0;
    QString plant;
    QString local;
    QString botanic;
    int matches = 0;
    QList<Match> states; // per tick, in the ticks' order
    QStringList stored;  // per tick: the record's value as stored
};

struct Ranking {
    QList<Candidate> candidates; // the best, at most the limit asked for
    qsizetype total = 0;         // every record matching at least one tick
};

// The name whose order breaks a tie of matches.
enum class NameColumn { English, Local, Botanic };
// The name column a plant field names ("Plant", "Latin", ...); English for any other.
NameColumn nameColumnOf(const QString &plantField);

// Ranks the atlas's records by how many ticked characteristics they match, on a link of its own
// (to the atlas file or its server), in one pass over the pollen table. A record with an empty
// value for a characteristic neither matches it nor counts against it; a record matching none is no
// candidate. Ties go by name (in the byte order the atlas's name indexes keep), then by record
// number.
//
// One ranking at a time, on any one thread; interrupt() alone may come from another thread.
class Matcher {
public:
    static constexpr int DefaultLimit = 1000;

    // Raises EngineError when the atlas file cannot be opened.
    static std::unique_ptr<Matcher> openAtlas(const QString &tableFile);
    explicit Matcher(std::unique_ptr<engine::AtlasLink> link);
    ~Matcher();

    // Nothing when interrupt() stopped it. Raises EngineError when the atlas cannot be read.
    std::optional<Ranking> rank(const QList<Tick> &ticks, NameColumn order,
                                int limit = DefaultLimit);
    // Stops a ranking under way; a later one runs in full.
    void interrupt() { ++m_generation; }

private:
    std::unique_ptr<engine::AtlasLink> m_link;
    std::atomic<quint64> m_generation = 0;
};

} // namespace florasta::identify
