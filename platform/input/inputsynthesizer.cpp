/*
 * Chooses XTest when Qt runs on xcb and XTestInput::open() succeeds, and otherwise returns the
 * object that sends nothing, so the result is never null.
 */
#include "inputsynthesizer.h"

#include "xtestinput.h"

#include <QCursor>
#include <QGuiApplication>

InputSynthesizer::~InputSynthesizer() = default;

QPoint InputSynthesizer::cursorPos() const
{
    return QCursor::pos();
}

std::unique_ptr<InputSynthesizer> InputSynthesizer::create()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        std::unique_ptr<XTestInput> xtest = XTestInput::open();
        if (xtest)
            return xtest;
    }
    return std::make_unique<NullInputSynthesizer>();
}
