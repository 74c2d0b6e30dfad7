/*
 * Exercises a chunked byte stream that is opened for writing, filled, closed and opened again for
 * reading, and at the end a small two-level position counter. Most tests fill a stream through
 * Write, reopen it for reading and compare what ReadToEnd gives back, so the mode changes matter
 * as much as the bytes. The value 255 stands for the end of input, which is why no test text
 * contains it. Refused opens raise a message box, which the scripted prompts answer and record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BufferMgr.h"
#include "platform/Prompt.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

// Reads through GetChar until it gives kEnd, so the stream must already be open for reading and
// its text must hold no byte 255. The end is consumed too, and a GetChar after this call gives 255
// again.
std::string ReadToEnd(CBufferMgr& buffer)
{
    std::string text;
    for (int c = buffer.GetChar(); c != CBufferMgr::kEnd; c = buffer.GetChar())
        text += static_cast<char>(c);
    return text;
}

// Leaves the stream idle with its text kept, because Close(false) does not free the chunks; the
// caller opens it for reading. A failed ASSERT_EQ returns from this helper only, and the calling
// test goes on.
void Write(CBufferMgr& buffer, const std::string& text)
{
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);
    buffer.PutString(text);
    buffer.Close(false);
}

TEST(BufferMgr, NewStreamReadsEndAtOnce)
{
    CBufferMgr buffer;
    // Reading before any Open gives the end as well, not an error.
    EXPECT_EQ(buffer.GetChar(), 255);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    EXPECT_EQ(buffer.GetChar(), 255);
    EXPECT_EQ(buffer.GetChunkCount(), 0);
}

TEST(BufferMgr, WrittenBytesReadBackThenEndForever)
{
    CBufferMgr buffer;
    // The explicit length 5 keeps the zero byte and the line end; built from the literal alone,
    // the string would stop after "[A]".
    Write(buffer, std::string("[A]\0\n", 5));
    EXPECT_EQ(buffer.GetLength(), 5u);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    for (int expected : {int('['), int('A'), int(']'), 0, int('\n')})
        EXPECT_EQ(buffer.GetChar(), expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buffer.GetChar(), 255);
}

// After every byte written there is room for the next one, so a full chunk brings a new one.
TEST(BufferMgr, ChunksGrowAtEachFullChunk)
{
    // A chunk holds 100000 bytes. Opening for writing already takes one, hence 1 for no bytes;
    // 99999 leaves one place free, 100000 fills the first chunk and brings the second, and 200001
    // puts a single byte into the third.
    const struct {
        size_t bytes;
        int chunks;
    } cases[] = {{0, 1}, {99999, 1}, {100000, 2}, {200001, 3}};
    for (const auto& c : cases) {
        std::string text(c.bytes, '\0');
        // The period 251 does not divide the chunk size: byte 100000 has the value 102, not 0, so
        // chunks read in the wrong order or twice would not match.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>(i % 251);  // 255 never occurs in the text
        CBufferMgr buffer;
        Write(buffer, text);
        EXPECT_EQ(buffer.GetChunkCount(), c.chunks) << c.bytes;
        EXPECT_EQ(buffer.GetLength(), c.bytes);
        ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
        // Compared inside EXPECT_TRUE so that a mismatch does not print up to 200001 bytes.
        EXPECT_TRUE(ReadToEnd(buffer) == text) << c.bytes;
        EXPECT_EQ(buffer.GetChar(), 255);
    }
}

TEST(BufferMgr, OneBytePushBack)
{
    CBufferMgr buffer;
    Write(buffer, "ab");
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    EXPECT_EQ(ReadToEnd(buffer), "ab");
    // Pushing back works even after the end was reached: the byte comes first, then the end again.
    buffer.UngetChar('b');
    EXPECT_EQ(buffer.GetChar(), 'b');
    EXPECT_EQ(buffer.GetChar(), 255);

    buffer.UngetChar('x');
    buffer.UngetChar('y');  // replaces the first
    EXPECT_EQ(buffer.GetChar(), 'y');
    EXPECT_EQ(buffer.GetChar(), 255);
    buffer.UngetChar('x');
    buffer.UngetChar(255);  // clears it
    EXPECT_EQ(buffer.GetChar(), 255);

    // A byte left pushed back by one read does not turn up in the next.
    buffer.UngetChar('[');
    buffer.Close(false);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    EXPECT_EQ(ReadToEnd(buffer), "ab");
}

TEST(BufferMgr, WritingAgainRestartsAndKeepsChunks)
{
    CBufferMgr buffer;
    // 150000 bytes need two chunks, so the count below can show that reopening for writing resets
    // the length but frees nothing.
    Write(buffer, std::string(150000, 'x'));
    ASSERT_EQ(buffer.GetChunkCount(), 2);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetChunkCount(), 2);
    buffer.PutString("new\n");
    buffer.Close(false);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    EXPECT_EQ(ReadToEnd(buffer), "new\n");

    // Close(true) frees the chunks. Opening for reading still succeeds afterwards and finds the
    // end at once.
    buffer.Close(true);
    EXPECT_EQ(buffer.GetChunkCount(), 0);
    EXPECT_EQ(buffer.GetLength(), 0u);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    EXPECT_EQ(buffer.GetChar(), 255);
}

// Bytes are only taken while the stream is open for writing.
TEST(BufferMgr, PutCharOutsideWriteModeIsIgnored)
{
    // Covers the three states in which bytes are dropped: never opened, closed after writing, and
    // open for reading.
    CBufferMgr buffer;
    buffer.PutString("lost");
    EXPECT_EQ(buffer.GetLength(), 0u);
    Write(buffer, "kept");
    buffer.PutString("lost");
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    buffer.PutString("lost");
    EXPECT_EQ(ReadToEnd(buffer), "kept");

    // Freeing the chunks under a read leaves nothing to read, not freed memory.
    buffer.Close(false);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    buffer.FreeChunks();
    EXPECT_EQ(buffer.GetChar(), 255);
}

TEST(BufferMgr, OpeningAStreamThatIsNotIdle)
{
    const struct {
        int state;
        int tried;
        const char* text;
    } cases[] = {
        {CBufferMgr::kModeWrite, CBufferMgr::kModeRead,
         "Error accessing transfer data buffer:  Try: Read  State: Write"},
        {CBufferMgr::kModeWrite, CBufferMgr::kModeWrite,
         "Error accessing transfer data buffer:  Try: Write  State: Write"},
        {CBufferMgr::kModeRead, CBufferMgr::kModeWrite,
         "Error accessing transfer data buffer:  Try: Write  State: Read"},
        {CBufferMgr::kModeRead, CBufferMgr::kModeRead,
         "Error accessing transfer data buffer:  Try: Read  State: Read"},
    };
    for (const auto& c : cases) {
        // Clears the prompts recorded for the previous case, since the check below expects exactly
        // one text.
        test::Prompts().Reset();
        CBufferMgr buffer;
        ASSERT_EQ(buffer.Open(c.state), 1);
        // The answer is queued before the refused Open, which shows its message during the call.
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(buffer.Open(c.tried), 0);
        EXPECT_EQ(test::Prompts().Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(test::Prompts().Records()[0].style, unsigned(MB_OK));

        // The stream keeps its mode: a writing stream still takes bytes.
        buffer.PutString("ok");
        buffer.Close(false);
        ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
        // In the reading cases "ok" was dropped by PutString, so the stream is still empty.
        EXPECT_EQ(ReadToEnd(buffer), c.state == CBufferMgr::kModeWrite ? "ok" : "");
    }

    // Other mode numbers are refused without a word.
    CBufferMgr buffer;
    EXPECT_EQ(buffer.Open(0), 0);
    EXPECT_EQ(buffer.Open(CBufferMgr::kModeIdle), 0);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);
    EXPECT_EQ(buffer.Open(4), 0);
}

TEST(BufferMgr, ContiguousCopyOfTheText)
{
    CBufferMgr empty;
    Write(empty, "");
    ASSERT_EQ(empty.Open(CBufferMgr::kModeRead), 1);
    EXPECT_NE(empty.GetContiguousData(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0u);

    // The 100000 bytes fill the first chunk exactly, so the marker starts the second one and the
    // copy has to cross the boundary.
    std::string text(100000, 'q');
    text += "[QX7_END]\n";
    CBufferMgr buffer;
    Write(buffer, text);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    const char* block = buffer.GetContiguousData();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::string(block, buffer.GetLength()) == text);
    // The copy is made with GetChar: the read position is now at the end.
    EXPECT_EQ(buffer.GetChar(), 255);
    buffer.Close(false);

    // From a read position with a byte pushed back: as GetChar gives them, 255 past the end.
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    // Leaves two of the q bytes unread. The copy then holds the pushed back x, "qq" and the 10
    // marker bytes, 13 in all; its length is still the full 100010, and the rest is 255.
    for (int i = 0; i < 99998; ++i)
        buffer.GetChar();
    buffer.UngetChar('x');
    block = buffer.GetContiguousData();
    ASSERT_NE(block, nullptr);
    const std::string copy(block, buffer.GetLength());
    EXPECT_EQ(copy.substr(0, 14), "xqq[QX7_END]\n\xff");
    EXPECT_EQ(copy.find_first_not_of('\xff', 14), std::string::npos);
}

TEST(DualLayerIndex, StepsThroughEveryPlaceThenStops)
{
    CDualLayerIndex index;
    EXPECT_FALSE(index.IsValid());
    index.SetInnerSize(3);
    index.SetOuterSize(2);
    index.Reset();
    // Reset already stands on the first place, so it is recorded before the first Next. The inner
    // position runs fastest: 2 times 3 gives six places, and a refused Next leaves the index on
    // the last one.
    std::vector<std::pair<int, int>> places{{index.GetOuterPos(), index.GetInnerPos()}};
    while (index.Next())
        places.emplace_back(index.GetOuterPos(), index.GetInnerPos());
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(index.IsValid());
    EXPECT_FALSE(index.Next());
    EXPECT_EQ(index.GetOuterPos(), 1);
    EXPECT_EQ(index.GetInnerPos(), 2);
}

}  // namespace
}  // namespace velk
