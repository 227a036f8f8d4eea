#pragma once

#include <QWidget>

class CompareRequest;
class PictureModel;
class QFileSystemWatcher;
class QLabel;
class QListView;
class QPushButton;
class QTimer;

// The picture browser: the thumbnails of one folder, newest first, kept up to date as
// snapshots arrive. Double-click shows a picture in the desktop's viewer; Delete moves
// the selection to the trash after asking; "Compare" hands up to 16 pictures to the
// comparison program.
class PagelensWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CompareLimit = 16;

    explicit PagelensWindow(const QString &folder, QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    QString folder() const;
    QStringList selectedPaths() const;
    QString statusText() const;

    QListView *view() const { return list; }
    PictureModel *pictures() const { return model; }

public slots:
    void compare();
    // Asks, then moves the selected pictures to the trash. False when nothing moved.
    bool deleteSelection();
    void chooseFolder();

protected:
    // The confirmation before Delete; tests answer it.
    virtual bool confirmDelete(int count);

private:
    void openPicture(const QModelIndex &index);
    void folderChanged();
    void showStatus(const QString &text);
    void updateCompareButton();

    PictureModel *model;
    QListView *list;
    QLabel *folderLabel;
    QLabel *status;
    QPushButton *compareButton;
    QFileSystemWatcher *watcher;
    QTimer *relist;
    CompareRequest *request;
};
