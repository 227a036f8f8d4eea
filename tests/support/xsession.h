#pragma once

// An X server of the test's own (Xvfb, display number chosen by the server itself) with
// openbox on it, for whole-program tests. Programs started with env() reach it.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

class XSession
{
public:
    ~XSession() { stop(); }

    // Starts Xvfb and openbox; false (with why()) when either does not come up.
    bool start(const QString &screen = QStringLiteral("1280x1024x24"))
    {
        xvfb.setStandardErrorFile(QProcess::nullDevice());
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(5000))
            return fail(QStringLiteral("Xvfb did not start: ") + xvfb.errorString());
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && clock.elapsed() < 10000) {
            if (!xvfb.waitForReadyRead(500) && xvfb.state() != QProcess::Running)
                return fail(QStringLiteral("Xvfb ended"));
            number += xvfb.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return fail(QStringLiteral("Xvfb named no display"));
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        openbox.setProcessEnvironment(env());
        openbox.setStandardOutputFile(QProcess::nullDevice());
        openbox.setStandardErrorFile(QProcess::nullDevice());
        openbox.start(QStringLiteral("openbox"), QStringList());
        if (!openbox.waitForStarted(5000))
            return fail(QStringLiteral("openbox did not start: ") + openbox.errorString());
        // openbox is ready once it announces itself on the root window.
        for (clock.restart(); clock.elapsed() < 10000; QThread::msleep(50)) {
            if (run(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                              QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains("window id"))
                return true;
        }
        return fail(QStringLiteral("openbox did not come up"));
    }

    void stop()
    {
        end(openbox, 3000);
        end(xvfb, 3000);
    }

    // Asks a program to quit as a user's session would (SIGTERM), so that it still ends
    // what it started, and kills it only when it has not gone after graceMs.
    static void end(QProcess &program, int graceMs = 5000)
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.terminate();
        if (!program.waitForFinished(graceMs)) {
            program.kill();
            program.waitForFinished(3000);
        }
    }

    // The first shown window that xdotool's search finds (e.g. {"--name", "^twinora$"}),
    // waiting up to timeoutMs; empty if none.
    QString waitForWindow(const QStringList &how, int timeoutMs = 15000) const
    {
        QElapsedTimer clock;
        for (clock.start(); clock.elapsed() < timeoutMs; QThread::msleep(100)) {
            const QByteArray ids =
                run(QStringLiteral("xdotool"), QStringList{"search", "--onlyvisible"} + how);
            if (!ids.trimmed().isEmpty())
                return QString::fromLatin1(ids.split('\n').first().trimmed());
        }
        return QString();
    }

    // A left click at `at` as a user makes it: the pointer there first, a pause either
    // side so that the program sees a move and then the click.
    void click(QPoint at) const
    {
        run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(150);
        run(QStringLiteral("xdotool"), {"click", "1"});
        QThread::msleep(150);
    }

    // The whole screen as it is now.
    QImage screenshot() const
    {
        QImage shot;
        shot.loadFromData(run(QStringLiteral("import"), {"-window", "root", "png:-"}), "PNG");
        return shot;
    }

    // Colours on the screen and in saved pictures went through scaling and compression:
    // equal within a tolerance per channel.
    static bool near(const QColor &a, const QColor &b, int tolerance)
    {
        return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
               && qAbs(a.blue() - b.blue()) < tolerance;
    }

    // `colour` (within the tolerance) somewhere within `radius` pixels of `at`: a thin
    // line drawn on screen, found near where it was drawn.
    static bool colourAround(const QImage &shot, QPoint at, const QColor &colour, int radius = 4, int tolerance = 60)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (near(shot.pixelColor(at + QPoint(dx, dy)), colour, tolerance))
                    return true;
        return false;
    }

    // The test's environment with DISPLAY set to this server and no forced platform.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display);
        e.remove(QStringLiteral("QT_QPA_PLATFORM"));
        e.remove(QStringLiteral("WAYLAND_DISPLAY"));
        e.remove(QStringLiteral("XDG_SESSION_TYPE"));
        return e;
    }

    // Runs a command-line tool (xdotool, xprop, import …) on this display; its output.
    QByteArray run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const
    {
        QProcess p;
        p.setProcessEnvironment(env());
        p.start(program, arguments);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
        }
        return p.readAllStandardOutput();
    }

    QString displayName() const { return display; }
    QString why() const { return error; }

private:
    bool fail(const QString &why)
    {
        error = why;
        stop();
        return false;
    }

    QProcess xvfb;
    QProcess openbox;
    QString display;
    QString error;
};
