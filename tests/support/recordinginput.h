#pragma once

// Synthesised input that is recorded instead of sent, with operations that can be made to
// fail, for the paste fallback and the drag-out view.

#include "platform/input/inputsynthesizer.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

class RecordingInput : public InputSynthesizer
{
public:
    RecordingInput() { clock.start(); }

    QPoint cursorPos() const override { return cursor; }
    bool pressLeftButton() override
    {
        pressedAt = clock.elapsed();
        return record("press");
    }
    bool releaseLeftButton() override
    {
        releasedAt = clock.elapsed();
        return record("release");
    }
    bool pressKey(Key key) override { return record("down " + name(key)); }
    bool releaseKey(Key key) override { return record("up " + name(key)); }
    void flush() override { events << "flush"; }

    // Keys and the button down and not released again, from what was sent successfully.
    QStringList heldDown() const
    {
        QStringList held;
        for (const QString &e : sent) {
            if (e == "press" || e.startsWith("down "))
                held << (e == "press" ? QString("button") : e.mid(5));
            else if (e == "release" || e.startsWith("up "))
                held.removeOne(e == "release" ? QString("button") : e.mid(3));
        }
        return held;
    }

    QStringList events;     // every call, in order, failed ones included
    QStringList sent;       // only the calls that succeeded
    QSet<QString> failing;  // events (e.g. "down V") that report failure
    QPoint cursor{0, 0};
    qint64 pressedAt = -1;
    qint64 releasedAt = -1;

private:
    static QString name(Key key) { return key == Key::Control ? "Control" : "V"; }
    bool record(const QString &event)
    {
        events << event;
        if (failing.contains(event))
            return false;
        sent << event;
        return true;
    }

    QElapsedTimer clock;
};
