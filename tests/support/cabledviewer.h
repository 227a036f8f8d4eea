#pragma once

// The camera viewer as a user starts it, from the run folder on a test's own X server,
// with the simulated document camera on a cable that the test works through its control
// file (CableFile), and settings of its own. For the whole-program tests and benchmarks.

#include "cablefile.h"
#include "xsession.h"

#include <QRect>
#include <QSettings>

namespace CabledViewer {

// The simulated document camera's largest size, which the viewer opens.
const QSize Page(2592, 1944);

// Starts ./WTolvane; false when it does not start. `config` holds its settings, and its
// snapshot folder.
inline bool start(QProcess &viewer, const XSession &x, const QString &control, const QString &config)
{
    QSettings(config + QStringLiteral("/kelbrin-tech/worksetting.conf"), QSettings::IniFormat)
        .setValue(QStringLiteral("imagedir"), config + QStringLiteral("/pictures"));
    QProcessEnvironment env = x.env();
    env.insert(QStringLiteral("TOLVANE_SIMULATED_DEVICES"), QStringLiteral("doccam"));
    env.insert(QStringLiteral("TOLVANE_SIMULATED_UNPLUGGED"), control);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    viewer.setProcessEnvironment(env);
    viewer.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
    viewer.start(QStringLiteral("./WTolvane"), QStringList());
    return viewer.waitForStarted(5000);
}

// Where the page shows, fitted into a whole screen (openbox, no panel) and centred.
inline QRect fittedPage(const QSize &screen)
{
    const double scale = qMin(double(screen.width()) / Page.width(), double(screen.height()) / Page.height());
    const QSize shown(qRound(Page.width() * scale), qRound(Page.height() * scale));
    return QRect(QPoint((screen.width() - shown.width()) / 2, (screen.height() - shown.height()) / 2), shown);
}

} // namespace CabledViewer
