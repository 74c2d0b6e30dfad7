#include "app/printing/labels/LabelFont.h"

#include <QFontDatabase>

#include "app/printing/labels/LabelLayouts.h"

std::string LabelFontFace()
{
    for (const char* face : {kLabelFontFace, "URW Gothic", "TeX Gyre Adventor", "DejaVu Sans"})
        if (QFontDatabase::hasFamily(face))
            return face;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}
