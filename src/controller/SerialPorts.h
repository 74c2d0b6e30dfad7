#pragma once

#include <array>
#include <cstdint>
#include <string>

// One serial port of the controller.
struct SerialPort {
    std::string protocol;  // "WBP1n", "WBP1i" or "OFF"
    std::string baudRate;  // e.g. "19200"; empty ends the configured ports
    int32_t dataBits = 0;
    std::string parity;    // "Even", "None" or "Odd"
    int32_t stopBits = 0;
};

// The controller's six serial ports, 1 to 6, with the protocol codes and the texts the
// ports dialog shows for them.
class CSerialPorts {
public:
    static constexpr int kPorts = 6;

    // Every text empty; the owner sets the defaults.
    CSerialPorts() = default;
    virtual ~CSerialPorts() = default;

    // Every port "WBP1n", "19200", 8 data bits, "None", 1 stop bit.
    void SetDefaults();
    // Port 1 to 6, or nullptr.
    SerialPort* GetPort(int port);
    const SerialPort* GetPort(int port) const;

    // "WBP1i" shows as "WBP1 Index", "WBP1n" as "WBP1 Numeric", every other code as "Disabled".
    static std::string ProtocolDisplayText(const std::string& code);
    // "WBP1 Numeric" gives "WBP1n", "WBP1 Index" "WBP1i", any other text "OFF".
    static std::string ProtocolCode(const std::string& displayText);

private:
    std::array<SerialPort, kPorts> ports_;
};
