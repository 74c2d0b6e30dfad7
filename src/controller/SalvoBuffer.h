#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One take of a salvo: a source switched to a destination on a set of levels.
struct SalvoTake {
    int32_t Source = -1;       // source device index; -1 for none
    int32_t Destination = -1;  // destination device index; -1 marks a free take
    int32_t Levels = 0;        // 16-bit mask, bit n-1 for level n
    std::string Type;          // as read from the text; written as "XPT" whatever it holds

    bool InUse() const { return Destination != -1; }
};

// The controller's salvo store: 128 salvo buffers (0 to 127) of 128 takes each, all of them
// existing from construction on. Takes are reached by buffer and position; both are checked,
// and a position outside the store is refused rather than reaching another buffer's takes.
// The takes' room is made on the first take reached for a change: every panel editor holds a
// controller model, and most never read a salvo.
class CSalvoBuffer {
public:
    static constexpr int kBuffers = 128;
    static constexpr int kTakes = 128;

    CSalvoBuffer() = default;
    virtual ~CSalvoBuffer() = default;

    // Every take of every buffer empty.
    void ClearAll();
    // Every take of one buffer empty; a buffer number outside 0 to 127 changes nothing.
    void ClearBuffer(int buffer);

    // The take, or nullptr for a buffer or position outside the store.
    SalvoTake* GetTake(int buffer, int position);
    const SalvoTake* GetTake(int buffer, int position) const;
    // false (nothing stored) outside the store.
    bool SetTake(int buffer, int position, const SalvoTake& take);

    // Frees every take that switches the device (a source when source is true, else a
    // destination) and closes the gaps, so each buffer keeps its other takes in their order;
    // how many takes were freed. A device index below 0 frees nothing.
    int RemoveTakesOfDevice(bool source, int deviceIndex);
    // Frees every take in use for which doomed holds, closing the gaps the same way; how many.
    int RemoveTakesIf(const std::function<bool(const SalvoTake&)>& doomed);

    static bool IsInStore(int buffer, int position)
    {
        return buffer >= 0 && buffer < kBuffers && position >= 0 && position < kTakes;
    }

private:
    std::vector<SalvoTake> takes_;  // buffer-major; empty while every take is free
};
