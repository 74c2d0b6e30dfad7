// The source/destination list editor of a controller with no devices yet ("QX7"), on a
// document of its own, its dialogs the program's Qt dialogs: the editor whose dialogs a person
// opens from the list.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "controller/QX7Editor.h"
#include "srcdest/SrcDestEditor.h"
#include "srcdest/SrcDestQtDialogs.h"

namespace velk::test {

struct SrcDestOnScreen {
    SrcDestOnScreen()
    {
        EXPECT_EQ(doc.OnNewDocument(), 1);
        EXPECT_EQ(doc.Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
        EXPECT_EQ(CQX7Editor(doc.GetEditorContext()).SaveToDataStore("QX7"), 1);
        editor = std::make_unique<CSrcDestEditor>(doc.GetEditorContext());
        editor->SetDialogs(std::make_unique<CSrcDestQtDialogs>(*editor));
        editor->OpenList(7, CVelkEditor::kLoadStored);
    }

    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    std::unique_ptr<CSrcDestEditor> editor;
};

}  // namespace velk::test
