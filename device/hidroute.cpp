#include "hidroute.h"

#include "capture/ccamerads.h"
#include "devicechannel.h"
#include "motorcommand.h"

namespace {
const quint16 ModuleAddress = 0xBA;
const quint8 VersionRegisters[] = {0xFE, 0xFF, 0x11, 0xF0, 0xF1, 0xF2};

MotorCommand::Code codeOf(CCameraDS::MotorOperation operation)
{
    switch (operation) {
    case CCameraDS::MotorOperation::ZoomWide:
        return MotorCommand::ZoomWide;
    case CCameraDS::MotorOperation::ZoomTele:
        return MotorCommand::ZoomTele;
    case CCameraDS::MotorOperation::ZoomStop:
        return MotorCommand::ZoomStop;
    case CCameraDS::MotorOperation::AutoFocus:
        break;
    }
    return MotorCommand::AutoFocus;
}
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

void HidRoute::install()
{
    CCameraDS::setHidRouteProbe(&HidRoute::probe);
    CCameraDS::setMotorCommandSender(
        [](CCameraDS::MotorOperation operation) { return MotorCommand::send(codeOf(operation)); });
}

void HidRoute::uninstall()
{
    CCameraDS::setHidRouteProbe(nullptr);
    CCameraDS::setMotorCommandSender(nullptr);
}
