#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include "app/frame/MainFrame.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "platform/Prompt.h"
#include "platform/QtPrompt.h"

namespace {

int g_quitPipe[2] = {-1, -1};

void OnQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_quitPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (a logout, the terminal that started it closed) close the main
// window as "Exit" does, a send under way stopped without a question, so the log says what the
// devices had not confirmed, the document is closed (its lock released, unsaved store changes
// dropped) and the worker threads are stopped on the way out.
void CloseOnQuitSignals(CVelkStartup& startup)
{
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_quitPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&startup] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_quitPipe[0], &byte, 1);
        startup.CloseOnQuitSignal();
    });
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName("Torsane");
    QApplication::setApplicationName("Velk");

    velk::QtPrompt prompt;
    velk::InstallPrompt(&prompt);
    CVelkApp app;
    CVelkApp::InstallInstance(&app);

    int result = 0;
    {
        CVelkStartup startup(app);
        CloseOnQuitSignals(startup);
        if (startup.InitInstance(QApplication::arguments().mid(1))) {
            prompt.SetParent(startup.MainFrame());
            result = QApplication::exec();
            // From here on nobody answers a box: a worker that asks while it is being stopped
            // must not wait for the user-interface thread, which is waiting for it.
            prompt.Close();
            startup.ExitInstance();
        }
        prompt.SetParent(nullptr);
    }
    CVelkApp::InstallInstance(nullptr);
    velk::InstallPrompt(nullptr);
    return result;
}
