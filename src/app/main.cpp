#include <QApplication>

#include "app/frame/MainFrame.h"
#include "app/QuitSignal.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "platform/Prompt.h"
#include "platform/QtPrompt.h"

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
        // SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, the terminal that started it closed)
        // end the program whatever box is open (CVelkStartup::CloseOnQuitSignal).
        const CQuitSignal quitSignal([&startup] { startup.CloseOnQuitSignal(); });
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
