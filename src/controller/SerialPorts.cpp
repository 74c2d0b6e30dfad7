/*
 * Gives bounds-checked access to the ports and translates protocol codes to display texts and
 * back, matching both exactly.
 */
#include "controller/SerialPorts.h"

void CSerialPorts::SetDefaults()
{
    for (SerialPort& port : ports_)
        port = SerialPort{"WBP1n", "19200", 8, "None", 1};
}

SerialPort* CSerialPorts::GetPort(int port)
{
    // Ports count from 1 and the array from 0: port 6 is ports_[5], while 0 and 7 give nullptr.
    return port >= 1 && port <= kPorts ? &ports_[port - 1] : nullptr;
}

const SerialPort* CSerialPorts::GetPort(int port) const
{
    return port >= 1 && port <= kPorts ? &ports_[port - 1] : nullptr;
}

std::string CSerialPorts::ProtocolDisplayText(const std::string& code)
{
    if (code == "WBP1i")
        return "WBP1 Index";
    if (code == "WBP1n")
        return "WBP1 Numeric";
    return "Disabled";
}

std::string CSerialPorts::ProtocolCode(const std::string& displayText)
{
    if (displayText == "WBP1 Numeric")
        return "WBP1n";
    if (displayText == "WBP1 Index")
        return "WBP1i";
    // A code unknown to ProtocolDisplayText therefore comes back as "OFF".
    return "OFF";
}
