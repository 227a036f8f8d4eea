/*
 * Connects CCameraDS to the device channel through three callbacks, so neither has to know the
 * other. The probe leaves the channel open, and motor commands sent later rely on that.
 */
#include "hidroute.h"

#include "cameramodule.h"

#include "capture/ccamerads.h"
#include "devicechannel.h"
#include "motorcommand.h"

namespace {

// Translates between two separate enumerations; autofocus leaves the switch and is returned at the
// end.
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
    // Must follow a successful open, as it does nothing on a closed channel. Mode 2 sets bit 0x04
    // of register 6, and 1 turns on the fast option.
    configureI2c(2, 1);
    HRESULT last = E_FAIL;
    for (const quint8 reg : CameraModule::VersionRegisters) {
        quint8 value = 0;
        // Overwritten on each pass, so an earlier failure does not fail the probe.
        last = i2cRead(CameraModule::Address, 1, &reg, 1, &value);
    }
    return last == S_OK;
}

void HidRoute::install()
{
    CCameraDS::setHidRouteProbe(&HidRoute::probe);
    CCameraDS::setMotorCommandSender(
        [](CCameraDS::MotorOperation operation) { return MotorCommand::send(codeOf(operation)); });
    // Looks up the channel on each call, so installing does not create it.
    CCameraDS::setSideChannelPairing(
        [](const QString &usbDevice) { DeviceChannel::instance().pairWith(usbDevice); });
}

void HidRoute::uninstall()
{
    CCameraDS::setHidRouteProbe(nullptr);
    CCameraDS::setMotorCommandSender(nullptr);
    CCameraDS::setSideChannelPairing(nullptr);
}
