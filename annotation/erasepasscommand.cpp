/*
 * Redo and undo overwrite the same rectangle of the layer with one of two saved images, so
 * repeating either changes nothing more.
 */
#include "erasepasscommand.h"

#include "pixmap.h"

#include <QPainter>

ErasePassCommand::ErasePassCommand(Pixmap *layer, const QPoint &at, const QImage &before,
                                   const QImage &after)
    : HistoryCommand(QStringLiteral("Erase"))
    , m_layer(layer)
    , m_at(at)
    , m_before(before)
    , m_after(after)
{
}

void ErasePassCommand::redo()
{
    put(m_after);
}

void ErasePassCommand::undo()
{
    put(m_before);
}

void ErasePassCommand::put(const QImage &pixels)
{
    QPixmap layer = m_layer->pixmap();
    {
        QPainter painter(&layer);
        // Source mode copies alpha too; the default mode would let transparent pixels leave the
        // ink in place.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_at, pixels);
    }
    m_layer->setPixmap(layer);
}

qint64 ErasePassCommand::heldPixelBytes() const
{
    return m_before.sizeInBytes() + m_after.sizeInBytes();
}

void ErasePassCommand::drop()
{
    // Null images count as 0 bytes, which frees this step's share of the limit.
    m_before = QImage();
    m_after = QImage();
    HistoryCommand::drop();
}
