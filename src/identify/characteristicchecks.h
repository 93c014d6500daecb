#pragma once

#include <QList>
#include <QStringList>
#include <QTreeWidget>

namespace florasta::identify {

// What the user ticked of one characteristic.
struct Ticked {
    int characteristic = 0; // index into data::characteristics()
    QStringList values;     // as the list in force words them
};

// The eight characteristics as branches of one tree, each value below its characteristic with a
// check box: a keyboard user walks every value with the arrow keys and ticks with Space.
class CharacteristicChecks : public QTreeWidget {
    Q_OBJECT
public:
    explicit CharacteristicChecks(QWidget *parent = nullptr);

    // One branch per entry of `labels`, holding the matching list of `values`. A value ticked
    // before stays ticked when its branch still offers one on the same line (the lists of every
    // language are parallel, so a change of language keeps what the user ticked).
    void setValues(const QStringList &labels, const QList<QStringList> &values);
    // The characteristics with at least one value ticked, in branch order.
    QList<Ticked> ticked() const;
    void clearTicks();

signals:
    void ticksChanged();

private:
    void itemTicked(QTreeWidgetItem *item);
    bool m_filling = false;
};

} // namespace florasta::identify
