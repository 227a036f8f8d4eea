#pragma once

// Qt's readers warn about every damaged input, thousands of times in a fuzz run: while
// one of these lives, warnings are counted instead of logged (the test logger would stop
// at its limit and drop the run's own report after them). One at a time.

#include <QtGlobal>

#include <atomic>

class QuietWarnings
{
public:
    QuietWarnings()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(handler);
    }
    ~QuietWarnings() { qInstallMessageHandler(s_previous); }
    QuietWarnings(const QuietWarnings &) = delete;
    QuietWarnings &operator=(const QuietWarnings &) = delete;

    static int count() { return s_count; }

private:
    // Called on the loader's threads too.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg || type == QtDebugMsg)
            ++s_count;
        else if (s_previous)
            s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::atomic<int> s_count{0};
};
