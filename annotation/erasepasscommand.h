#pragma once

#include "historycommand.h"

#include <QImage>
#include <QPoint>

class Pixmap;

// One press-to-release pass of the eraser over its layer: the pixels of the area it
// touched, before and after.
class ErasePassCommand : public HistoryCommand
{
public:
    ErasePassCommand(Pixmap *layer, const QPoint &at, const QImage &before, const QImage &after);

    void redo() override;
    void undo() override;
    qint64 heldPixelBytes() const override;
    void drop() override;

private:
    void put(const QImage &pixels);

    Pixmap *m_layer;
    QPoint m_at;
    QImage m_before;
    QImage m_after;
};
