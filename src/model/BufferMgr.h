#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// A position in a two-level space: a byte within a chunk (inner) and the chunk (outer).
class CDualLayerIndex {
public:
    void SetInnerSize(int size) { innerSize_ = size; }
    void SetOuterSize(int size) { outerSize_ = size; }
    int GetInnerSize() const { return innerSize_; }
    int GetOuterSize() const { return outerSize_; }
    int GetInnerPos() const { return innerPos_; }
    int GetOuterPos() const { return outerPos_; }

    void Reset();
    bool IsValid() const;
    // Moves within the chunk; the caller keeps the position inside it.
    void SetInner(int position) { innerPos_ = position; }
    // Moves one place on, into the next chunk at the end of one; false (nothing moves) at the
    // last place of the last chunk.
    bool Next();

private:
    int innerSize_ = 0;
    int outerSize_ = 0;
    int innerPos_ = 0;
    int outerPos_ = 0;
};

// A growable byte stream in memory that stands in for a temporary file of configuration text:
// written byte by byte, read back byte by byte (with one byte of push-back for the text
// readers) or copied out as one block. Memory grows by chunks that never move.
// A stream belongs to the one operation that made it; it is not shared between threads.
class CBufferMgr {
public:
    static constexpr int kChunkSize = 100000;
    enum Mode { kModeRead = 1, kModeWrite = 2, kModeIdle = 3 };
    // GetChar's answer at the end of the text, and the push-back value that means "none".
    static constexpr int kEnd = 255;

    CBufferMgr();
    ~CBufferMgr();
    CBufferMgr(const CBufferMgr&) = delete;
    CBufferMgr& operator=(const CBufferMgr&) = delete;

    // Mode 1 reads from the start, mode 2 writes from the start (length 0, the chunks are kept
    // and overwritten). Only an idle stream can be opened: otherwise the user is told and the
    // result is 0. Any other mode number gives 0.
    int Open(int mode);
    // Back to idle; the chunks and the length stay for a following read unless freeChunks.
    void Close(bool freeChunks);

    // The next byte (0 to 255): the pushed-back one first; 255 at and past the end.
    int GetChar();
    // One byte of push-back; a second replaces the first; 255 (or EOF) clears it.
    void UngetChar(int byte);
    // Appends on a stream opened for writing; does nothing in any other mode.
    void PutChar(int byte);
    void PutString(std::string_view text);

    size_t GetLength() const { return length_; }
    int GetChunkCount() const { return static_cast<int>(chunks_.size()); }
    // Length bytes read with GetChar (the whole text right after Open(1)) as one block owned
    // by the stream: valid until the next call, Close or the destructor. nullptr when the
    // memory could not be had (the user is told).
    const char* GetContiguousData();

    // The new number of chunks, or -1 when the memory could not be had (the user is told).
    int AddChunk();
    void FreeChunks();
    void FreeContiguousData();

private:
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    size_t length_ = 0;
    int mode_ = kModeIdle;
    CDualLayerIndex writeCursor_;
    CDualLayerIndex readCursor_;
    bool writeRoom_ = false;  // false once a chunk could not be had: further bytes are dropped
    int pushedBack_ = kEnd;
    std::unique_ptr<char[]> contiguous_;
};
