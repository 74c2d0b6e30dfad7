/*
 * Turns an object header into the flat bytes of its record and back. The encoder appends the
 * fields in one fixed order, and the decoder takes them in that same order through a reader that
 * keeps a position, giving up at the first field that does not fit. A change to the order or width
 * of a field must be made on both sides.
 */
#include "store/DSObjectHeader.h"

#include "store/DSFormat.h"

namespace ds = velk::dsformat;

namespace {

void PutLong(std::string& out, int32_t value)
{
    // Negative values survive the unsigned cast: -1 becomes four FF bytes, which the reader casts
    // back to -1.
    uint8_t bytes[4];
    ds::PutBE32(bytes, static_cast<uint32_t>(value));
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void PutText(std::string& out, const std::string& text)
{
    // c_str() ends the text at its first zero byte, so a zero inside a name shortens the name
    // instead of shifting the fields behind it.
    out.append(text.c_str());
    out += '\0';
}

void PutIds(std::string& out, const std::vector<DSObjectId>& ids)
{
    PutLong(out, static_cast<int32_t>(ids.size()));
    for (const DSObjectId& id : ids) {
        PutLong(out, id.headerIndex);
        PutLong(out, id.dataIndex);
    }
}

// Reads from bytes that outlive it; every read checks what is left first.
class HeaderReader {
public:
    explicit HeaderReader(std::string_view bytes) : bytes_(bytes) {}

    bool Long(int32_t& value)
    {
        // pos_ never passes the size, so this subtraction cannot wrap.
        if (bytes_.size() - pos_ < 4)
            return false;
        value = static_cast<int32_t>(ds::GetBE32(reinterpret_cast<const uint8_t*>(bytes_.data() + pos_)));
        pos_ += 4;
        return true;
    }

    bool Byte(uint8_t& value)
    {
        if (pos_ >= bytes_.size())
            return false;
        value = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }

    bool Text(std::string& text)
    {
        const size_t end = bytes_.find('\0', pos_);
        if (end == std::string_view::npos)
            return false;
        text.assign(bytes_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }

    bool Ids(std::vector<DSObjectId>& ids)
    {
        ids.clear();
        int32_t count = 0;
        // The count is checked against the bytes left before anything is allocated: with 20 left,
        // at most 2 ids pass. Dividing avoids an overflowing product, and the check lets the loop
        // below ignore what Long returns.
        if (!Long(count) || count < 0 || static_cast<size_t>(count) > (bytes_.size() - pos_) / 8)
            return false;
        ids.resize(static_cast<size_t>(count));
        for (DSObjectId& id : ids) {
            Long(id.headerIndex);
            Long(id.dataIndex);
        }
        return true;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::string EncodeObjectHeader(const DSObjectHeader& header)
{
    std::string out;
    PutLong(out, header.info.id.headerIndex);
    PutLong(out, header.info.id.dataIndex);
    out += static_cast<char>(header.info.kind);
    PutText(out, header.info.typeName);
    PutText(out, header.info.objectName);
    out += static_cast<char>(header.owned ? 1 : 0);
    PutText(out, header.ownerName);
    PutLong(out, header.workingCopy);
    PutIds(out, header.pendingLinks);
    PutIds(out, header.backLinks);
    PutIds(out, header.links);
    return out;
}

bool DecodeObjectHeader(std::string_view bytes, DSObjectHeader& header)
{
    HeaderReader reader(bytes);
    uint8_t owned = 0;
    if (!reader.Long(header.info.id.headerIndex) || !reader.Long(header.info.id.dataIndex) ||
        !reader.Byte(header.info.kind) || !reader.Text(header.info.typeName) ||
        !reader.Text(header.info.objectName) || !reader.Byte(owned))
        return false;
    header.owned = owned != 0;  // any nonzero byte counts as checked out
    // && runs left to right, which keeps the reads in record order.
    return reader.Text(header.ownerName) && reader.Long(header.workingCopy) && reader.Ids(header.pendingLinks) &&
           reader.Ids(header.backLinks) && reader.Ids(header.links);
}
