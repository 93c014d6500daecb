#pragma once

#include "matcher.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace florasta::identify {

class ThumbnailShelf;

// The candidates as a table: the pollen and drawing thumbnails, the three names, the matches
// ("3 of 4"), then one column per ticked characteristic saying in words how the record stands
// to it. Each row holds its record number under RecordRole.
class IdentifyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Pollen, Drawing, English, Local, Botanic, Matches, FirstTicked };
    static constexpr int RecordRole = Qt::UserRole;

    // The words the table shows, in the language in force.
    struct Texts {
        QStringList headers; // Pollen .. Matches
        QString matchesOf;   // "%1 of %2"
        QString yes;
        QString no;
        QString open;   // for a record without a value
        QString stored; // "Recorded: %1", a state cell's hint
    };

    explicit IdentifyModel(QObject *parent = nullptr);

    // `thumbnails` null: a table without pictures.
    void setThumbnails(ThumbnailShelf *thumbnails);
    void setTexts(Texts texts);
    // The ranking of ticks on `characteristics` (indexes into data::characteristics()), each
    // column headed by the matching entry of `labels`.
    void setRanking(Ranking ranking, QList<int> characteristics, QStringList labels);
    const Ranking &ranking() const { return m_ranking; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant thumbnail(const Candidate &candidate, const QString &column) const;
    QVariant stateData(const Candidate &candidate, int tick, int role) const;
    void pictureArrived(qint64 record, const QString &column);

    Ranking m_ranking;
    QList<int> m_characteristics;
    QStringList m_labels;
    Texts m_texts;
    ThumbnailShelf *m_thumbnails = nullptr;
};

} // namespace florasta::identify
