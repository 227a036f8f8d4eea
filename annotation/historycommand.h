#pragma once

#include <QUndoCommand>

// A step of the annotation history. Besides undo and redo, a step can say how many bytes
// of pixels it keeps for the history (the eraser's layers and erased areas are large), and
// can be dropped: it gives up what it keeps and becomes obsolete, so the stack deletes it
// without undoing it. A step with child steps (the eraser's flattening: the items out, the
// layer in) keeps and drops what its children do.
//
// Redo is idempotent: a step pushed after the user's gesture already did it (a stroke
// drawn, an item removed, an area erased) finds its effect in place at the push.
//
// Items out of the scene belong to the one step that took them out: an added item while
// that step is undone, a removed item while that step is done. The scene owns the rest.
class HistoryCommand : public QUndoCommand
{
public:
    explicit HistoryCommand(const QString &text, QUndoCommand *parent = nullptr);

    virtual qint64 heldPixelBytes() const;
    virtual void drop();
};
