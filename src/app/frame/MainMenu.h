#pragma once

#include <string>
#include <vector>

// The command ids of the main menu and toolbar. The program dispatches on these numbers.
enum MainCommandId : int {
    ID_CUSTOMIZE = 200,
    ID_SEND_CONFIG_TO_ALL = 32771,
    ID_SETUP_TRANSFER_PARAMETERS = 32772,
    ID_PROGRAM_DEVICES = 32773,  // toolbar: the same as 32771
    ID_BROADCAST_SUBNET = 32774,
    ID_DATA_STORE = 32775,
    ID_AUTO_PROGRAM_CYCLE = 32776,
    ID_HEX_DEVICE_NAMES = 32777,
    ID_PROGRAM_ALL_PANELS = 32778,  // toolbar: the same as 32779
    ID_SEND_CONFIG_TO_PANELS = 32779,
    ID_LOAD_KDX_DEVICE_LIST = 32780,
    ID_IMPORT_QX7_CONFIG = 32782,
    ID_VERIFY_ALL_PANELS = 32783,
    ID_SMALL_ICONS = 32784,
    ID_BACKUP_DATASTORE = 32789,
    ID_BACKUP_SETTINGS = 32790,
    ID_RESTORE_DATASTORE = 32791,
    ID_EXPORT_SETTINGS = 32794,
    ID_EXPORT_SRC_DEST_LIST = 32795,
    ID_DATATEK_EXCLUDE_LIST = 32799,
    ID_IMPORT_DATATEK_CONFIG = 32800,
    ID_VIEW_DEVICE_TOOLTIPS = 32801,
    ID_ENABLE_ADD_GROUP_MSG = 32802,
    ID_IMPORT_PANEL_CONFIG = 32803,
    ID_EXPORT_SRC_DEST_CSV = 32805,
    ID_RESTORE_TIELINES = 32806,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    // Sent by the controller's tie-line dialog to print its lists.
    ID_PRINT_CONTROLLER_LISTS = ID_FILE_PRINT,
};

// One entry of menu 128: a command (Id > 0), a separator (Id 0, no text) or a pop-up (Id 0,
// a text and entries). Texts are the menu's own, "&" marking the access key and "\t" setting
// off the accelerator's text.
struct MainMenuItem {
    std::string Text;
    int Id = 0;
    std::vector<MainMenuItem> Items;
    bool Greyed = false;  // greyed in the menu itself, whatever the command's rule says
};

// Menu 128 from left to right. The recent-file list stands in it as the one entry
// ID_FILE_MRU_FIRST ("Recent File"), which the list's entries replace.
const std::vector<MainMenuItem>& MainMenu();

// Toolbar 128 from left to right; 0 is a separator.
const std::vector<int>& MainToolbar();

// The status-bar prompt of a command and, after "\n", its tool tip; empty when it has none.
std::string CommandPrompt(int id);

// The key sequences of accelerator table 128 that reach a command (Qt's portable text).
std::vector<std::string> CommandAccelerators(int id);
