#include "thumbnailcache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const UriKey = "Thumb::URI";
const char *const MTimeKey = "Thumb::MTime";
const char *const SizeKey = "Thumb::Size"; // optional; a file rewritten within a second differs in it

// Qt's PNG quality 50 is zlib's level 5: for a 256 × 192 page 7 ms instead of the
// default's 12, and 6 % larger.
const int PngQuality = 50;

// The flavours of the cache, smallest first.
const struct
{
    int side;
    const char *name;
} Flavours[] = {{128, "normal"}, {256, "large"}};

// A folder the cache needs, made private as the cache's folders must be; an existing
// one is left as it is.
bool makePrivateFolder(const QString &path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ThumbnailCache::ThumbnailCache(QSize box, const QString &root) : root(root)
{
    for (const auto &flavour : Flavours) {
        if (box.width() <= flavour.side && box.height() <= flavour.side) {
            side = flavour.side;
            folder = root + QLatin1Char('/') + QLatin1String(flavour.name);
            break;
        }
    }
}

QString ThumbnailCache::defaultRoot()
{
    // GenericCacheLocation follows $XDG_CACHE_HOME, else ~/.cache.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/thumbnails");
}

QByteArray ThumbnailCache::uri(const QString &path)
{
    // RFC 2396, which the cache's names follow: a path keeps its unreserved characters,
    // ":@&=+$," and ";" and "/"; every other byte of its UTF-8 is escaped ("[" and "]"
    // too, which QUrl would keep).
    static const QByteArray Kept("-_.!~*'()" ":@&=+$," ";/");
    return QByteArray("file://")
           + QFileInfo(path).absoluteFilePath().toUtf8().toPercentEncoding(Kept);
}

QString ThumbnailCache::fileFor(const QString &path) const
{
    return folder + QLatin1Char('/')
           + QString::fromLatin1(QCryptographicHash::hash(uri(path), QCryptographicHash::Md5).toHex())
           + QStringLiteral(".png");
}

bool ThumbnailCache::holds(const QString &path) const
{
    return QFileInfo(path).absoluteFilePath().startsWith(root + QLatin1Char('/'));
}

QImage ThumbnailCache::find(const QString &path, qint64 mtime) const
{
    if (!isValid())
        return QImage();
    QImageReader reader(fileFor(path), "png");
    // Anything larger than the flavour's size is not a thumbnail of it.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > side || size.height() > side)
        return QImage();
    const QImage thumbnail = reader.read();
    bool numeric = false;
    const qint64 stored = thumbnail.text(MTimeKey).toLongLong(&numeric);
    if (thumbnail.isNull() || !numeric || stored != mtime
        || thumbnail.text(UriKey).toLatin1() != uri(path))
        return QImage();
    const QString bytes = thumbnail.text(SizeKey);
    if (!bytes.isEmpty() && bytes != QString::number(QFileInfo(path).size()))
        return QImage();
    return thumbnail;
}

bool ThumbnailCache::makeFolders() const
{
    return QDir().mkpath(QFileInfo(root).path()) && makePrivateFolder(root) && makePrivateFolder(folder);
}

bool ThumbnailCache::store(const Entry &entry) const
{
    const QImage &thumbnail = entry.thumbnail;
    if (!isValid() || thumbnail.isNull() || !makeFolders())
        return false;
    QImage image = thumbnail.width() > side || thumbnail.height() > side
                       ? thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       : thumbnail;
    image.setText(UriKey, QString::fromLatin1(uri(entry.path)));
    image.setText(MTimeKey, QString::number(entry.mtime));
    image.setText(SizeKey, QString::number(QFileInfo(entry.path).size()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(PngQuality);
    if (!writer.write(image))
        return false;

    // mkstemp makes the file with mode 0600; renamed whole into place, so that a reader
    // never sees half a thumbnail.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.pagelens-XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, png);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed
        || ::rename(temporary.constData(), QFile::encodeName(fileFor(entry.path)).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
