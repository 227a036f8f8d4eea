#pragma once

#include <QDateTime>
#include <QDir>
#include <QFileInfoList>
#include <QHash>
#include <QString>

// The listings of the panes' folders, one per folder and shared by all panes: a folder
// of a thousand pictures is read once, not once per pane or per picture of a picture
// set. A listing is kept while the folder's modification time stays what it was when
// it was read, so a picture added to or removed from the folder is seen at the next
// look. All pane folders share the filter, name filters and sort order of
// PaneFolder::make.
class FolderListings
{
public:
    struct Listing
    {
        QFileInfoList entries;
        quint64 version = 0; // changes whenever the folder is read again
    };

    const Listing &listing(const QDir &folder);

    // Position of the file in the folder's listing, or −1 (also for a symbolic link to a
    // listed file: links are never listed).
    int positionOf(const QDir &folder, const QString &file);
    static int positionIn(const QFileInfoList &entries, const QString &file);

    // How often a folder was read from disk, for tests and benchmarks.
    int reads() const { return m_reads; }

private:
    struct Entry
    {
        Listing listing;
        QDateTime modified;
        QDateTime readAt;
    };

    QHash<QString, Entry> m_entries;
    quint64 m_nextVersion = 1;
    int m_reads = 0;
};
