#pragma once

#include <QItemSelection>
#include <QObject>

class QItemSelectionModel;

// Keeps a view's selection to at most `limit` items: what a click or a drag would add
// beyond it is taken back at once, and refused() says so.
class SelectionLimit : public QObject
{
    Q_OBJECT
public:
    SelectionLimit(QItemSelectionModel *selection, int limit, QObject *parent = nullptr);

signals:
    void refused(int limit);

private:
    void selectionChanged(const QItemSelection &added);

    QItemSelectionModel *selection;
    const int limit;
};
