#include "warningbox.h"

#include <QMessageBox>

void warningBox(QWidget *parent, const QString &title, const QString &text)
{
    // A box over a window not shown yet lands in the screen's corner: centre it instead.
    QMessageBox::warning(parent && parent->isVisible() ? parent : nullptr, title, text,
                         QMessageBox::Yes);
}
