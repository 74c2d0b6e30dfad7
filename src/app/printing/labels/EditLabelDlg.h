#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>
#include <QFont>

#include "app/printing/labels/ButtonLabelTable.h"
#include "app/printing/labels/LabelLayouts.h"
#include "app/printing/labels/LabelPanel.h"
#include "platform/Prompt.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Edit Labels for Printing" (410): the label grid of the panel on screen (BuildLabelGrid),
// whose cells the user can give a black or white background and another font, and of which a
// selected block can be printed alone. OK stores the grid's printable cells, with the grid's
// size, row height and column width, into the application's label table, which the label page
// then prints; Cancel stores nothing. At opening, the formats the table holds since the
// application last reset it are applied again, cell by cell.
//
// The logic is headless (the grid as data, the selection, the operations below); the window
// shows it and hands the user's actions over. User-interface thread only.
class CEditLabel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 410;
    static constexpr uint32_t kBlack = 65793;  // not 0, which means the default background
    static constexpr uint32_t kWhite = 16777215;

    // What the font dialog gave: the face, the size in points and the effects, the colour among
    // them.
    struct FontChoice {
        std::string face;
        float pointSize = 9;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        uint32_t colour = 0;
    };

    // What a closed font dialog changes: each part given; a part left out stays as each cell
    // has it. The colour is always given.
    struct FontChange {
        std::optional<std::string> face;
        std::optional<float> pointSize;
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<bool> strikeOut;
        uint32_t colour = 0;
    };

    // panel: none for a view without a panel (the grid stays empty). face: the labels' face.
    CEditLabel(CButtonLabelTable& table, std::optional<CLabelPanel> panel, std::string face);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // --- the dialog's state ---
    CLabelGrid Grid;
    std::string DeviceType;
    std::string DeviceName;
    // The grid's selected block (anchor row and column, the other corner) and its current cell.
    int Row = 0;
    int Col = 0;
    int RowSel = 0;
    int ColSel = 0;
    bool PrintSelection = false;
    // The block saved for "Print Selection" (0, 0, 0, 0 when unset).
    int StartRow = 0;
    int EndRow = 0;
    int StartCol = 0;
    int EndCol = 0;

    // Builds the grid and applies the stored formats when the table holds any.
    void OnInitDialog();
    // "Black": white text on near black; any other name: black text on white. Only the text
    // rows' cells of the selection change.
    void SetSelectionColor(const std::string& colour);
    // The font of the current cell, as the font dialog starts from it; the colour is the cell's
    // text colour where that colour would be taken (a cell without a black background), else
    // black.
    FontChoice CurrentFont() const;
    // Every selected cell takes the parts of the font that the change gives; a cell whose
    // background is none or white also takes the colour as its text colour, a black one keeps
    // its white text.
    void ChangeFont(const FontChange& change);
    // The check box: the selected block is saved while it is on.
    void OnPrintSelection(bool on);
    // OK: the grid (or the saved block) into the table.
    void StoreLabels();
    void StoreSelection();
    // The 800 records: empty, black on white, the labels' face, 8 points for the 64-, 128- and
    // 192-key panels and 9 otherwise, bold.
    void ResetLabelRecords();
    void ApplyStoredFormats();

    const std::string& Face() const { return face_; }

private:
    // Calls visit(row, column) for every cell of the selected block.
    void ForSelection(const std::function<void(int, int)>& visit) const;
    bool IsTextCell(int row, int column) const;

    CButtonLabelTable& table_;
    std::optional<CLabelPanel> panel_;
    std::string face_;
};

// The window of CEditLabel: the controls of dialog 410 at their places, the grid a table
// (1260) whose rows and columns have the grid's heights and widths (15 twips a pixel).
class CEditLabelWindow : public QDialog {
public:
    // What the font dialog gives back: the font and the colour (red + green * 256 + blue * 65536).
    struct PickedFont {
        QFont font;
        uint32_t colour = 0;
    };
    // Shows the font dialog from a font and a colour; none when cancelled. The label font dialog
    // (CLabelFontDlg) by default. It starts from the current cell's font as the cell is drawn on
    // this machine (ShownLabelFont); a part of the font it gives back as it started (the face,
    // the size in whole points, the weight, italic, underline, strike-out) is no change, so that
    // every selected cell keeps its own.
    using FontPicker =
        std::function<std::optional<PickedFont>(const QFont& initial, uint32_t colour, QWidget* parent)>;

    explicit CEditLabelWindow(CEditLabel& data, QWidget* parent = nullptr);

    void SetFontPicker(FontPicker picker) { fontPicker_ = std::move(picker); }
    QTableWidget* GridControl() const { return grid_; }
    QPushButton* BlackButton() const { return black_; }
    QPushButton* WhiteButton() const { return white_; }
    QPushButton* FontButton() const { return font_; }
    QCheckBox* PrintSelectionBox() const { return printSelection_; }
    // Shows every cell as the data holds it.
    void ShowGrid();
    // OK (IDOK) stores the labels first.
    void done(int result) override;

private:
    void TakeSelection();
    void OnChangeFont();

    CEditLabel& data_;
    FontPicker fontPicker_;
    QTableWidget* grid_ = nullptr;
    QPushButton* black_ = nullptr;
    QPushButton* white_ = nullptr;
    QPushButton* font_ = nullptr;
    QCheckBox* printSelection_ = nullptr;
    QComboBox* background_ = nullptr;
};
