// Names are typed as UTF-8 and kept in fields of a fixed number of bytes, where a letter such
// as "É" takes two: every entry of a name counts those bytes, and every cut of a name to a
// field's width leaves its letters whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "app/io/DatatekImport.h"
#include "app/io/ExcludesDatatekDlg.h"
#include "app/io/KdxToolbox.h"
#include "app/printing/labels/LabelLayouts.h"
#include "controller/LevelDefineDlg.h"
#include "controller/QX7Editor.h"
#include "controller/RouterDefDlg.h"
#include "controller/TieLineDialogChecks.h"
#include "controller/TieLineDialogs.h"
#include "controller/TieLineSheet.h"
#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_keypad/MkpKeypadCatalogue.h"
#include "panels/mkp_keypad/MkpUmdFileWriter.h"
#include "panels/mkp_keypad/MkpUmdTable.h"
#include "panels/mkp_small/MkpSmallPanel.h"
#include "platform/NameBytes.h"
#include "srcdest/GroupNamesDlg.h"
#include "srcdest/GroupNamesModel.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {
namespace namelimits {

constexpr const char* kE = "\u00C9";  // "É": two bytes

// What a refusal shown in a message box said: the run's last message, or empty when the run
// showed none (the answer queued for it is then dropped).
std::string Shown(const std::function<void()>& run)
{
    Prompts().AnswerMessage(IDOK);
    run();
    const std::vector<std::string> texts = Prompts().Texts();
    const std::string shown = texts.empty() ? std::string() : texts.back();
    Prompts().Reset();
    return shown;
}

// Types the text as a keyboard does: one key event for each letter, carrying the letter.
void TypeLetters(QLineEdit& edit, const std::string& text)
{
    for (const char32_t letter : QString::fromStdString(text).toUcs4())
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString::fromUcs4(&letter, 1), Qt::NoModifier);
}

// A sheet without pools or tie lines: the tie-line checks' and replicas' names.
struct TieSheet {
    CQX7Editor model;
    CTieLineSheet sheet{model, {}, 64, 64};
};

// One place where a name is typed: OK with a name (the refusal's text, empty when the name is
// taken) and, where it has an edit of its own, the edit's text after the name is typed into it.
struct NameEntry {
    std::string what;
    size_t maxBytes;
    std::function<std::string(const std::string& name)> refusal;
    std::function<std::string(const std::string& name)> typed;
};

template <class Window, class Data>
std::string TypedInto(Data& data, const std::string& name)
{
    Window window(data);
    window.show();
    TypeLetters(*window.NameEdit(), name);
    return window.NameEdit()->text().toStdString();
}

std::vector<NameEntry> NameEntries(TieSheet& tie)
{
    const std::vector<CGrpNamesModel::Row> noGroups;
    std::vector<NameEntry> entries;
    entries.push_back({"router", 16,
                       [](const std::string& name) {
                           CRouterDefDlg data;
                           data.Name = name;
                           data.Type = "Data";
                           data.Model = "Quorra 1";
                           data.Level = "1";
                           return Shown([&] { data.OnOK(); });
                       },
                       [](const std::string& name) {
                           CRouterDefDlg data;
                           return TypedInto<CRouterDefWindow>(data, name);
                       }});
    entries.push_back({"level", 16,
                       [](const std::string& name) {
                           CLevelDefineDlg data;
                           data.Name = name;
                           data.LevelType = "Analog Video";
                           data.RouterName = "R1";
                           return Shown([&] { data.OnOK(); });
                       },
                       [](const std::string& name) {
                           CLevelDefineDlg data;
                           return TypedInto<CLevelDefineWindow>(data, name);
                       }});
    entries.push_back({"tie pool", 10,
                       [&tie](const std::string& name) {
                           TiePoolForm form;
                           form.name = name;
                           form.capacity = "10";
                           form.threshold = "5";
                           form.fromLevels = {1};
                           form.toLevels = {3};
                           form.levelItems = 3;
                           return CheckTiePool(form, tie.sheet, [](const std::string&) { return true; }).message;
                       },
                       [&tie](const std::string& name) {
                           CAddTiePool window(tie.sheet, TiePoolForm{});
                           window.show();
                           TypeLetters(*window.NameEdit(), name);
                           return window.NameEdit()->text().toStdString();
                       }});
    entries.push_back({"tie line", 10,
                       [&tie](std::string name) { return CheckTielineName(name, "", "P1", tie.sheet).message; },
                       [&tie](const std::string& name) {
                           CAddTielineDlg window(tie.sheet, "1", "", {}, {});
                           window.show();
                           TypeLetters(*window.NameEdit(), name);
                           return window.NameEdit()->text().toStdString();
                       }});
    for (int table : {0, 1})
        entries.push_back({table == 0 ? "8-character group" : "4-character group", table == 0 ? 8u : 4u,
                           [noGroups, table](const std::string& name) {
                               CAddGrpNameModel add(noGroups, table);
                               add.name = name;
                               add.extSize = "0";
                               return Shown([&] { add.OnOK(); });
                           },
                           [noGroups, table](const std::string& name) {
                               CAddGrpNameModel add(noGroups, table);
                               return TypedInto<CAddGrpNameDlg>(add, name);
                           }});
    for (int column : {CExcludesDatatekFile::kNameColumn, CExcludesDatatekFile::kReplaceColumn})
        entries.push_back({column == CExcludesDatatekFile::kNameColumn ? "excluded name" : "its replacement", 8,
                           [column](const std::string& name) {
                               CExcludesDatatekFile excludes;
                               excludes.Rows = {{"CAM 1", "CAM 2"}};
                               (column == CExcludesDatatekFile::kNameColumn ? excludes.Rows[0].Name
                                                                            : excludes.Rows[0].Replace) = name;
                               return Shown([&] { excludes.OnCellChanged(0, column, "CAM 3"); });
                           },
                           nullptr});
    return entries;
}

// A name fills its bytes with a letter of two bytes at the end and is taken; one byte more is
// the same count of letters, and every entry refuses it with its reason. The edits take no
// letter that would not fit whole.
TEST(NameLimitsTest, EveryNameEntryCountsTheBytesItsNameIsKeptIn)
{
    TieSheet tie;
    for (const NameEntry& entry : NameEntries(tie)) {
        SCOPED_TRACE(entry.what);
        const std::string fits = std::string(entry.maxBytes - 2, 'A') + kE;
        const std::string over = std::string(entry.maxBytes - 1, 'A') + kE;
        EXPECT_EQ(entry.refusal(fits), "");
        EXPECT_EQ(entry.refusal(over), NameTooLongText(over, entry.maxBytes));
        if (entry.typed) {
            EXPECT_EQ(entry.typed(fits), fits);
            EXPECT_EQ(entry.typed(over), std::string(entry.maxBytes - 1, 'A'));
        }
    }
}

// A catalogue device of the 10-byte group "ABCÉFGHIJ", longer than the 8 bytes of a device
// name: it has no extension size, and the prefix of its devices is the group's first 4 bytes.
struct LongGroup {
    CQX7Editor controller;
    int group = -1;

    LongGroup()
    {
        group = controller.SetGroupName({-1, std::string("ABC") + kE + "FGHIJ", -1});
        CSrcDestDeviceDef device = MakeDevice(7, std::string("ABC") + kE + "FGHIJ", "AB 7", {1});
        device.group = group;
        controller.Sources.AddDevice(device);
    }
};

// The first field of the display panel's label row for a section labelled with the text.
std::string UmdLabelField(const std::string& label)
{
    CQX7Editor controller;
    CButtonList keys;
    PanelFields fields;
    panelfile::LevelMap levelMap{};
    PanelData panel{CModelNames::Find("MKPUMD")->panelFile, keys, fields, levelMap, nullptr, nullptr, controller};
    CUmdSectionTable display;
    CUmdSectionTable tally;
    std::vector<std::string> unknownDeviceRows;
    MkpUmdFileData family{*MkpUmdTable().Find("MKPUMD"), display, tally, unknownDeviceRows};
    const int slot = display.SetRange(CUmdSectionTable::kNone, 0, 9);
    display.Section(slot)->kind = CUmdSection::kLabel;
    display.Section(slot)->label = label;
    CPanelFileWriter out;
    CMkpUmdFileWriter(panel, family).Write(out, fields.header);
    const std::string file = out.Bytes();
    const size_t row = file.find("\r\n" + label.substr(0, 3));
    return row == std::string::npos ? "no label row" : file.substr(row + 2, file.find(',', row) - row - 2);
}

// Every cut of a name to a field's width or to a part of a name stops before a letter that
// would not fit whole (where a byte cut would have kept one of its two bytes).
TEST(NameLimitsTest, NoNameIsCutInsideALetter)
{
    LongGroup longGroup;
    TieSheet tie;
    const std::string e = kE;
    struct Cut {
        std::string what;
        std::string name;
        std::string kept;
        std::function<std::string(const std::string&)> cut;
    };
    const Cut cuts[] = {
        {"edit-copy name (15 bytes and $)", "ABCDEFGHIJKLMN" + e, "ABCDEFGHIJKLMN_$",
         [](const std::string& name) { return CModelNames::MakeEditCopyName(name); }},
        {"display panel's label (8 bytes)", "ABCDEFG" + e, "ABCDEFG ", UmdLabelField},
        {"controller's group prefix (4 bytes)", "", "ABC",
         [&](const std::string&) {
             std::string prefix;
             std::string extension = "ABC" + e + "FGHIJ";
             longGroup.controller.SplitDeviceName(7, prefix, extension, 0, 1);
             return prefix;
         }},
        {"keypad's group prefix (4 bytes)", "", "ABC",
         [&](const std::string&) {
             const CMkpKeypadCatalogue catalogue(longGroup.controller.Sources);
             return catalogue.PrefixPairs(longGroup.controller).at(0).prefix8;
         }},
        {"small panel's group (4 bytes)", "", "ABC",
         [&](const std::string&) {
             return mkpsmall::SplitGroup(longGroup.controller, longGroup.group, 0).value_or("none");
         }},
        {"tie line's replica (10 bytes)", "ABCDEFGH" + e, "ABCDEFGH0",
         [&](const std::string& name) { return tie.sheet.MakeReplicaName(name); }},
        {"imported 4-character name", "A" + e + "RO 12", "A12",
         [](const std::string& name) { return DatatekImport::MakeName4(name); }},
        {"imported level-format 4-character name", "A" + e + "RO 12", "A12",
         [](const std::string& name) { return CKdxToolbox::LevelName4(name); }},
        {"label lines (5 bytes, last 3)", "CAME" + e + "RA", "CAME|" + e + "RA",
         [](std::string name) {
             const std::string second = SplitLabelText(name);
             return name + "|" + second;
         }},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(c.cut(c.name), c.kept) << c.what;
}

}  // namespace namelimits
}  // namespace
}  // namespace velk::test
