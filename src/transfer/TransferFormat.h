#pragma once

// The wire and file formats between the program and the devices: the roll call, the command
// files, the command packet and the status records. Every byte here is fixed by the devices.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"

namespace transfer_format {

// Roll call: one 146-byte UDP datagram each way on port 5580.
constexpr uint16_t kRollCallPort = 5580;
constexpr size_t kRollCallSize = 146;
using RollCallDatagram = std::array<uint8_t, kRollCallSize>;

// Offsets in a roll-call reply; 16- and 32-bit values are big-endian.
constexpr size_t kReplyFamily = 78;   // 16-bit, low byte used
constexpr size_t kReplyType = 80;     // 16-bit, low byte used
constexpr size_t kReplyModel = 82;    // 20 bytes, NUL-ended
constexpr size_t kReplyAddress = 102; // 20 bytes, NUL-ended dotted text
constexpr size_t kReplyPort = 122;    // 32-bit; all bits set: not to be listed
constexpr size_t kReplyName = 126;    // 17 bytes, NUL-ended, then the node id and the mask
constexpr size_t kReplyNodeId = 143;
constexpr size_t kReplyMask = 144;    // 16-bit button-group mask
constexpr size_t kReplyTextField = 20;
constexpr size_t kReplyNameField = 17;

// The request: the number 1 big-endian, then zeros.
RollCallDatagram BuildRollCallRequest();

// A reply as the list takes it: model normalised by the button-group mask and trimmed, name
// trimmed with a byte 0xFF in it made "y" (the name rules), address as sent. nullopt for a device that is not to be listed (port -1).
std::optional<CDeviceRecord> ParseRollCallReply(const RollCallDatagram& reply);

// Status record: 112 bytes per report of a device about one command.
constexpr size_t kStatusRecordSize = 112;
constexpr size_t kStatusMessageSize = 100;

}  // namespace transfer_format

// One status record in host byte order (on the wire the three integers are big-endian).
// The message need not hold a NUL: it is read with its 100-byte bound.
struct StatusRecord {
    int32_t commandId = 0;  // -1: a general message that belongs to no command
    int32_t operation = 0;  // 0 waiting, 1 configuration, 2 upgrade, 3 verify
    int32_t progress = 0;   // percent; 100 or more complete, negative failed
    char message[transfer_format::kStatusMessageSize] = {};

    // The message up to its NUL, at most 100 characters.
    std::string Message() const;
    // Copies text into the message field, cut to 99 characters so that a NUL ends it.
    void SetMessage(const std::string& text);

    static StatusRecord FromWire(const uint8_t* bytes);
    std::array<uint8_t, transfer_format::kStatusRecordSize> ToWire() const;
};
static_assert(sizeof(StatusRecord) == transfer_format::kStatusRecordSize);

namespace transfer_format {

// Request kinds.
enum : int {
    kProgramPanel = 1,
    kComparePanel = 2,
    kProgramController = 3,
    kCompareController = 4,
    kLocateOn = 5,
    kLocateOff = 6,
};

// The operation a command of the kind is for, as the status records number it: 1
// configuration for programming, 3 verify for a comparison, 0 for locating (none of its own).
int OperationOfKind(int kind);

// A configuration file's name without its extension (the text before the last ".").
std::string BaseName(const std::string& file);
// "velk%03d.cmd" with the entry's index.
std::string CommandFileName(int index);
// The text of a command file as it is in memory (line ends LF; written in text mode).
// file is the configuration file's name, id the command id; nodeNumber is used by the locate
// kinds only. Empty for a kind outside 1 to 6.
std::string CommandFileText(int kind, const std::string& deviceDir, const std::string& file, int id,
                            int nodeNumber, bool restoreTieLines);

// The largest command packet sent, whole (its Length + 4 bytes): the buffer the devices' protocol
// assembles it in. It keeps Length within its 16 bits as well.
constexpr size_t kCommandPacketLimit = 50000;
// The size of a whole command packet: its fixed fields and path, and each name with its size field.
constexpr size_t CommandPacketBaseSize(size_t pathSize) { return 10 + pathSize; }
constexpr size_t CommandPacketNameSize(size_t nameSize) { return 2 + nameSize; }
// A command file as the device names it: the run directory, "/", the file.
std::string CommandFileDeviceName(const std::string& deviceDir, const std::string& commandFile);

// The command packet: 0x81, 0x11, then big-endian 16-bit Length, PathSize, FSType 1,
// NumFiles and one size per name, then the path and the names without terminators.
// The names are the device-side names of the command files. False (and why, in whyNot)
// when a size does not fit its 16-bit field; the packet is then not to be sent.
bool BuildCommandPacket(const std::string& devicePath, const std::vector<std::string>& names,
                        std::vector<uint8_t>& packet, std::string& whyNot);

}  // namespace transfer_format
