/*
 * Sets the I2C mode before every command, since the channel is shared and another caller may have
 * changed it.
 */
#include "motorcommand.h"

#include "cameramodule.h"

#include "devicechannel.h"

bool MotorCommand::send(Code code)
{
    configureI2c(2, 1);
    const quint8 reg = code;
    const quint8 data = 0x00;
    return i2cWrite(CameraModule::Address, 1, &reg, 1, &data) == S_OK;
}
