/*
 * Moves a fixed list of items out of the scene on redo and back on undo, with m_done recording
 * which side owns them. Only while it is true may this command delete the items or count their
 * pixels; otherwise they belong to the scene.
 */
#include "removeitemscommand.h"

#include "paintwidget.h"
#include "pixmap.h"

RemoveItemsCommand::RemoveItemsCommand(PaintWidget *scene, const QList<QGraphicsItem *> &items,
                                       const QString &text, QUndoCommand *parent)
    : HistoryCommand(text, parent)
    , m_scene(scene)
    , m_items(items)
{
}

RemoveItemsCommand::~RemoveItemsCommand()
{
    if (m_done)
        qDeleteAll(m_items);
}

void RemoveItemsCommand::redo()
{
    for (QGraphicsItem *item : qAsConst(m_items))
        m_scene->takeAnnotation(item);
    m_done = true;
}

void RemoveItemsCommand::undo()
{
    for (QGraphicsItem *item : qAsConst(m_items))
        m_scene->addAnnotation(item);
    m_done = false;
}

qint64 RemoveItemsCommand::heldPixelBytes() const
{
    qint64 bytes = 0;
    if (m_done)
        for (QGraphicsItem *item : m_items)
            if (auto *layer = dynamic_cast<Pixmap *>(item))
                bytes += layer->pixelBytes();
    return bytes;
}

void RemoveItemsCommand::drop()
{
    if (m_done) {
        qDeleteAll(m_items);
        // Emptied because m_done stays true: the destructor would otherwise delete the same items
        // again.
        m_items.clear();
    }
    HistoryCommand::drop();
}
