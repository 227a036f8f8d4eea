#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the viewer's windows tell the user of a failure: a warning box with a Yes button.
// Tests put their own function in its place, so that no modal box waits for a click.
using ViewerWarning = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

void warningBox(QWidget *parent, const QString &title, const QString &text);
