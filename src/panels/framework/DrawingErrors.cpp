/*
 * Guards the painting of a panel face. CanDrawFace tests the view before the painter and hands the
 * first failure to ReportDrawingError, so one call reports one error at most.
 */
#include "panels/framework/DrawingErrors.h"

#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>

#include "platform/ProgramLog.h"
#include "platform/Prompt.h"

namespace panelface {

namespace {

constexpr const char* kNoView = "ERROR 001: Parent window pointer is NULL.";
constexpr const char* kNoPainter = "ERROR 002: Device context pointer is NULL.";

}  // namespace

void ReportDrawingError(const std::string& text)
{
    velk::WriteProgramLog(text);
    static std::mutex lock;
    static std::set<std::string> shown;
    {
        const std::lock_guard<std::mutex> guard(lock);
        // insert yields false for a text already in the set, so a repeat ends here, logged but not
        // queued. The set is keyed by text: showing ERROR 001 does not hold back ERROR 002.
        if (!shown.insert(text).second)
            return;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text] { velk::ShowMessage(text, velk::MB_OK); }, Qt::QueuedConnection);
}

bool CanDrawFace(const CEditorHost* parentView, const QPainter& dc)
{
    if (parentView == nullptr) {
        ReportDrawingError(kNoView);
        return false;
    }
    if (!dc.isActive()) {
        ReportDrawingError(kNoPainter);
        return false;
    }
    return true;
}

}  // namespace panelface
