/*
 * Watches a selection model and, when a change goes beyond the limit, deselects the surplus among
 * the items just added.
 */
#include "selectionlimit.h"

#include <QItemSelectionModel>

SelectionLimit::SelectionLimit(QItemSelectionModel *selection, int limit, QObject *parent)
    : QObject(parent), selection(selection), limit(limit)
{
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &added, const QItemSelection &) { selectionChanged(added); });
}

void SelectionLimit::selectionChanged(const QItemSelection &added)
{
    int excess = selection->selectedIndexes().size() - limit;
    if (excess <= 0)
        return;
    // Take back the newest additions, last first, keeping what was chosen before.
    QModelIndexList newest = added.indexes();
    std::sort(newest.begin(), newest.end());
    QItemSelection undo;
    // With a limit of 16, 14 chosen and rows 20 to 24 added, the excess is 3, so rows 24, 23 and
    // 22 are taken back.
    for (int i = newest.size() - 1; i >= 0 && excess > 0; --i, --excess)
        undo.select(newest.at(i), newest.at(i));
    // This triggers selectionChanged() again, which returns early once the count is back at the
    // limit.
    selection->select(undo, QItemSelectionModel::Deselect);
    emit refused(limit);
}
