#pragma once

// A settings store of the test's own. TOLVANE_TEST_MAIN_WITH_SETTINGS points
// XDG_CONFIG_HOME at a fresh temporary folder before the application or any QSettings
// exists, so a test never sees the user's settings or what an earlier run left behind.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace SettingsScope {

// The file QSettings(organisation, application) reads on this platform.
inline QString confFile(const QString &organisation, const QString &application)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + '/' + organisation + '/' + application
        + QStringLiteral(".conf");
}

// Writes a settings file by hand, byte for byte, as a damaged or foreign store would
// look on disk.
inline bool writeConf(const QString &organisation, const QString &application,
                      const QByteArray &bytes)
{
    const QString path = confFile(organisation, application);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace SettingsScope

#define TOLVANE_TEST_MAIN_WITH_SETTINGS(TestObject)                                      \
    int main(int argc, char *argv[])                                                     \
    {                                                                                    \
        QTemporaryDir configHome;                                                        \
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());                     \
        QApplication app(argc, argv);                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                         \
        TestObject tc;                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                       \
        return QTest::qExec(&tc, argc, argv);                                            \
    }
