#pragma once

#include <QUndoStack>

class HistoryCommand;

// The annotation history of one scene: Qt's undo stack, one step per user action, with
// two rules of its own. The pixels that steps keep (the eraser's layers and erased areas)
// stay within a bound: past it the oldest such step leaves the history together with
// every step before it (undoing those would need what it gave up). And steps that turned
// obsolete (a fluorescent stroke that faded away) are passed over by undo and redo, so
// each press changes what the user sees.
class AnnotationHistory
{
public:
    static const qint64 DefaultPixelLimit = qint64(256) * 1024 * 1024;

    void push(HistoryCommand *step);
    void undo();
    void redo();
    void clear() { m_stack.clear(); }

    bool canUndo() const;
    bool canRedo() const;
    int count() const { return m_stack.count(); }
    qint64 heldPixelBytes() const;

    void setPixelLimit(qint64 bytes) { m_pixelLimit = bytes; }
    qint64 pixelLimit() const { return m_pixelLimit; }

    QUndoStack *stack() { return &m_stack; }

private:
    HistoryCommand *step(int index) const;
    void keepWithinLimit();
    void dropThrough(int index);

    QUndoStack m_stack;
    qint64 m_pixelLimit = DefaultPixelLimit;
};
