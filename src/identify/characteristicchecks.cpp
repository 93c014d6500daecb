/*
 * Fills a two-level tree with tickable values and reads the ticks back as texts grouped by branch.
 * The ticks live in the items' check states alone, so a refill has to carry them over by branch
 * and line position. While setValues and clearTicks change items themselves, m_filling keeps
 * itemTicked quiet; clearTicks then sends one ticksChanged, setValues sends none.
 */
#include "characteristicchecks.h"

#include <QHeaderView>
#include <QSet>

#include <algorithm>

namespace florasta::identify {

CharacteristicChecks::CharacteristicChecks(QWidget *parent)
    : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemChanged, this, &CharacteristicChecks::itemTicked);
}

void CharacteristicChecks::setValues(const QStringList &labels, const QList<QStringList> &values) {
    // Ticks are noted as line numbers, not texts, and before clear() deletes the items that hold
    // them.
    QList<QSet<int>> kept;
    for (int branch = 0; branch < topLevelItemCount(); ++branch) {
        QSet<int> lines;
        const QTreeWidgetItem *parent = topLevelItem(branch);
        for (int line = 0; line < parent->childCount(); ++line)
            if (parent->child(line)->checkState(0) == Qt::Checked)
                lines.insert(line);
        kept.append(lines);
    }
    const QModelIndex current = currentIndex();
    const bool onValue = current.parent().isValid();
    // With no current item, row() is -1, which becomes branch 0.
    const int currentBranch = onValue ? current.parent().row() : std::max(current.row(), 0);
    const int currentLine = onValue ? current.row() : 0;
    m_filling = true;
    clear();
    for (int branch = 0; branch < labels.size(); ++branch) {
        auto *parent = new QTreeWidgetItem(this, {labels.at(branch)});
        // Enabled only: a branch can be neither selected nor ticked, just its values.
        parent->setFlags(Qt::ItemIsEnabled);
        // value() gives an empty list when `values` is shorter than `labels`, leaving that branch
        // without children.
        const QStringList &offered = values.value(branch);
        for (int line = 0; line < offered.size(); ++line) {
            auto *item = new QTreeWidgetItem(parent, {offered.at(line)});
            item->setToolTip(0, offered.at(line)); // a long value is cut short in the tree
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, kept.value(branch).contains(line) ? Qt::Checked : Qt::Unchecked);
        }
    }
    expandAll();
    m_filling = false;
    // The place the user stood, else the first value: Space ticks from the start.
    if (QTreeWidgetItem *branch = topLevelItem(currentBranch); branch && branch->childCount())
        setCurrentItem(branch->child(std::min(currentLine, branch->childCount() - 1)));
}

QList<Ticked> CharacteristicChecks::ticked() const {
    QList<Ticked> all;
    for (int branch = 0; branch < topLevelItemCount(); ++branch) {
        // The branch's row serves as the characteristic's index, so setValues must get its labels
        // in that order.
        Ticked ticked{branch, {}};
        const QTreeWidgetItem *parent = topLevelItem(branch);
        for (int line = 0; line < parent->childCount(); ++line)
            if (parent->child(line)->checkState(0) == Qt::Checked)
                ticked.values.append(parent->child(line)->text(0));
        if (!ticked.values.isEmpty())
            all.append(ticked);
    }
    return all;
}

void CharacteristicChecks::clearTicks() {
    m_filling = true;
    for (int branch = 0; branch < topLevelItemCount(); ++branch) {
        QTreeWidgetItem *parent = topLevelItem(branch);
        for (int line = 0; line < parent->childCount(); ++line)
            parent->child(line)->setCheckState(0, Qt::Unchecked);
    }
    m_filling = false;
    // Sent once for the whole clearing, even when nothing was ticked.
    emit ticksChanged();
}

void CharacteristicChecks::itemTicked(QTreeWidgetItem *item) {
    // Items without a parent are branches, whose changes are no ticks.
    if (!m_filling && item->parent())
        emit ticksChanged();
}

} // namespace florasta::identify
