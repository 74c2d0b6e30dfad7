/*
 * Converts between C++ values and the bytes and texts exchanged with the devices. A roll-call
 * datagram goes out and each reply is parsed into a device record. For a job, the request kind
 * selects the text of a command file, and the device-side names of such files are then gathered
 * into one command packet. Progress comes back as status records, which StatusRecord converts to
 * and from host byte order. The functions only build or read buffers: sending, receiving and
 * writing files are left to the callers, and no state is kept between calls.
 */
#include "transfer/TransferFormat.h"

#include <algorithm>
#include <cstring>

#include "model/ConfNameFormatter.h"
#include "model/QrtData.h"
#include "platform/Format.h"

namespace transfer_format {

namespace {

// Each byte is widened to unsigned before the shift; a plain byte would promote to int, and a set
// top bit shifted by 24 would land in the sign. Bytes 00 00 15 CC give 5580.
uint32_t ReadBig32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

// Going through unsigned keeps the bit pattern of negative values: -1 goes out as FF FF FF FF, and
// ReadBig32 cast back to int32_t gives -1 again.
void PutBig32(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(bits >> 24);
    at[1] = static_cast<uint8_t>(bits >> 16);
    at[2] = static_cast<uint8_t>(bits >> 8);
    at[3] = static_cast<uint8_t>(bits);
}

// Keeps just the low 16 bits of value, so BuildCommandPacket checks its total length before the
// first call.
void PutBig16(std::vector<uint8_t>& out, size_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A NUL-ended text that never reads past its field.
std::string FieldText(const uint8_t* at, size_t field)
{
    const auto* chars = reinterpret_cast<const char*>(at);
    return std::string(chars, strnlen(chars, field));
}

}  // namespace

int OperationOfKind(int kind)
{
    switch (kind) {
    case kProgramPanel:
    case kProgramController: return 1;
    case kComparePanel:
    case kCompareController: return 3;
    default: return 0;
    }
}

// The last dot decides: "a.b.conf" gives "a.b" and ".conf" gives an empty text. A dot in a folder
// part would count too, so pass a bare file name.
std::string BaseName(const std::string& file)
{
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

RollCallDatagram BuildRollCallRequest()
{
    RollCallDatagram request{};
    request[0] = 0x00;
    request[1] = 0x01;
    return request;
}

std::optional<CDeviceRecord> ParseRollCallReply(const RollCallDatagram& reply)
{
    // The cast to signed makes a port field with all bits set compare equal to -1.
    const auto port = static_cast<int32_t>(ReadBig32(&reply[kReplyPort]));
    if (port == -1)
        return std::nullopt;
    // The copy starts at the name and runs on past it, because the node id and the button-group
    // mask follow the name and the CQrtData calls below work from this block.
    CQrtData::NameBlock nameBlock{};
    std::copy_n(&reply[kReplyName], nameBlock.size(), nameBlock.begin());

    CDeviceRecord record;
    record.nodeId = CQrtData::NodeIdOfNameField(nameBlock);
    // Type and family are 16-bit big-endian fields, so the low byte is the second one.
    record.deviceType = reply[kReplyType + 1];
    record.deviceFamily = reply[kReplyFamily + 1];
    record.model = CQrtData::NormaliseRollCallModel(FieldText(&reply[kReplyModel], kReplyTextField), nameBlock);
    CConfNameFormatter::Trim(record.model, 2);
    record.port = port;
    record.address = FieldText(&reply[kReplyAddress], kReplyTextField);
    record.name = FieldText(&reply[kReplyName], kReplyNameField);
    CConfNameFormatter::Trim(record.name, 2);
    // The name goes into the configuration texts, which a byte 0xFF would end.
    CConfNameFormatter::ReplaceEndOfInputByte(record.name);
    return record;
}

std::string CommandFileName(int index)
{
    // Three digits are a minimum width: 7 gives "velk007.cmd", 1000 gives "velk1000.cmd".
    return velk::Format("velk%03d.cmd", index);
}

std::string CommandFileDeviceName(const std::string& deviceDir, const std::string& commandFile)
{
    return deviceDir + "/" + commandFile;
}

std::string CommandFileText(int kind, const std::string& deviceDir, const std::string& file, int id,
                            int nodeNumber, bool restoreTieLines)
{
    const char* dir = deviceDir.c_str();
    switch (kind) {
    case kProgramPanel:
        return velk::Format("/bin/mkpconfig program %s/%s -id %d\n", dir, file.c_str(), id);
    case kComparePanel:
        return velk::Format("/bin/mkpconfig compare %s/%s -id %d\n", dir, file.c_str(), id);
    case kProgramController: {
        if (!restoreTieLines)
            return velk::Format("/bin/qx7down\n/bin/qx7config program %s/%s -id %d\n/bin/qx7&\n", dir, file.c_str(), id);
        // "matrix.conf" leads to "matrix.tiesave" in the same run directory. Prologue and epilogue
        // must use the same name, or tieload would not find what tiesave wrote.
        const std::string tieFile = BaseName(file) + ".tiesave";
        const std::string prologue =
            velk::Format("/bin/router tiesave %s/%s\n/bin/tsxDelay 2\n", dir, tieFile.c_str());
        const std::string epilogue =
            velk::Format("/bin/tsxDelay 10\n/bin/router tieload %s/%s\n/bin/tsxDelay 3\n", dir, tieFile.c_str());
        // The order matters: ties are saved before qx7down, and loaded again after qx7 has been
        // started in the background and the delay of 10 has passed.
        return velk::Format("%s/bin/qx7down\n/bin/qx7config program %s/%s -id %d\n/bin/qx7&\n%s", prologue.c_str(),
                            dir, file.c_str(), id, epilogue.c_str());
    }
    case kCompareController:
        return velk::Format("/bin/qx7down\n/bin/qx7config compare %s/%s -id %d\n/bin/qx7&\n", dir, file.c_str(), id);
    case kLocateOn:
        return velk::Format("/bin/mkpconfig locate %d ON -id %d", nodeNumber, id);
    case kLocateOff:
        return velk::Format("/bin/mkpconfig locate %d OFF -id %d", nodeNumber, id);
    default:
        return {};
    }
}

bool BuildCommandPacket(const std::string& devicePath, const std::vector<std::string>& names,
                        std::vector<uint8_t>& packet, std::string& whyNot)
{
    constexpr size_t kFieldMax = 0xFFFF;
    // Length leaves out the two marker bytes and itself, hence the 4. A 15-character path and one
    // 11-character name give 6 + 15 + 2 + 11 = 34, in a packet of 38 bytes.
    size_t length = CommandPacketBaseSize(devicePath.size()) - 4;
    for (const auto& name : names)
        length += CommandPacketNameSize(name.size());
    // Every size below is part of Length, so a Length that fits means every field fits.
    if (length > kFieldMax) {
        whyNot = velk::Format("Command packet not sent: its length of %zu bytes exceeds %zu", length, kFieldMax);
        return false;
    }
    // A refusal above leaves packet as the caller passed it; from here its old content is
    // replaced.
    packet.clear();
    packet.reserve(length + 4);
    packet.push_back(0x81);
    packet.push_back(0x11);
    PutBig16(packet, length);
    PutBig16(packet, devicePath.size());
    PutBig16(packet, 1);
    PutBig16(packet, names.size());
    for (const auto& name : names)
        PutBig16(packet, name.size());
    // No separators are written, so the texts must follow in exactly the order of the sizes above.
    packet.insert(packet.end(), devicePath.begin(), devicePath.end());
    for (const auto& name : names)
        packet.insert(packet.end(), name.begin(), name.end());
    return true;
}

}  // namespace transfer_format

std::string StatusRecord::Message() const
{
    return std::string(message, strnlen(message, sizeof message));
}

void StatusRecord::SetMessage(const std::string& text)
{
    // Clearing first guarantees the closing NUL, as at most 99 bytes are copied, and keeps remains
    // of a longer earlier message off the wire.
    std::memset(message, 0, sizeof message);
    std::memcpy(message, text.data(), std::min(text.size(), sizeof message - 1));
}

// The caller must supply 112 readable bytes, since no length is passed. The message is copied raw
// and may lack a NUL, which is why Message() reads it with a bound.
StatusRecord StatusRecord::FromWire(const uint8_t* bytes)
{
    StatusRecord record;
    record.commandId = static_cast<int32_t>(transfer_format::ReadBig32(bytes));
    record.operation = static_cast<int32_t>(transfer_format::ReadBig32(bytes + 4));
    record.progress = static_cast<int32_t>(transfer_format::ReadBig32(bytes + 8));
    std::memcpy(record.message, bytes + 12, sizeof record.message);
    return record;
}

// Mirrors FromWire: integers at 0, 4 and 8, then the text at 12, and 12 + 100 fills the 112 bytes.
std::array<uint8_t, transfer_format::kStatusRecordSize> StatusRecord::ToWire() const
{
    std::array<uint8_t, transfer_format::kStatusRecordSize> bytes{};
    transfer_format::PutBig32(&bytes[0], commandId);
    transfer_format::PutBig32(&bytes[4], operation);
    transfer_format::PutBig32(&bytes[8], progress);
    std::memcpy(&bytes[12], message, sizeof message);
    return bytes;
}
