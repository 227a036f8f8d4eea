#pragma once

#include "historycommand.h"

#include <QList>

class PaintWidget;
class QGraphicsItem;

// Items taken out of the scene: one by the remove tool, all of them by Clear, or all of
// them into the eraser's layer. Owned here while done; back in the scene, at their old
// place in the stacking order, when undone.
class RemoveItemsCommand : public HistoryCommand
{
public:
    RemoveItemsCommand(PaintWidget *scene, const QList<QGraphicsItem *> &items, const QString &text,
                       QUndoCommand *parent = nullptr);
    ~RemoveItemsCommand() override;

    void redo() override;
    void undo() override;
    qint64 heldPixelBytes() const override;
    void drop() override;

private:
    PaintWidget *m_scene;
    QList<QGraphicsItem *> m_items;
    bool m_done = false;
};
