#include "hidroute.h"

#include "devicechannel.h"

namespace {
const quint16 ModuleAddress = 0xBA;
const quint8 VersionRegisters[] = {0xFE, 0xFF, 0x11, 0xF0, 0xF1, 0xF2};
} // namespace

bool HidRoute::probe()
{
    if (!openChannel())
        return false;
    configureI2c(2, 1);
    HRESULT last = E_FAIL;
    for (const quint8 reg : VersionRegisters) {
        quint8 value = 0;
        last = i2cRead(ModuleAddress, 1, &reg, 1, &value);
    }
    return last == S_OK;
}
