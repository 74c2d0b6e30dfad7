/*
 * Routes each reported text by thread and open scope: shown at once, stored in the scope, or
 * queued to the application object's thread. Scopes form a per-thread chain through t_scope and
 * outer_, so they must close in reverse order of opening.
 */
#include "panels/framework/DeferredMessages.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/Prompt.h"

namespace {

thread_local CDeferredMessages* t_scope = nullptr;

void ShowEach(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        velk::ShowMessage(text, velk::MB_OK);
}

// Runs the boxes on the user-interface thread without waiting for them.
void HandToUiThread(std::vector<std::string> texts)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        ShowEach(texts);
        return;
    }
    // The lambda owns the texts, because the scope that collected them may be gone by the time it
    // runs.
    QMetaObject::invokeMethod(app, [texts = std::move(texts)] { ShowEach(texts); }, Qt::QueuedConnection);
}

}  // namespace

CDeferredMessages::CDeferredMessages() : outer_(t_scope)
{
    t_scope = this;
}

CDeferredMessages::~CDeferredMessages()
{
    // The outer scope becomes current again before this one hands over its messages.
    t_scope = outer_;
    Flush();
}

bool CDeferredMessages::OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void CDeferredMessages::Report(const std::string& text)
{
    if (OnUiThread()) {
        velk::ShowMessage(text, velk::MB_OK);
        return;
    }
    if (t_scope) {
        // A send run over many panels meets the same fault in each; one box says it.
        auto& messages = t_scope->messages_;
        if (std::find(messages.begin(), messages.end(), text) == messages.end())
            messages.push_back(text);
        return;
    }
    HandToUiThread({text});
}

void CDeferredMessages::Flush()
{
    if (messages_.empty())
        return;
    std::vector<std::string> texts;
    // Swapping empties the scope first, so the destructor's Flush after an explicit one does not
    // send the same texts twice.
    texts.swap(messages_);
    if (OnUiThread())
        ShowEach(texts);
    else
        HandToUiThread(std::move(texts));
}
