/*
 * Passes the pixel count and the drop down through child steps recursively, skipping children of
 * other types; a plain step without children holds 0 bytes.
 */
#include "historycommand.h"

HistoryCommand::HistoryCommand(const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
{
}

qint64 HistoryCommand::heldPixelBytes() const
{
    qint64 bytes = 0;
    for (int i = 0; i < childCount(); ++i)
        if (auto *step = dynamic_cast<const HistoryCommand *>(child(i)))
            bytes += step->heldPixelBytes();
    return bytes;
}

void HistoryCommand::drop()
{
    for (int i = 0; i < childCount(); ++i)
        if (auto *step = dynamic_cast<HistoryCommand *>(const_cast<QUndoCommand *>(child(i))))
            step->drop();
    // Marked here for parents and children alike, so overrides must call this version.
    setObsolete(true);
}
