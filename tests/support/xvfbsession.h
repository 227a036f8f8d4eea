#pragma once

// A private X server for whole-program tests: Xvfb on a free display (it picks the number
// itself and tells us through -displayfd), openbox so windows are really maximised, and
// helpers to run X tools and the suite's programs on that display. Everything started
// here is stopped by the destructor, by process, never by name.

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <memory>
#include <vector>

class XvfbSession
{
public:
    explicit XvfbSession(const QString &screen = QStringLiteral("1920x1080x24"))
    {
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        while (!m_xvfb.canReadLine() && t.elapsed() < 10000)
            m_xvfb.waitForReadyRead(200);
        const QByteArray number = m_xvfb.readLine().trimmed();
        if (number.isEmpty())
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));

        m_wm = start(QStringLiteral("openbox"), {});
        // openbox announces itself on the root window once it manages it.
        while (t.elapsed() < 15000) {
            if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains("window id"))
                break;
            QThread::msleep(100);
        }
    }

    ~XvfbSession()
    {
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
            stop(it->get());
        stop(&m_xvfb);
    }

    bool isValid() const { return !m_display.isEmpty() && m_wm && m_wm->state() == QProcess::Running; }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const { return m_env; }

    // Starts a program on the display; it is stopped with the session.
    QProcess *start(const QString &program, const QStringList &args,
                    const QProcessEnvironment &env = QProcessEnvironment(),
                    const QString &workingDir = QString())
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env.isEmpty() ? m_env : env);
        if (!workingDir.isEmpty())
            p->setWorkingDirectory(workingDir);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(program, args);
        p->waitForStarted(5000);
        m_children.push_back(std::move(p));
        return m_children.back().get();
    }

    // Runs an X tool to its end and returns its standard output.
    QByteArray run(const QString &program, const QStringList &args, int timeoutMs = 10000) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
        }
        return p.readAllStandardOutput();
    }

    QImage screenshot() const
    {
        QImage shot;
        shot.loadFromData(run(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
                          "PNG");
        return shot;
    }

    // The first window whose title matches, waiting up to timeoutMs; empty if none.
    QString waitForWindow(const QString &title, int timeoutMs = 15000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const QByteArray ids = run(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), title});
            if (!ids.trimmed().isEmpty())
                return QString::fromLatin1(ids.split('\n').first().trimmed());
            QThread::msleep(100);
        }
        return QString();
    }

private:
    static void stop(QProcess *p)
    {
        if (p->state() == QProcess::NotRunning)
            return;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

    QProcess m_xvfb;
    QString m_display;
    QProcessEnvironment m_env;
    QProcess *m_wm = nullptr;
    std::vector<std::unique_ptr<QProcess>> m_children;
};
