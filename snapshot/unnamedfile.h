#pragma once

#include <QFile>
#include <QString>

// A file written inside its folder without a name, named only once it is complete and on
// the disk: a program killed while writing leaves nothing the user would see, and a power
// cut leaves no named file without its content. Naming never replaces a file that is there.
//
// Where the filesystem cannot make a file without a name, it is written under a hidden
// name (".tolvane-save-…") and renamed; hidden files of earlier writers that were killed
// are removed when the next one opens in that folder.
class UnnamedFile
{
public:
    enum Form {
        Automatic, // unnamed where the filesystem allows it, else hidden
        Hidden     // always hidden, as on a filesystem without unnamed files
    };
    enum Naming { Named, NameTaken, Failed };

    explicit UnnamedFile(Form form = Automatic);
    // A file that was never named goes away.
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile &) = delete;
    UnnamedFile &operator=(const UnnamedFile &) = delete;

    bool open(const QString &folder);
    // Where the content goes, between open() and nameAs().
    QFile *device() { return &writer; }
    // Puts the content on the disk and gives the file `path` (in the folder it was opened
    // in). NameTaken when something has that name already: the file stays unnamed, ready
    // for another name.
    Naming nameAs(const QString &path);
    QString errorString() const { return error; }

    // The prefix of hidden files, which no other program is expected to use.
    static QString hiddenPrefix();

private:
    bool openUnnamed(const QString &folder, bool *unsupported);
    bool openHidden(const QString &folder);
    bool createLockedHidden(const QString &folder);
    bool syncContent();
    Naming linkUnnamed(const QString &path);
    Naming renameHidden(const QString &path);
    Naming fail(int errorNumber);
    void closeDescriptor();

    Form form;
    int fd = -1;
    QString hiddenPath; // empty for an unnamed file, and once the file has its name
    QString folderPath;
    QFile writer;
    bool synced = false;
    QString error;
};
