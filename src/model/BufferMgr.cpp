/*
 * Keeps a growing byte stream in fixed-size chunks and plays it back. Open puts a cursor at the
 * first place and sets the direction, PutChar and PutString fill the chunks and count the length,
 * Close returns to idle, and a second Open lets GetChar or GetContiguousData walk the same bytes.
 * Writing and reading have their own cursors but share the chunks and the length, so opening for
 * writing drops the old text just by setting the length to zero.
 */
#include "model/BufferMgr.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Format.h"
#include "platform/Prompt.h"

void CDualLayerIndex::Reset()
{
    innerPos_ = 0;
    outerPos_ = 0;
}

// With either size at zero no position is valid, so a read of a stream without chunks ends at
// once.
bool CDualLayerIndex::IsValid() const
{
    return outerPos_ >= 0 && outerPos_ < outerSize_ && innerPos_ >= 0 && innerPos_ < innerSize_;
}

bool CDualLayerIndex::Next()
{
    if (innerPos_ + 1 < innerSize_) {
        ++innerPos_;
        return true;
    }
    if (outerPos_ + 1 < outerSize_) {
        ++outerPos_;
        innerPos_ = 0;
        return true;
    }
    return false;
}

namespace {

const char* ModeName(int mode)
{
    return mode == CBufferMgr::kModeWrite ? "Write" : "Read";
}

// The outer size is a snapshot of the chunk count: code that adds a chunk while a cursor is in use
// has to set it again, as PutChar does.
void StartAt(CDualLayerIndex& cursor, int chunkCount)
{
    cursor.SetInnerSize(CBufferMgr::kChunkSize);
    cursor.SetOuterSize(chunkCount);
    cursor.Reset();
}

}  // namespace

CBufferMgr::CBufferMgr() = default;

CBufferMgr::~CBufferMgr() = default;

int CBufferMgr::Open(int mode)
{
    if (mode != kModeRead && mode != kModeWrite)
        return 0;
    if (mode_ != kModeIdle) {
        velk::ShowMessage(velk::Format("Error accessing transfer data buffer:  Try: %s  State: %s",
                                       ModeName(mode), ModeName(mode_)),
                          velk::MB_OK);
        return 0;
    }
    if (mode == kModeRead) {
        StartAt(readCursor_, GetChunkCount());
        // A byte pushed back during an earlier read belongs to that read, not to this one.
        pushedBack_ = kEnd;
    } else {
        // PutChar stores first and asks for more room afterwards, so the first chunk must exist
        // before any byte is written.
        if (chunks_.empty() && AddChunk() < 0)
            return 0;
        StartAt(writeCursor_, GetChunkCount());
        length_ = 0;
        writeRoom_ = true;
    }
    mode_ = mode;
    return 1;
}

void CBufferMgr::Close(bool freeChunks)
{
    // An idle stream releases nothing here, even with freeChunks set; the request counts only in
    // the Close that ends a read or a write.
    if (mode_ == kModeIdle)
        return;
    FreeContiguousData();
    if (freeChunks) {
        FreeChunks();
        length_ = 0;
    }
    mode_ = kModeIdle;
}

int CBufferMgr::GetChar()
{
    if (pushedBack_ != kEnd) {
        const int byte = pushedBack_;
        pushedBack_ = kEnd;
        return byte;
    }
    // The chunk check keeps a read inside memory even after FreeChunks during a read.
    if (!readCursor_.IsValid() || readCursor_.GetOuterPos() >= GetChunkCount())
        return kEnd;
    const size_t offset = static_cast<size_t>(readCursor_.GetOuterPos()) * kChunkSize
                          + static_cast<size_t>(readCursor_.GetInnerPos());
    // Chunk memory past the length is uninitialised or left from a longer earlier text, so the
    // length, not the chunk count, marks the end.
    if (offset >= length_)
        return kEnd;
    const int byte = chunks_[readCursor_.GetOuterPos()][readCursor_.GetInnerPos()];
    readCursor_.Next();
    return byte;
}

void CBufferMgr::UngetChar(int byte)
{
    // The cast turns EOF (-1) into 255, which equals kEnd and so leaves nothing pushed back.
    pushedBack_ = static_cast<unsigned char>(byte);
}

void CBufferMgr::PutChar(int byte)
{
    if (mode_ != kModeWrite || !writeRoom_ || writeCursor_.GetOuterPos() >= GetChunkCount())
        return;
    chunks_[writeCursor_.GetOuterPos()][writeCursor_.GetInnerPos()] = static_cast<unsigned char>(byte);
    ++length_;
    // Next also succeeds at the end of a chunk when one kept from an earlier write follows; only
    // the very last place leads to AddChunk.
    if (writeCursor_.Next())
        return;
    // The last chunk is full: keep room for the next byte at once.
    if (AddChunk() < 0) {
        // The byte above is stored and counted, but the cursor still stands on it; without this
        // flag the next byte would overwrite it.
        writeRoom_ = false;
        return;
    }
    writeCursor_.SetOuterSize(GetChunkCount());
    writeCursor_.Next();
}

void CBufferMgr::PutString(std::string_view text)
{
    // Whole runs into the current chunk at a time; the last byte of a chunk goes through
    // PutChar, which adds the next chunk as it fills one.
    while (!text.empty()) {
        if (mode_ != kModeWrite || !writeRoom_ || writeCursor_.GetOuterPos() >= GetChunkCount())
            return;
        const int inner = writeCursor_.GetInnerPos();
        // One place is held back because SetInner cannot step into the next chunk. With inner at
        // 99990 and 20 bytes to write, 9 are copied, PutChar writes the tenth at 99999 and moves
        // on, and the other 10 start the next chunk.
        const size_t run = std::min(text.size(), static_cast<size_t>(kChunkSize - 1 - inner));
        if (run == 0) {
            PutChar(static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        std::memcpy(chunks_[writeCursor_.GetOuterPos()].get() + inner, text.data(), run);
        length_ += run;
        writeCursor_.SetInner(inner + static_cast<int>(run));
        text.remove_prefix(run);
    }
}

const char* CBufferMgr::GetContiguousData()
{
    // The block has exactly length bytes and no closing zero, so its user needs GetLength too. It
    // is allocated before the old one is freed, so a failure leaves the earlier block in place.
    auto block = std::unique_ptr<char[]>(new (std::nothrow) char[length_]);
    if (!block) {
        velk::ShowMessage("Error:  Failed to allocated buffer for configuration data transfer",
                          velk::MB_OK);
        return nullptr;
    }
    FreeContiguousData();
    size_t i = 0;
    if (pushedBack_ != kEnd && length_ > 0)
        block[i++] = static_cast<char>(GetChar());
    // Then whole runs of the chunks from the read position, as GetChar would give them.
    while (i < length_ && readCursor_.IsValid() && readCursor_.GetOuterPos() < GetChunkCount()) {
        const int inner = readCursor_.GetInnerPos();
        const size_t offset = static_cast<size_t>(readCursor_.GetOuterPos()) * kChunkSize + static_cast<size_t>(inner);
        if (offset >= length_)
            break;
        const size_t run = std::min({length_ - i, length_ - offset, static_cast<size_t>(kChunkSize - 1 - inner)});
        if (run == 0) {
            block[i++] = static_cast<char>(GetChar());
            continue;
        }
        std::memcpy(block.get() + i, chunks_[readCursor_.GetOuterPos()].get() + inner, run);
        i += run;
        readCursor_.SetInner(inner + static_cast<int>(run));
    }
    // Places are left over when reading had already begun: with length 10 and four bytes consumed,
    // six are copied and the last four become 255.
    for (; i < length_; ++i)
        block[i] = static_cast<char>(GetChar());
    contiguous_ = std::move(block);
    return contiguous_.get();
}

int CBufferMgr::AddChunk()
{
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kChunkSize]);
    if (chunk) {
        // Growing the vector can fail as well as the chunk itself; both end in the same message
        // and -1. Growth moves only the pointers, not the bytes.
        try {
            chunks_.push_back(std::move(chunk));
            return GetChunkCount();
        } catch (const std::bad_alloc&) {
        }
    }
    velk::ShowMessage("Error:  Failed to allocated buffer for configuration data transfer", velk::MB_OK);
    return -1;
}

void CBufferMgr::FreeChunks()
{
    // The length and the cursors keep their values, so Close clears the length itself.
    chunks_.clear();
}

void CBufferMgr::FreeContiguousData()
{
    contiguous_.reset();
}
