/*
 * Passes each warning to one process-wide replaceable handler, or to a modal box while none is
 * set.
 */
#include "userwarning.h"

#include <QMessageBox>

namespace {

UserWarning::Handler &handler()
{
    // Built on first use, whatever the order of static initialization.
    static UserWarning::Handler current;
    return current;
}

} // namespace

void UserWarning::show(QWidget *parent, const QString &title, const QString &text)
{
    if (handler())
        handler()(parent, title, text);
    else
        QMessageBox::warning(parent, title, text);
}

void UserWarning::setHandler(Handler h)
{
    handler() = std::move(h);
}
