#pragma once

// Fixtures of the comparison tests: dialogs that answer without a modal loop, solid
// pictures that are easy to tell apart, and a window laid out for a 1920 × 1040 desktop.

#include "compare/comparedialogs.h"
#include "compare/twinora.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTest>

struct FakeDialogs : CompareDialogs
{
    struct FileQuestion
    {
        QString caption, dir, filter;
    };
    struct Box
    {
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    QString getOpenFileName(QWidget *, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        fileQuestions.append({caption, dir, filter});
        return fileAnswer;
    }
    QMessageBox::StandardButton warning(QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        boxes.append({title, text, buttons, defaultButton});
        return reply;
    }
    void openFile(const QString &path) override { opened.append(path); }

    QString fileAnswer;
    QList<FileQuestion> fileQuestions;
    QMessageBox::StandardButton reply = QMessageBox::No;
    QList<Box> boxes;
    QStringList opened;
};

inline bool writePicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

inline void setImageDir(const QString &dir)
{
    QSettings settings(QStringLiteral("kelbrin-tech"), QStringLiteral("worksetting"));
    if (dir.isNull())
        settings.remove(QStringLiteral("imagedir"));
    else
        settings.setValue(QStringLiteral("imagedir"), dir);
    settings.sync();
}

// A window on a 1920 × 1040 desktop, listening on a free port, with fake dialogs.
struct Window
{
    Window()
    {
        twinora::setAvailableAreaOverride(QSize(1920, 1040));
        twinora::setListenPort(0);
        w = new twinora;
        w->setDialogs(&dialogs);
    }
    ~Window() { delete w; }
    twinora *operator->() const { return w; }
    // Returns once every picture asked for is shown (they are decoded off the GUI thread).
    void settle() const { QTRY_VERIFY(!w->picturesPending()); }

    FakeDialogs dialogs;
    twinora *w;
};
