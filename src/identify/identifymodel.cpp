/*
 * Presents a Ranking to a view as a table whose cells are worked out on request in data().
 * setRanking replaces the rows and the ticked columns in one reset, while setTexts only announces
 * that the words have changed. Pictures come from the shelf when a cell is painted; one that
 * arrives later makes pictureArrived announce its cell, and the view asks again.
 */
#include "identifymodel.h"

#include "thumbnailshelf.h"

#include <QBrush>
#include <QColor>

namespace florasta::identify {

namespace {

// These names both request a picture from the shelf and recognise it in pictureArrived, so the two
// uses must agree.
const QString PollenColumn = QStringLiteral("PollenPic");
const QString DrawingColumn = QStringLiteral("Pollendraw");

} // namespace

IdentifyModel::IdentifyModel(QObject *parent)
    : QAbstractTableModel(parent) {}

void IdentifyModel::setThumbnails(ThumbnailShelf *thumbnails) {
    // The shelf is not owned here and must live as long as cells may be asked for.
    m_thumbnails = thumbnails;
    if (thumbnails)
        connect(thumbnails, &ThumbnailShelf::arrived, this, &IdentifyModel::pictureArrived);
}

void IdentifyModel::setTexts(Texts texts) {
    m_texts = std::move(texts);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Without rows the last index would be invalid, so only the headers are announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void IdentifyModel::setRanking(Ranking ranking, QList<int> characteristics, QStringList labels) {
    // Column count, headers and cells depend on all three values, so they change inside one reset;
    // their entries must follow the same tick order.
    beginResetModel();
    m_ranking = std::move(ranking);
    m_characteristics = std::move(characteristics);
    m_labels = std::move(labels);
    endResetModel();
}

int IdentifyModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_ranking.candidates.size());
}

int IdentifyModel::columnCount(const QModelIndex &parent) const {
    // Six fixed columns come first: four ticked characteristics make ten.
    return parent.isValid() ? 0 : FirstTicked + int(m_characteristics.size());
}

QVariant IdentifyModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Candidate &candidate = m_ranking.candidates.at(index.row());
    // Answered before the column is looked at, so any cell of a row yields its record number.
    if (role == RecordRole)
        return candidate.record;
    const bool text = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    switch (index.column()) {
    case Pollen:
        return role == Qt::DecorationRole ? thumbnail(candidate, PollenColumn) : QVariant();
    case Drawing:
        return role == Qt::DecorationRole ? thumbnail(candidate, DrawingColumn) : QVariant();
    case English:
        return text ? candidate.plant : QVariant();
    case Local:
        return text ? candidate.local : QVariant();
    case Botanic:
        return text ? candidate.botanic : QVariant();
    case Matches:
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return text ? m_texts.matchesOf.arg(candidate.matches).arg(m_characteristics.size())
                    : QVariant();
    default:
        // Column 7 is tick 1, the second ticked characteristic.
        return stateData(candidate, index.column() - FirstTicked, role);
    }
}

QVariant IdentifyModel::stateData(const Candidate &candidate, int tick, int role) const {
    // A candidate with fewer states than there are columns shows empty cells.
    if (tick >= candidate.states.size())
        return {};
    const Match state = candidate.states.at(tick);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return state == Match::Yes ? m_texts.yes : state == Match::No ? m_texts.no : m_texts.open;
    case Qt::ToolTipRole:
        // The cell says only whether the value matches; the hint adds the text the record holds.
        return state == Match::Open ? m_texts.open
                                    : m_texts.stored.arg(candidate.stored.value(tick));
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // A tint beside the words, for a quicker glance; the words alone carry the meaning.
        if (state == Match::Open)
            return {};
        return QBrush(state == Match::Yes ? QColor(0xd8, 0xf0, 0xd8) : QColor(0xf6, 0xdc, 0xdc));
    case Qt::ForegroundRole:
        // Black goes with the pale tints, since a dark theme's light text would be hard to read on
        // them; an open cell has no tint and keeps the theme's colour.
        return state == Match::Open ? QVariant() : QVariant(QBrush(Qt::black));
    default:
        return {};
    }
}

QVariant IdentifyModel::thumbnail(const Candidate &candidate, const QString &column) const {
    if (!m_thumbnails)
        return {};
    const auto image = m_thumbnails->image(candidate.record, column);
    // A missing or null image leaves the cell blank.
    return image && !image->isNull() ? QVariant(*image) : QVariant();
}

void IdentifyModel::pictureArrived(qint64 record, const QString &column) {
    const int picture = column == PollenColumn ? Pollen : column == DrawingColumn ? Drawing : -1;
    // Pictures of other columns have no cell here.
    if (picture < 0)
        return;
    // A record may stand in one row only; the list is short enough to look through.
    for (int row = 0; row < rowCount(); ++row) {
        if (m_ranking.candidates.at(row).record == record) {
            // Naming only the decoration role tells the view that the cell's picture alone has
            // changed.
            emit dataChanged(index(row, picture), index(row, picture), {Qt::DecorationRole});
            return;
        }
    }
}

QVariant IdentifyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < FirstTicked)
        return m_texts.headers.value(section);
    // Labels count from the first ticked column; value() gives an empty heading when one is
    // lacking.
    return m_labels.value(section - FirstTicked);
}

} // namespace florasta::identify
