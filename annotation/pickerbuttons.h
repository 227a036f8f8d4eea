#pragma once

#include <QAbstractButton>
#include <QString>

// Helpers the pickers share for their columns of radio buttons.
namespace PickerButtons {

// "radioButton", "radioButton_2", "radioButton_3" …, the names the pickers' buttons
// have always carried.
inline QString objectName(int index)
{
    return index == 0 ? QStringLiteral("radioButton")
                      : QStringLiteral("radioButton_%1").arg(index + 1);
}

// Unchecks every button, then checks the one at index (none when index is -1). Auto-
// exclusive buttons refuse to be unchecked, so exclusivity is lifted meanwhile.
template <int N, typename Button>
void checkOnly(Button *const (&buttons)[N], int index)
{
    for (Button *b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    if (index >= 0 && index < N)
        buttons[index]->setChecked(true);
}

} // namespace PickerButtons
