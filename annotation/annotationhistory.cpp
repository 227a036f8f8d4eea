/*
 * Keeps the undo stack usable when steps can become obsolete or cost too much memory. Undo, redo
 * and the two availability checks skip obsolete steps, and each push ends by trimming old steps
 * until the kept pixels fit the limit. Dropped steps stay in the stack as obsolete entries until
 * it deletes them, so count() can exceed what the user can undo.
 */
#include "annotationhistory.h"

#include "historycommand.h"

HistoryCommand *AnnotationHistory::step(int index) const
{
    // The cast is unchecked: nothing but a HistoryCommand may be put on the stack, even through
    // stack().
    return static_cast<HistoryCommand *>(const_cast<QUndoCommand *>(m_stack.command(index)));
}

void AnnotationHistory::push(HistoryCommand *step)
{
    m_stack.push(step);
    keepWithinLimit();
}

void AnnotationHistory::undo()
{
    while (m_stack.canUndo()) {
        // Read before the call, because the stack may delete the step inside undo().
        const bool live = !step(m_stack.index() - 1)->isObsolete();
        m_stack.undo(); // an obsolete step is only deleted
        if (live)
            return;
    }
}

void AnnotationHistory::redo()
{
    while (m_stack.canRedo()) {
        const bool live = !step(m_stack.index())->isObsolete();
        m_stack.redo();
        if (live)
            return;
    }
}

bool AnnotationHistory::canUndo() const
{
    for (int i = m_stack.index() - 1; i >= 0; --i)
        if (!step(i)->isObsolete())
            return true;
    return false;
}

bool AnnotationHistory::canRedo() const
{
    for (int i = m_stack.index(); i < m_stack.count(); ++i)
        if (!step(i)->isObsolete())
            return true;
    return false;
}

qint64 AnnotationHistory::heldPixelBytes() const
{
    qint64 bytes = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        if (!step(i)->isObsolete())
            bytes += step(i)->heldPixelBytes();
    return bytes;
}

void AnnotationHistory::keepWithinLimit()
{
    // Only done steps are dropped; the newest step is never dropped, so a single step
    // larger than the bound still undoes.
    qint64 bytes = heldPixelBytes();
    // With a 256 MiB limit and three done steps of 100 MiB, dropping index 0 leaves 200 and the
    // loop ends.
    for (int i = 0; bytes > m_pixelLimit && i < m_stack.index() - 1; ++i) {
        HistoryCommand *oldest = step(i);
        if (oldest->isObsolete() || oldest->heldPixelBytes() == 0)
            continue;
        dropThrough(i);
        bytes = heldPixelBytes();
    }
}

void AnnotationHistory::dropThrough(int index)
{
    for (int i = 0; i <= index; ++i)
        if (!step(i)->isObsolete())
            step(i)->drop();
}
