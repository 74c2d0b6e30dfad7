/*
 * Supplies the fixed data from which a menu bar, a toolbar, status prompts and shortcuts can be
 * built; nothing here creates a widget or runs a command. The menu is a tree put together by three
 * small builders, while the toolbar, prompts and key sequences are separate tables tied to it by
 * command id alone. Each table is a function-local static, built on the first call that reaches it
 * and unchanged afterwards. A new command therefore needs its id entered in each table where it
 * should appear, as nothing checks the tables against each other.
 */
#include "app/frame/MainMenu.h"

#include <map>

namespace {

// Builds a leaf entry. The text initialises a std::string, so it must not be null.
MainMenuItem Cmd(const char* text, int id, bool greyed = false)
{
    // The values are matched to MainMenuItem's members by position (Text, Id, Items, Greyed), so
    // reordering the struct breaks this line and the one in Popup.
    return {text, id, {}, greyed};
}

// An item with every member at its default: empty text, Id 0, no entries, not greyed.
MainMenuItem Separator()
{
    return {};
}

// Shares Id 0 with a separator, so the text must not be empty or the two could no longer be told
// apart by it. Greyed here marks the pop-up itself and is not copied into its entries.
MainMenuItem Popup(const char* text, std::vector<MainMenuItem> items, bool greyed = false)
{
    return {text, 0, std::move(items), greyed};
}

// Builds the whole tree by value, nested pop-ups included; MainMenu calls it once and keeps the
// result.
std::vector<MainMenuItem> MakeMainMenu()
{
    // The part of a text after the tab is only a label: "&Undo\tCtrl+Z" binds no key here. The
    // sequences stand in CommandAccelerators, so a changed key has to be edited in both places.
    // Edit and Tools carry the greyed mark on the pop-up while their commands keep false; the
    // hexadecimal-names command carries its own.
    return {
        Popup("&File",
              {
                  Cmd("&New\tCtrl+N", ID_FILE_NEW),
                  Cmd("&Open...\tCtrl+O", ID_FILE_OPEN),
                  Cmd("&Save\tCtrl+S", ID_FILE_SAVE),
                  Cmd("Save &As...", ID_FILE_SAVE_AS),
                  Separator(),
                  Cmd("&Print...\tCtrl+P", ID_FILE_PRINT),
                  Cmd("Print Pre&view", ID_FILE_PRINT_PREVIEW),
                  Cmd("P&rint Setup...", ID_FILE_PRINT_SETUP),
                  Separator(),
                  Cmd("Data Store...", ID_DATA_STORE),
                  Cmd("Set Backup DataStore Settings", ID_BACKUP_SETTINGS),
                  Cmd("Backup DataStore", ID_BACKUP_DATASTORE),
                  Cmd("Restore DataStore from Backup", ID_RESTORE_DATASTORE),
                  Separator(),
                  Cmd("Import QX7 Config File", ID_IMPORT_QX7_CONFIG),
                  Cmd("Import Panel Config File", ID_IMPORT_PANEL_CONFIG),
                  Popup("Datatek",
                        {
                            Cmd("Exclude list of Src/Dest names", ID_DATATEK_EXCLUDE_LIST),
                            Cmd("Import Datatek Config File", ID_IMPORT_DATATEK_CONFIG),
                        }),
                  Cmd("Load KDX Device List", ID_LOAD_KDX_DEVICE_LIST),
                  Separator(),
                  Cmd("Set Export Src/Dest list Settings", ID_EXPORT_SETTINGS),
                  Cmd("Export Src/Dest list", ID_EXPORT_SRC_DEST_LIST),
                  Cmd("Export Src/Dest CSV File", ID_EXPORT_SRC_DEST_CSV),
                  Separator(),
                  Cmd("Recent File", ID_FILE_MRU_FIRST),
                  Separator(),
                  Cmd("E&xit", ID_APP_EXIT),
              }),
        Popup("&Edit",
              {
                  Cmd("&Undo\tCtrl+Z", ID_EDIT_UNDO),
                  Separator(),
                  Cmd("Cu&t\tCtrl+X", ID_EDIT_CUT),
                  Cmd("&Copy\tCtrl+C", ID_EDIT_COPY),
                  Cmd("&Paste\tCtrl+V", ID_EDIT_PASTE),
              },
              true),
        Popup("&View",
              {
                  Cmd("&Toolbar", ID_VIEW_TOOLBAR),
                  Cmd("&Status Bar", ID_VIEW_STATUS_BAR),
                  Separator(),
                  Cmd("Use Hexidecimal Values in Device Names", ID_HEX_DEVICE_NAMES, true),
                  Cmd("&Small icons View", ID_SMALL_ICONS),
                  Cmd("View Device Description (ToolTips)", ID_VIEW_DEVICE_TOOLTIPS),
                  Cmd("&Enable New group added Message", ID_ENABLE_ADD_GROUP_MSG),
              }),
        Popup("&Tools", {Cmd("&Customize...", ID_CUSTOMIZE)}, true),
        Popup("&Program",
              {
                  Cmd("Send Configurations to All Devices", ID_SEND_CONFIG_TO_ALL),
                  Cmd("Send Config to Panels Only", ID_SEND_CONFIG_TO_PANELS),
                  Separator(),
                  Cmd("Restore Tie Lines", ID_RESTORE_TIELINES),
                  Separator(),
                  Cmd("Setup Transfer Parameters", ID_SETUP_TRANSFER_PARAMETERS),
                  Cmd("Broadcast Subnet", ID_BROADCAST_SUBNET),
                  Cmd("Diagnostic: Auto Pgm Cycle", ID_AUTO_PROGRAM_CYCLE),
              }),
        Popup("&Help",
              {
                  Cmd("&Help Topics", ID_HELP_INDEX),
                  Separator(),
                  Cmd("&About Velk...", ID_APP_ABOUT),
              }),
    };
}

}  // namespace

// Returns a reference to the one shared tree, so callers can hold it, or pointers to its items,
// for as long as the program runs.
const std::vector<MainMenuItem>& MainMenu()
{
    // Initialised on the first call; C++ guarantees that this happens once even when threads
    // arrive together.
    static const std::vector<MainMenuItem> menu = MakeMainMenu();
    return menu;
}

// Holds ids only, and 0 can mark a gap because no command id is 0. ID_CONTEXT_HELP and the last
// three ids have no entry in the menu tree, so code that needs them cannot rely on walking
// MainMenu.
const std::vector<int>& MainToolbar()
{
    static const std::vector<int> toolbar = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
        ID_FILE_PRINT, 0,
        ID_APP_ABOUT, ID_CONTEXT_HELP, 0,
        ID_PROGRAM_DEVICES, ID_PROGRAM_ALL_PANELS, ID_VERIFY_ALL_PANELS,
    };
    return toolbar;
}

// An entry without "\n" has a prompt but no tool tip, as with ID_DATA_STORE, so a caller splitting
// the text must allow for a missing second part. Should an id be listed twice, the map keeps the
// first entry and silently drops the later one.
std::string CommandPrompt(int id)
{
    // The program's own prompts, then the framework's standard ones.
    static const std::map<int, std::string> prompts = {
        {ID_SEND_CONFIG_TO_ALL, "Program all devices in System"},
        {ID_DATA_STORE, "Set Data Store Parameters"},
        {ID_AUTO_PROGRAM_CYCLE, "Diagnostic mode Automatic Reprogramming"},
        {ID_IMPORT_QX7_CONFIG, "Import Standard QX-7 configuration file to create new configuration"},
        {ID_SMALL_ICONS, "Main view with Small icons"},
        {ID_RESTORE_TIELINES, "Restoring the tie line takes"},
        {ID_PROGRAM_DEVICES, "Send Configuration To All Present Devices\nProgram Devices"},
        {ID_PROGRAM_ALL_PANELS, "Program All Panels\nProgram All Panels"},
        {ID_VERIFY_ALL_PANELS, "Verify All Panel Configuration Information\nVerify All Panels"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_HELP_INDEX, "Opens Help\nHelp Topics"},
        {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
    };
    // Both ends count, so 57616 to 57631 share this one prompt, and 57632 goes on to the table.
    // The test comes first, so a table entry for an id in this range would never be used.
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        return "Open this document";
    // Uses find because operator[] is not available on a const map, and would add an empty entry
    // for an unknown id on any other.
    auto found = prompts.find(id);
    return found == prompts.end() ? std::string() : found->second;
}

// An id without keys gives an empty list. Where the menu text shows a key, that key stands first
// here, with any alternative after it: Cut gives "Ctrl+X", then "Shift+Del". The pane commands and
// ID_HELP have keys but no menu entry.
std::vector<std::string> CommandAccelerators(int id)
{
    // The map is keyed by command, so it does not notice one sequence given to two commands; Qt
    // treats such a shortcut as ambiguous when both are active and triggers neither.
    static const std::map<int, std::vector<std::string>> accelerators = {
        {ID_FILE_NEW, {"Ctrl+N"}},
        {ID_FILE_OPEN, {"Ctrl+O"}},
        {ID_FILE_SAVE, {"Ctrl+S"}},
        {ID_FILE_PRINT, {"Ctrl+P"}},
        {ID_EDIT_UNDO, {"Ctrl+Z", "Alt+Backspace"}},
        {ID_EDIT_CUT, {"Ctrl+X", "Shift+Del"}},
        {ID_EDIT_COPY, {"Ctrl+C", "Ctrl+Ins"}},
        {ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"}},
        {ID_NEXT_PANE, {"F6"}},
        {ID_PREV_PANE, {"Shift+F6"}},
        {ID_CONTEXT_HELP, {"Shift+F1"}},
        {ID_HELP, {"F1"}},
    };
    auto found = accelerators.find(id);
    return found == accelerators.end() ? std::vector<std::string>() : found->second;
}
