#pragma once

#include "historycommand.h"

#include <memory>

class PaintWidget;
class QGraphicsItem;

// A finished stroke or figure, or the eraser's new layer: in the scene when done, out of
// it (and owned here) when undone. A fluorescent stroke that has faded away leaves the
// history: its step turns obsolete.
class AddItemCommand : public HistoryCommand
{
public:
    AddItemCommand(PaintWidget *scene, QGraphicsItem *item, QUndoCommand *parent = nullptr);
    ~AddItemCommand() override;

    void redo() override;
    void undo() override;
    qint64 heldPixelBytes() const override;
    void drop() override;

private:
    PaintWidget *m_scene;
    QGraphicsItem *m_item;
    bool m_done = true;
    std::unique_ptr<QObject> m_fadeWatch; // ends the fade connection with this step
};
