#include "viewersnapshots.h"

#include "shared/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QSettings>

QPixmap ViewerSnapshots::ofView(QGraphicsView *view)
{
    QPixmap picture(view->width(), view->height());
    picture.fill(Qt::black);
    QPainter painter(&picture);
    view->render(&painter, QRectF(), QRect(), Qt::KeepAspectRatio);
    return picture;
}

QPixmap ViewerSnapshots::ofScene(QGraphicsScene *scene, const QRectF &pictureBounds)
{
    QPixmap picture(int(pictureBounds.width()), int(pictureBounds.height()));
    if (picture.isNull())
        return picture; // no picture yet: nothing to store
    picture.fill(Qt::black);
    QPainter painter(&picture);
    scene->render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
    return picture;
}

QString ViewerSnapshots::folder()
{
    const QSettings settings(QString::fromLatin1(SettingsStore::Organisation),
                             QString::fromLatin1(SettingsStore::ViewerApplication));
    const QString chosen = settings.value(QString::fromLatin1(SettingsStore::ImageDirKey)).toString();
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        return chosen;
    return QDir::currentPath() + QStringLiteral("/picture");
}
