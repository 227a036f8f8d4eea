/*
 * Recognises the two kinds of message text and cuts a picture set into a fixed number of path
 * fields. The fields that name regular files are then counted, and that count picks the split
 * mode.
 */
#include "picturesetmessage.h"

#include "shared/messages.h"

#include <QFileInfo>

bool PictureSetMessage::isActivate(const QString &text)
{
    return text == QLatin1String(Messages::activate());
}

bool PictureSetMessage::isPictureSet(const QString &text)
{
    return text.contains(QLatin1String(Messages::pictureSetPrefix()));
}

QStringList PictureSetMessage::fields(const QString &text)
{
    QStringList result;
    for (int i = 1; i <= FieldCount; ++i) {
        const QString marker = Messages::pictureMarker(i);
        const int p = text.indexOf(marker);
        const int q = text.indexOf(Messages::pictureMarker(i + 1));
        // QString::mid settles the odd cases (a missing marker gives −1): a negative
        // length takes the rest of the text, a negative start is clipped to 0.
        QString field = text.mid(p, q - p);
        // From "pic1:/a.png pic2:" the cut is "pic1:/a.png "; dropping five characters in front
        // and one behind leaves "/a.png".
        field.remove(0, marker.size());
        field.chop(1);
        result.append(field);
    }
    return result;
}

bool PictureSetMessage::canBePath(const QString &field)
{
    return !field.contains(QChar(0));
}

bool PictureSetMessage::namesRegularFile(const QString &path)
{
    if (path.isEmpty() || !canBePath(path))
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.exists();
}

// Fields are not compared with each other, so a path sent twice counts twice.
int PictureSetMessage::countFiles(const QStringList &fields)
{
    int n = 0;
    for (const QString &field : fields)
        n += namesRegularFile(field) ? 1 : 0;
    return n;
}

// Picks the smallest grid with enough panes: 5 pictures take mode 5 (six panes), 7 take mode 6
// (nine).
int PictureSetMessage::splitModeFor(int n)
{
    if (n <= 0)
        return 0;
    if (n <= 4)
        return n;
    if (n <= 6)
        return 5;
    if (n <= 9)
        return 6;
    return 7;
}
