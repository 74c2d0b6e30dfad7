#include "model/DeviceDefine.h"

CDeviceDefine::CDeviceDefine()
{
    tally.Reset();
    levels.fill(-1);
    // Machine-control defaults of a new device; numbers[i] is the (i + 1)th number.
    for (int i = 1; i < CMachineControlDefs::kNumbers; ++i) {
        machineControl.numbers[i] = -1;
    }
    machineControl.numbers[20] = 0;
    machineControl.numbers[21] = 0;
    machineControl.numbers[32] = 0;
    machineControl.text1.clear();
    machineControl.number = 0;
    machineControl.text2 = "RELAY";
    machineControl.text3.clear();
}
