#include "platform/ProgramFault.h"

#include <cassert>
#include <mutex>
#include <utility>

#include "platform/ProgramLog.h"

namespace velk {

namespace {

// The one handler of the process, as the prompt is: set by the test mains, read by every layer.
std::mutex gMutex;
ProgramFaultHandler gHandler;

}  // namespace

void ReportProgramFault(const std::string& text)
{
    WriteProgramLog("Error: " + text);
    ProgramFaultHandler handler;
    {
        std::lock_guard lock(gMutex);
        handler = gHandler;
    }
    if (handler)
        handler(text);
    else
        assert(!"a fault of the program: see velk.log");
}

ProgramFaultHandler SetProgramFaultHandler(ProgramFaultHandler handler)
{
    std::lock_guard lock(gMutex);
    return std::exchange(gHandler, std::move(handler));
}

}  // namespace velk
