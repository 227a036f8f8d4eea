#include "folderlistings.h"

#include <QFileInfo>

namespace {
// A folder changed this shortly before it was read may change again within the same
// tick of its modification time: its listing is not trusted until it has been quiet.
const qint64 QuietMs = 100;
} // namespace

const FolderListings::Listing &FolderListings::listing(const QDir &folder)
{
    const QString key = QDir::cleanPath(folder.absolutePath());
    const QDateTime modified = QFileInfo(key).lastModified();
    auto it = m_entries.find(key);
    const bool keep = it != m_entries.end() && modified.isValid() && it->modified == modified
                      && it->modified.msecsTo(it->readAt) > QuietMs;
    if (keep)
        return it->listing;
    if (it == m_entries.end())
        it = m_entries.insert(key, Entry());
    it->readAt = QDateTime::currentDateTimeUtc();
    // A fresh folder object: a QDir keeps its first listing for good.
    QDir fresh(key);
    fresh.setFilter(folder.filter());
    fresh.setNameFilters(folder.nameFilters());
    fresh.setSorting(folder.sorting());
    it->listing.entries = fresh.entryInfoList();
    it->listing.version = m_nextVersion++;
    it->modified = modified;
    ++m_reads;
    return it->listing;
}

int FolderListings::positionOf(const QDir &folder, const QString &file)
{
    return positionIn(listing(folder).entries, file);
}

int FolderListings::positionIn(const QFileInfoList &entries, const QString &file)
{
    // By absolute path: QFileInfo's own comparison resolves symbolic links, which would
    // place a link (never listed) at its target's position.
    const QString wanted = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    for (int i = 0; i < entries.size(); ++i)
        if (QDir::cleanPath(entries.at(i).absoluteFilePath()) == wanted)
            return i;
    return -1;
}
