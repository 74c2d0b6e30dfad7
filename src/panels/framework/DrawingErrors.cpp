#include "panels/framework/DrawingErrors.h"

#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/ProgramLog.h"
#include "platform/Prompt.h"

namespace panelface {

void ReportDrawingError(const std::string& text)
{
    velk::WriteProgramLog(text);
    static std::mutex lock;
    static std::set<std::string> shown;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!shown.insert(text).second)
            return;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text] { velk::ShowMessage(text, velk::MB_OK); }, Qt::QueuedConnection);
}

}  // namespace panelface
