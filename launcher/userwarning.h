#pragma once

#include <QString>

#include <functional>

class QWidget;

// The one way the launcher speaks to the user: a warning box. Tests replace the box so
// that no modal dialog waits for a click.
class UserWarning
{
public:
    using Handler = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

    static void show(QWidget *parent, const QString &title, const QString &text);
    // An empty handler restores the warning box.
    static void setHandler(Handler handler);
};
