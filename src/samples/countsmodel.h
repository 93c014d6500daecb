#pragma once

#include "measure/pollenshares.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace florasta::samples {

// The kinds of grain counted in one sample, in the order they were added (the order the
// counting keys 1 to 9 follow), each with its count, its share and its frequency class.
class CountsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Key, Kind, Grains, Percent, Class, ColumnCount };
    static constexpr int KeyedKinds = 9;

    using QAbstractTableModel::QAbstractTableModel;

    void setCounts(const QList<measure::GrainCount> &counts, const measure::SpectrumLimits &limits);
    const QList<measure::GrainCount> &counts() const { return m_counts; }
    const measure::Spectrum &spectrum() const { return m_spectrum; }
    // Column titles in Column order, and the four class names from predominant to minor.
    void setTexts(const QStringList &headers, const QStringList &classNames);
    const QStringList &classNames() const { return m_classNames; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const measure::SpectrumRow *rowOf(const measure::GrainCount &count) const;

    QList<measure::GrainCount> m_counts;
    measure::Spectrum m_spectrum;
    QStringList m_headers;
    QStringList m_classNames;
};

// "52.0 %" in the locale's way of writing numbers.
QString percentText(double percent);

} // namespace florasta::samples
