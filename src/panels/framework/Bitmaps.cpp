#include "panels/framework/Bitmaps.h"

#include <QString>

// The resource file is compiled into this static library; naming its initialiser here keeps
// the linker from dropping it.
static void InitPanelResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(panels);
        return true;
    }();
    (void)done;
}

QPixmap LoadBitmapResource(int id)
{
    InitPanelResources();
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}
