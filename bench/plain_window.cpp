// The reference of the start-up benchmark: a plain Qt window, shown maximised over the screen as
// the program shows its main window, which says so in the report file the program writes
// (VELK_SHELL_REPORT) with the same "started" line, then waits until it is ended.
#include <cstdio>

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Plain");
    if (QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const QByteArray report = qgetenv("VELK_SHELL_REPORT");
    if (!report.isEmpty()) {
        if (FILE* out = std::fopen(report.constData(), "a")) {
            std::fprintf(out, "started\n");
            std::fclose(out);
        }
    }
    return QApplication::exec();
}
