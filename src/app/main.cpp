#include <QApplication>
#include <QMainWindow>

#include "platform/Prompt.h"
#include "platform/QtPrompt.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Torsane");
    QApplication::setApplicationName("Velk");

    QMainWindow window;
    window.setWindowTitle("Untitled - Velk");
    velk::QtPrompt prompt(&window);
    velk::InstallPrompt(&prompt);
    window.show();

    const int result = app.exec();
    velk::InstallPrompt(nullptr);
    return result;
}
