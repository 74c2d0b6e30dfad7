/*
 * Builds the table of device models at compile time and answers the lookups from it. Small
 * constexpr builders fill the columns that similar models share, Panel adds the strip mask,
 * panel-file columns and pictures, and kModels collects the finished rows. The queries by model
 * name go through Find and fall back to a neutral value when it returns nullptr, so a new row
 * reaches them without a change to their code. The table is constant, so lookups need no lock or
 * set-up, and returned row pointers and views stay valid for the whole run. The edit-copy name
 * functions read no row.
 */
#include "model/ModelNames.h"

#include "platform/NameBytes.h"

namespace {

using F = CModelNames::Family;
using E = CModelNames::EditorKind;
using P = CModelNames::FunctionPane;
using M = CModelNames;

// Each auxiliary grid has its own bit, so masks combine with OR. The source bit is kept separate
// because RLP-2 shows that list without the destination one.
constexpr unsigned kSourceExclude = AuxGridBit(AuxGrid::SourceExclude);
constexpr unsigned kBothExclude = kSourceExclude | AuxGridBit(AuxGrid::DestinationExclude);
constexpr unsigned kVdpGrids = AuxGridBit(AuxGrid::VdpSources) | AuxGridBit(AuxGrid::VdpDestinations) |
                               AuxGridBit(AuxGrid::VdpSourceGroups) | AuxGridBit(AuxGrid::VdpDestGroups);
constexpr unsigned kKeypadGrids = AuxGridBit(AuxGrid::KeypadSources) | AuxGridBit(AuxGrid::KeypadDestinations);
constexpr unsigned kMkp48Grid = AuxGridBit(AuxGrid::Mkp48Sources);
constexpr unsigned kMkp32Grid = AuxGridBit(AuxGrid::Mkp32Sources);

// The mouse masks nest: 1 | 2 gives 3, the move bit makes it 7 and the double click 15. A message
// whose bit is absent is not passed to the editor.
constexpr unsigned kUpDown = M::kLButtonUp | M::kRButtonDown;
constexpr unsigned kUpDownMove = kUpDown | M::kMouseMove;
constexpr unsigned kAllMouse = kUpDownMove | M::kLButtonDblClk;

constexpr unsigned kCustom = M::kSourceCustomStatus | M::kDestCustomStatus;
constexpr unsigned kMarks = M::kTemplateView;
constexpr unsigned kClear = M::kClearDefaultDest;
// Comes to 4 | 8 | 16 | 32 = 60. Only rows built by MkpTemplate use it, so only they get the
// default-destination double click and the template choice.
constexpr unsigned kTemplatePanel = M::kClearDefaultDest | M::kDefaultDestDblClk | M::kTemplateView | M::kSelectTemplate;

// The panel-file columns of the model groups that share them.
using PF = CModelNames::PanelFile;
// Bits 1 | 2 | 4 | 8 = 15. HasExcludeLists looks at the source-exclude bit alone, so every group
// built on this mask reports exclude lists, RLP-2 included, although its file drops the
// destination section.
constexpr uint32_t kRlpSmallSections = PF::kMisc | PF::kSourceExclude | PF::kDestExclude | PF::kSourceStatus;
// Carries neither exclude section, so HasExcludeLists is false for the keypad and display panels.
constexpr uint32_t kKeypadSections = PF::kMisc | PF::kSourceStatus | PF::kDestStatus;
//                               sections                                       named  tight  mode2  fail  pane   cancel
constexpr PF kRlp32File =       {PF::kBaseSourceSections,                         false, true,  false, 0,    false};
// RLP-2, RLP-MX/16 and RLP-SX/16: a new editor leaves the panes' shared pane mode and exclude row
// alone; the working view's editors start with them as they are, and a send run's temporaries on
// the scheduler's thread must not change what the user's next double click does.
constexpr PF kRlp2File =        {kRlpSmallSections & ~PF::kDestExclude,           false, true,  true,  0,    false};
// With no section bit set, Has answers false for each common section. The false in the mode2
// column makes a document build read nothing instead of the stored copy.
constexpr PF kRlp64File =       {0,                                               true,  false, false, 1,    false};
// The keypad panels' readers repaint the face once a file is read.
constexpr PF kRlpSmallFile =    {kRlpSmallSections,                               false, false, true,  0,    true,  PF::CancelFace::None, true};
// The common base of the MX and SX files below, which change nothing but the Cancel column.
constexpr PF kRlpDirectFile =   {kRlpSmallSections | PF::kDirectDestination,      false, false, true,  0,    false, PF::CancelFace::None, true};
constexpr PF kMkpSmallFile =    {kRlpSmallSections | PF::kDestStatus,             false, false, true,  1,    true};
// The three template files share the failure result 1 and the strip-hiding Cancel. They differ in
// sections, and the MKP-64 file keeps SYSTEM_NAME as read where the other two write device name
// and model.
constexpr PF kMkp32File =       {PF::kMisc | PF::kTemplate,                       true,  false, true,  1,    true,  PF::CancelFace::HideStrip};
constexpr PF kMkp48File =       {PF::kMisc | PF::kTemplate | PF::kSourceStatus,   true,  false, true,  1,    true,  PF::CancelFace::HideStrip};
constexpr PF kMkp64File =       {PF::kTemplate,                                   false, false, true,  1,    true,  PF::CancelFace::HideStrip};
// No common sections, nothing read in a document build, and the shared pane mode is left alone by
// a new editor.
constexpr PF kMkpLevelKeyFile = {0,                                               false, false, false, 1,    false};
constexpr PF kMkpKeypadFile =   {kKeypadSections,                                 true,  false, true,  1,    true};
// Same sections as the keypad file, but SYSTEM_NAME stays as read, a document build reads nothing
// and a new editor does not reset the shared pane mode.
constexpr PF kMkpDisplayFile =  {kKeypadSections,                                 false, false, false, 1,    false};
// The VDP reader repaints the view once a file is read, as the RLP keypad panels' do.
constexpr PF kVdpFile =         {PF::kPasswordAndKeypad,                          true,  false, true,  0,    true,  PF::CancelFace::HideStrip, true};

// A panel file's columns with the face's own Cancel.
constexpr PF WithCancel(PF file, PF::CancelFace face)
{
    // The parameter is a copy, so kRlpDirectFile keeps its own Cancel and can serve as the base of
    // both variants.
    file.cancelFace = face;
    return file;
}
constexpr PF kRlpMxFile = WithCancel(kRlpDirectFile, PF::CancelFace::Repaint);
constexpr PF kRlpSxFile = WithCancel(kRlpDirectFile, PF::CancelFace::ClearDefaultDestination);

// A panel's row with the standard strip's visibility mask of its model, its panel-file columns
// and its pictures on the system diagram.
constexpr M::Row Panel(M::Row row, int stripMask, const PF& file, M::Picture picture, M::Picture smallPicture)
{
    // These four columns are overwritten whatever the builder put there. A panel row that does not
    // pass through here must set them itself, as RLP-32, RLP-2, RLP-64/8 and MKPUMD do, or it
    // keeps a zero mask and empty pictures.
    row.stripMask = stripMask;
    row.panelFile = file;
    row.picture = picture;
    row.smallPicture = smallPicture;
    return row;
}

// The RLP panels with both exclude lists.
constexpr M::Row RlpWithExcludes(std::string_view model, int code, std::string_view typeName,
                                 std::string_view editorClass, unsigned strip)
{
    // keptGrids stays 0: these editors are not handed the exclude grids, so making them afresh on
    // tab activation needs no second hand-over.
    return {.model = model, .typeCode = code, .typeName = typeName, .family = F::Rlp, .editor = E::Rlp,
            .editorClass = editorClass, .shownGrids = kBothExclude, .recreatedGrids = kBothExclude,
            .viewNameBeforeLoad = true, .mouse = kUpDown, .strip = strip, .refreshLoadMode = M::kRefreshForSend};
}

// The small MKP panels: both exclude lists and the function pane.
constexpr M::Row MkpSmall(std::string_view model, int code, std::string_view typeName, std::string_view editorClass,
                          bool repaintsItself = false)
{
    // The strip operations come to 3 | 4 | 16 = 23 for the whole group. Only MKP-XY passes true
    // for repaintsItself, which makes the working view's refresh skip it.
    return {.model = model, .typeCode = code, .typeName = typeName, .family = F::Mkp, .editor = E::MkpSmall,
            .editorClass = editorClass, .shownGrids = kBothExclude, .recreatedGrids = kBothExclude,
            .viewNameBeforeLoad = true, .functionPane = P::Show, .mouse = kUpDown,
            .strip = kCustom | kClear | kMarks, .repaintsItself = repaintsItself,
            .refreshLoadMode = M::kRefreshForSend};
}

constexpr M::Row MkpTemplate(std::string_view model, int code, std::string_view typeName,
                             std::string_view editorClass, unsigned grid, P pane)
{
    // The custom-status operations depend on having a grid: MKP-48 passes one and gets 60 | 3 =
    // 63, MKP-64 passes 0 and gets 60. No refresh mode is set because the template editors render
    // the device's file when they are built.
    return {.model = model, .typeCode = code, .typeName = typeName, .family = F::Mkp, .editor = E::MkpTemplate,
            .editorClass = editorClass, .shownGrids = grid, .keptGrids = grid, .recreatedGrids = grid,
            .functionPane = pane, .mouse = kAllMouse, .strip = kTemplatePanel | (grid ? kCustom : 0u),
            .refreshLoadMode = M::kNoRefresh};
}

constexpr M::Row MkpLevelKey(std::string_view model, int code, std::string_view typeName,
                             std::string_view editorClass, unsigned strip)
{
    // The grid columns keep their zero defaults. The strip is a parameter because the MKP-72
    // models also mark inherited buttons (4 | 16 = 20) while the MKP-36 models do not (4).
    return {.model = model, .typeCode = code, .typeName = typeName, .family = F::Mkp, .editor = E::MkpLevelKey,
            .editorClass = editorClass, .functionPane = P::Show, .mouse = kUpDown, .strip = strip,
            .refreshLoadMode = M::kRefreshStored};
}

constexpr M::Row MkpKeypad(std::string_view model, int code, std::string_view typeName, std::string_view editorClass)
{
    // The editor keeps the grids it got at start-up, and tab activation replaces them, so
    // handsGridsAgain must go with recreatedGrids here; otherwise the editor would go on holding
    // the replaced ones.
    return {.model = model, .typeCode = code, .typeName = typeName, .family = F::Mkp, .editor = E::MkpKeypad,
            .editorClass = editorClass, .shownGrids = kKeypadGrids, .keptGrids = kKeypadGrids,
            .recreatedGrids = kKeypadGrids, .handsGridsAgain = true, .functionPane = P::Show,
            .mouse = kUpDownMove, .strip = kCustom | kMarks, .refreshLoadMode = M::kRefreshForSend};
}

// Only the "VDP-16160" tab makes the four grids afresh; that editor also repaints itself.
constexpr M::Row Vdp(std::string_view model, int code, std::string_view typeName, bool freshGrids = false)
{
    // freshGrids drives three columns that belong together: making the grids afresh, handing them
    // over again and leaving the repaint to the editor. With false, the start-up grids stay in
    // use. All VDP rows name one class, so the working view holds a single editor for them.
    return {.model = model, .typeCode = code, .typeName = typeName, .family = F::Vdp, .editor = E::Vdp,
            .editorClass = "CVdpEditor", .shownGrids = kVdpGrids, .keptGrids = kVdpGrids,
            .recreatedGrids = freshGrids ? kVdpGrids : 0u, .handsGridsAgain = freshGrids, .mouse = kUpDown,
            .strip = kMarks, .repaintsItself = freshGrids, .refreshLoadMode = M::kRefreshForSend};
}

// Both controller models are edited on the one controller page under one view name; a
// controller listed as a panel shows as the unknown panel.
constexpr M::Row Controller(std::string_view model)
{
    // Does not go through Panel, so the strip mask stays 0 and the panel-file columns keep their
    // defaults. The two rows made here differ in the model name alone.
    return {.model = model, .typeCode = 13, .typeName = "qx7", .family = F::Controller, .editor = E::Controller,
            .editorClass = "CQX7EditDlg", .viewName = "QX7-REV-02", .refreshLoadMode = M::kRefreshStored,
            .picture = M::kUnknownPanelPicture, .smallPicture = M::kUnknownPanelSmallPicture};
}

// Row order is visible to callers through Rows and ModelsOfKind, and the searches return the first
// match, so a repeated model or type code would hide the later row; only code 13 occurs twice.
// Designated initializers must follow the declaration order of Row. Type names cannot be worked
// out from the model: "JD-4" has "vdp4".
constexpr M::Row kModels[] = {
    {.model = "RLP-32", .typeCode = 1, .typeName = "rlp32", .family = F::Rlp, .editor = E::Rlp, .stripMask = 0xF8F,
     .editorClass = "CRlp32Editor", .mouse = kUpDown, .strip = kClear | kMarks, .okArgument = 1,
     .refreshLoadMode = M::kRefreshStored, .panelFile = kRlp32File,
     .picture = {262, 75, 48}, .smallPicture = {393, 53, 34}},
    {.model = "RLP-2", .typeCode = 2, .typeName = "rlp2", .family = F::Rlp, .editor = E::Rlp, .stripMask = 0xDAF,
     .editorClass = "CRlp2Editor", .shownGrids = kSourceExclude, .recreatedGrids = kSourceExclude,
     .viewNameBeforeLoad = true, .mouse = kUpDown, .strip = kCustom | kMarks, .refreshLoadMode = M::kRefreshForSend, .panelFile = kRlp2File,
     .picture = {267, 75, 48}, .smallPicture = {392, 53, 34}},
    {.model = "RLP-64/8", .typeCode = 3, .typeName = "rlp64", .family = F::Rlp, .editor = E::Rlp, .stripMask = 0xD8F,
     .editorClass = "CRlp64Editor", .mouse = kUpDownMove, .strip = kMarks, .refreshLoadMode = M::kRefreshStored, .panelFile = kRlp64File,
     .picture = {266, 75, 48}, .smallPicture = {394, 53, 34}},
    Panel(RlpWithExcludes("RLP-XY/16", 4, "rlpxy", "CRlpXYEditor", kCustom | kMarks), 0xFAF, kRlpSmallFile,
          {263, 75, 48}, {398, 53, 34}),
    Panel(RlpWithExcludes("RLP-SX/16", 5, "rlpsx", "CRlpSXEditor", kCustom | kClear | kMarks), 0xFAF, kRlpSxFile,
          {268, 75, 48}, {396, 53, 34}),
    Panel(RlpWithExcludes("RLP-MX/16", 6, "rlpmx", "CRlpMXEditor", kCustom | kClear | kMarks), 0xFAF, kRlpMxFile,
          {297, 75, 48}, {395, 53, 34}),
    Panel(RlpWithExcludes("RLP-SD16", 16, "rlpsd16", "CRlpSD16", M::kSourceCustomStatus | kMarks), 0xFAF, kRlpSmallFile,
          {324, 75, 48}, {397, 53, 34}),
    Panel(MkpTemplate("MKP-64", 11, "mkp64", "CMkp64Editor", 0, P::Show), 0xF9F, kMkp64File,
          {305, 75, 48}, {378, 53, 34}),
    Panel(MkpTemplate("MKP-128", 14, "mkp128", "CMkp64Editor", 0, P::Show), 0xF9F, kMkp64File,
          {320, 75, 48}, {405, 53, 34}),
    Panel(MkpTemplate("MKP-192", 49, "mkp192", "CMkp64Editor", 0, P::Show), 0xF9F, kMkp64File,
          {520, 75, 58}, {521, 53, 40}),
    Panel(MkpSmall("MKP-XY", 15, "mkpxy", "CMkpXYEditor", true), 0xFEF, kMkpSmallFile,
          {323, 79, 48}, {377, 57, 34}),
    Panel(MkpLevelKey("MKP-72", 29, "mkp72", "CMkp72Editor", kClear | kMarks), 0xF8F, kMkpLevelKeyFile,
          {342, 79, 48}, {404, 56, 34}),
    Panel(MkpLevelKey("MKP-72-2", 50, "mkp72_2", "CMkp72Editor", kClear | kMarks), 0xF8F, kMkpLevelKeyFile,
          {522, 79, 48}, {523, 56, 34}),
    Panel(MkpLevelKey("MKP-36", 30, "mkp36", "CMkp36Editor", kClear), 0xF8F, kMkpLevelKeyFile,
          {346, 79, 48}, {401, 56, 34}),
    Panel(MkpLevelKey("MKP-36-2", 51, "mkp36_2", "CMkp36Editor", kClear), 0xF8F, kMkpLevelKeyFile,
          {524, 79, 48}, {525, 56, 34}),
    Panel(MkpSmall("MKP-2", 37, "mkp2", "CMkp2Editor"), 0xFEF, kMkpSmallFile,
          {365, 79, 48}, {399, 56, 35}),
    {.model = "MKPUMD", .typeCode = 38, .typeName = "mkpumd", .family = F::Mkp, .editor = E::MkpDisplay, .stripMask = 0xDEF,
     .editorClass = "CMkpUmdEditor", .mouse = kUpDown, .strip = kCustom | kMarks, .takesTimerTicks = true,
     .refreshLoadMode = M::kRefreshStored, .panelFile = kMkpDisplayFile,
     .picture = {367, 75, 48}, .smallPicture = {379, 53, 34}},
    Panel(MkpTemplate("MKP-48", 39, "mkp48", "CMkp48Editor", kMkp48Grid, P::Show), 0xFBF, kMkp48File,
          {374, 75, 48}, {402, 53, 34}),
    Panel(MkpKeypad("MKPMMA", 41, "mkpmma", "CMkpMMAEditor"), 0xDEF, kMkpKeypadFile,
          {427, 79, 48}, {428, 54, 34}),
    Panel(MkpKeypad("MKPMMB", 42, "mkpmmb", "CMkpMMBEditor"), 0xDEF, kMkpKeypadFile,
          {426, 79, 48}, {429, 54, 34}),
    Panel(MkpSmall("MKP-MX", 43, "mkpmx", "CMkpMXEditor"), 0xFEF, kMkpSmallFile,
          {487, 79, 48}, {488, 53, 34}),
    Panel(MkpSmall("MKP-SX", 44, "mkpsx", "CMkpSXEditor"), 0xFEF, kMkpSmallFile,
          {489, 75, 48}, {490, 53, 34}),
    Panel(MkpSmall("MKP-1", 45, "mkp1", "CMkp1Editor"), 0xFEF, kMkpSmallFile,
          {491, 79, 48}, {492, 56, 34}),
    Panel(MkpKeypad("MKPDTA", 46, "mkpdta", "CMkpDTAEditor"), 0xDEF, kMkpKeypadFile,
          {497, 79, 48}, {496, 54, 34}),
    Panel(MkpKeypad("MKPDTB", 47, "mkpdtb", "CMkpDTBEditor"), 0xDEF, kMkpKeypadFile,
          {500, 79, 48}, {499, 54, 34}),
    Panel(MkpTemplate("MKP-32", 48, "mkp32", "CMkp32Editor", kMkp32Grid, P::Unchanged), 0xD9F, kMkp32File,
          {269, 75, 48}, {400, 53, 34}),
    Panel(Vdp("VDP-16160", 19, "vdp16160", true), 0xDAF, kVdpFile,
          {336, 75, 48}, {390, 54, 34}),
    Panel(Vdp("VDP-1605", 20, "vdp1605"), 0xDAF, kVdpFile,
          {348, 75, 48}, {387, 53, 34}),
    Panel(Vdp("VDP-30", 21, "vdp30"), 0xDAF, kVdpFile,
          {349, 75, 48}, {383, 53, 34}),
    Panel(Vdp("VDP-1602", 22, "vdp1602"), 0xDAF, kVdpFile,
          {347, 75, 48}, {386, 53, 34}),
    Panel(Vdp("VDP-1610", 31, "vdp1610"), 0xDAF, kVdpFile,
          {354, 75, 48}, {388, 54, 34}),
    Panel(Vdp("VDP-1600", 32, "vdp1600"), 0xDAF, kVdpFile,
          {355, 75, 48}, {385, 54, 34}),
    Panel(Vdp("VDPD", 33, "vdpd"), 0xDAF, kVdpFile,
          {360, 75, 48}, {391, 53, 34}),
    Panel(Vdp("JD-4", 34, "vdp4"), 0xDAF, kVdpFile,
          {357, 75, 48}, {382, 53, 34}),
    Panel(Vdp("VDP-1910", 35, "vdp1910"), 0xDAF, kVdpFile,
          {359, 75, 48}, {389, 53, 34}),
    Panel(Vdp("VDP-40", 36, "vdp40"), 0xDAF, kVdpFile,
          {358, 75, 48}, {384, 53, 34}),
    Panel(Vdp("VDP-260", 40, "vdp260"), 0xDAF, kVdpFile,
          {415, 75, 48}, {416, 53, 34}),
    Controller("QX7-REV-02"),
    Controller("QX7-WBP3"),
};

// Bytes before the closing "$", which makes an edit-copy name 16 bytes long.
constexpr size_t kEditCopyStemChars = 15;

}  // namespace

std::span<const CModelNames::Row> CModelNames::Rows()
{
    return kModels;
}

// Compares whole names, length included, so "MKP-72" never matches the row of "MKP-72-2". Callers
// must test for nullptr.
const CModelNames::Row* CModelNames::Find(std::string_view model)
{
    for (const Row& row : kModels) {
        if (row.model == model)
            return &row;
    }
    return nullptr;
}

// Code 13 yields the "QX7-REV-02" row because it is listed before "QX7-WBP3", so a type code
// cannot tell the two controllers apart.
const CModelNames::Row* CModelNames::FindByTypeCode(int typeCode)
{
    for (const Row& row : kModels) {
        if (row.typeCode == typeCode)
            return &row;
    }
    return nullptr;
}

std::string CModelNames::GetTypeName(std::string_view model)
{
    const Row* row = Find(model);
    return row ? std::string(row->typeName) : std::string();
}

// No row uses code 0, so 0 clearly means an unknown model.
int CModelNames::GetTypeCode(std::string_view model)
{
    const Row* row = Find(model);
    return row ? row->typeCode : 0;
}

// Here 0 is ambiguous: the controllers' rows hold it too.
int CModelNames::GetStripMask(std::string_view model)
{
    const Row* row = Find(model);
    return row ? row->stripMask : 0;
}

// An unknown model is false here and in IsControllerModel, so neither function is the negation of
// the other.
bool CModelNames::IsPanelModel(std::string_view model)
{
    const Row* row = Find(model);
    return row && row->family != Family::Controller;
}

bool CModelNames::IsControllerModel(std::string_view model)
{
    const Row* row = Find(model);
    return row && row->family == Family::Controller;
}

// Controllers need no branch of their own, since their rows already hold the unknown-panel
// pictures.
CModelNames::Picture CModelNames::GetPanelPicture(std::string_view model, bool smallIcons)
{
    const Row* row = Find(model);
    if (!row)
        return smallIcons ? kUnknownPanelSmallPicture : kUnknownPanelPicture;
    return smallIcons ? row->smallPicture : row->picture;
}

std::string CModelNames::MakeEditCopyName(std::string_view name)
{
    // The cut can end below 15 bytes when a multi-byte letter straddles the limit, so padding is
    // needed for long names as well as short ones. "CAM 1" gets ten "_" and then "$".
    std::string copyName = velk::NameCut(name, kEditCopyStemChars);
    copyName.resize(kEditCopyStemChars, '_');
    return copyName + '$';
}

// Looks at the last character only, not at length or padding, so "A$" counts too. The empty test
// must come first because back() on an empty view is undefined.
bool CModelNames::IsEditCopyName(std::string_view name)
{
    return !name.empty() && name.back() == '$';
}

std::vector<std::string_view> CModelNames::ModelsOfKind(EditorKind kind)
{
    // The views point at the table's literals, so they outlive the vector. MkpLevelKey, for
    // example, gives MKP-72, MKP-72-2, MKP-36 and MKP-36-2.
    std::vector<std::string_view> models;
    for (const Row& row : Rows())
        if (row.editor == kind)
            models.push_back(row.model);
    return models;
}
