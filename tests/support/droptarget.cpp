// A small window for whole-program drag tests. It saves the picture it receives and logs
// what reached it, one line per event, in <output>.log.
//
//   droptarget accept <output.png> <x> <y>   takes dropped images ("drop WxH")
//   droptarget paste  <output.png> <x> <y>   refuses drops; pastes the clipboard's image on
//                                            Ctrl+V ("paste WxH"); logs presses ("press")
//
// The window is 400 x 300 at (x, y), titled "droptarget-<mode>". The picture is written
// beside the output and renamed into place, so a reader never sees half a file.

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

class DropTarget : public QWidget
{
public:
    DropTarget(bool accepting, const QString &output)
        : m_output(output)
    {
        setAcceptDrops(accepting);
        setWindowTitle(accepting ? "droptarget-accept" : "droptarget-paste");
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasImage())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasImage())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        const QImage image = qvariant_cast<QImage>(event->mimeData()->imageData());
        event->acceptProposedAction();
        keep("drop", image);
    }
    void mousePressEvent(QMouseEvent *) override { log("press"); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Paste))
            keep("paste", QGuiApplication::clipboard()->image());
        else
            log("key " + QByteArray::number(event->key(), 16));
    }

private:
    void keep(const QByteArray &what, const QImage &image)
    {
        if (!image.isNull() && image.save(m_output + ".part.png")) {
            QFile::remove(m_output);
            QFile::rename(m_output + ".part.png", m_output);
        }
        log(what + ' ' + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()));
    }
    void log(const QByteArray &line)
    {
        QFile file(m_output + ".log");
        if (file.open(QIODevice::Append))
            file.write(line + '\n');
    }

    QString m_output;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 || (args[1] != "accept" && args[1] != "paste"))
        return 2;
    DropTarget window(args[1] == "accept", args[2]);
    window.setGeometry(args[3].toInt(), args[4].toInt(), 400, 300);
    window.show();
    return app.exec();
}
