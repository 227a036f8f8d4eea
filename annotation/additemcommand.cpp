#include "additemcommand.h"

#include "fluospathline.h"
#include "paintwidget.h"
#include "pixmap.h"

AddItemCommand::AddItemCommand(PaintWidget *scene, QGraphicsItem *item, QUndoCommand *parent)
    : HistoryCommand(QStringLiteral("Draw"), parent)
    , m_scene(scene)
    , m_item(item)
{
    if (auto *fading = dynamic_cast<FluosPathLine *>(item)) {
        m_fadeWatch.reset(new QObject);
        QObject::connect(fading, &FluosPathLine::fadedOut, m_fadeWatch.get(),
                         [this] { setObsolete(true); });
    }
}

AddItemCommand::~AddItemCommand()
{
    m_fadeWatch.reset(); // no fade signal may reach a step being destroyed
    if (m_item && !m_done && !m_item->scene())
        delete m_item;
}

void AddItemCommand::redo()
{
    m_scene->addAnnotation(m_item);
    m_done = true;
}

void AddItemCommand::undo()
{
    m_scene->takeAnnotation(m_item);
    m_done = false;
}

void AddItemCommand::drop()
{
    // Dropped while done: the item is the scene's, or a later step's, which may destroy
    // it along with this one.
    m_fadeWatch.reset();
    m_item = nullptr;
    HistoryCommand::drop();
}

qint64 AddItemCommand::heldPixelBytes() const
{
    auto *layer = dynamic_cast<Pixmap *>(m_item);
    return !m_done && layer ? layer->pixelBytes() : 0;
}
