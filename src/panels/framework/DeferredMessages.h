#pragma once

#include <string>
#include <vector>

// How the button-function catalogue tells the user something. The catalogue is loaded on the
// thread that builds its editor: the user-interface thread, or the scheduler's thread during a
// send run. A worker must never open a box (nor a file dialog), so:
// - on the user-interface thread a message is shown at once (velk::ShowMessage, OK button);
// - on another thread it is collected by the innermost CDeferredMessages scope open on that
//   thread, and the scope hands what it collected to the user-interface thread when it ends,
//   where each distinct text is shown once, in the order first reported, without the worker
//   waiting for it;
// - on another thread with no scope open, the message is handed over on its own at once, again
//   without waiting.
// Without a QCoreApplication there is no user-interface thread and messages are shown at once.
class CDeferredMessages {
public:
    // Opens a scope on the calling thread; scopes nest (an inner one collects alone).
    CDeferredMessages();
    // Closes the scope and hands the collected messages over (see Flush).
    ~CDeferredMessages();
    CDeferredMessages(const CDeferredMessages&) = delete;
    CDeferredMessages& operator=(const CDeferredMessages&) = delete;

    // Shows or collects one message by the rules above.
    static void Report(const std::string& text);
    // True on the thread that runs the QCoreApplication's event loop, and when there is none.
    static bool OnUiThread();

    // What the scope has collected and not yet handed over.
    const std::vector<std::string>& Messages() const { return messages_; }
    // Hands the collected messages to the user-interface thread now and empties the scope.
    void Flush();

private:
    std::vector<std::string> messages_;
    CDeferredMessages* outer_;
};
