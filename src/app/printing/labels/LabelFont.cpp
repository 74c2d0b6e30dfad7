/*
 * Picks an installed face for the labels and resolves a requested face, size and weight to the
 * family and style that are really drawn.
 */
#include "app/printing/labels/LabelFont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include "app/printing/labels/LabelLayouts.h"

std::string LabelFontFace()
{
    for (const char* face : {kLabelFontFace, "URW Gothic", "TeX Gyre Adventor", "DejaVu Sans"})
        if (QFontDatabase::hasFamily(face))
            return face;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

QFont ShownLabelFont(const std::string& face, float pointSize, bool bold, bool italic)
{
    QFont requested(QString::fromStdString(face));
    if (pointSize > 0)
        requested.setPointSizeF(pointSize);
    requested.setBold(bold);
    requested.setItalic(italic);
    // QFontInfo is read only after size, bold and italic are set, as they help decide which style
    // is matched.
    const QFontInfo drawn(requested);
    QFont shown = QFontDatabase::font(drawn.family(), drawn.styleName(), drawn.pointSize());
    if (shown.family() != drawn.family()) {
        // A face the database cannot give by its style's name: what was drawn, as it was asked.
        shown = requested;
        shown.setFamily(drawn.family());
    }
    // The database was given whole points, so a size such as 8.5 is set again here.
    if (pointSize > 0)
        shown.setPointSizeF(pointSize);
    return shown;
}
