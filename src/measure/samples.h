#pragma once

#include <QList>
#include <QString>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::measure {

// A honey sample whose pollen is counted.
struct Sample {
    qint64 id = -1;
    QString name;
    QString taken; // the date as the user gave it
    QString apiary;
    QString place;
    QString notes;
    QString objective;
    bool operator==(const Sample &) const = default;
};

// A kind of grain counted: a plant of the atlas (its record number, label empty) or a type not in
// the atlas (record 0, a label such as "A"). `name` is what the report calls it.
struct GrainKind {
    qint64 record = 0;
    QString label;
    QString name;
};

struct GrainCount {
    GrainKind kind;
    qint64 grains = 0;
};

// The samples and their counts kept in the atlas, its folder's file or its server, on a link the
// caller holds open; makes the tables in a file on first use. Every call raises EngineError when
// the atlas cannot be read or written.
class SampleStore {
public:
    explicit SampleStore(engine::AtlasLink &db);

    qint64 add(const Sample &sample);
    void update(const Sample &sample);
    // Removes the sample and its counts.
    void remove(qint64 id);
    QList<Sample> samples();

    // Adds `delta` grains of a kind to a sample (1 for a key press, -1 to take one back, 0 to
    // list the kind before its first grain), never going below none, and returns the new count.
    // A kind new to the sample goes after the others. Each call is its own transaction, so a
    // counted grain is stored before the call returns and a killed program loses none.
    // Raises EngineError for a sample that does not exist.
    qint64 addGrains(qint64 sample, const GrainKind &kind, int delta);
    // The kinds listed for the sample with their counts, in the order they were added.
    QList<GrainCount> counts(qint64 sample);
    // Gives the type not in the atlas labelled `label` (its key stays) the name `name`, for the
    // table and the report. Raises EngineError when the sample lists no such type.
    void renameUnknown(qint64 sample, const QString &label, const QString &name);

private:
    engine::AtlasLink &m_db;
};

} // namespace florasta::measure
