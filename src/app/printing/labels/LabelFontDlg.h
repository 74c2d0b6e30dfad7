#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;
class QLineEdit;

// The font dialog of "Change Font" in the label editor: the face, style and size, and the
// effects underline, strike-out and colour, as the system's font dialog offers them. Qt's font
// dialog has no colour, so it is shown inside this one, with the colour list of the effects: the
// sixteen colours of the system's font dialog, named as it names them.
//
// Colours are red + green * 256 + blue * 65536, as the label table keeps them.
class CLabelFontDlg : public QDialog {
public:
    struct Choice {
        QFont font;
        uint32_t colour = 0;
    };

    // The list's colours in their order, with their names.
    struct NamedColour {
        const char* name;
        uint32_t value;
    };
    static const NamedColour kColours[16];

    // Starts from the font and the colour; a colour the list does not have is added as "Custom".
    CLabelFontDlg(const QFont& initial, uint32_t colour, QWidget* parent = nullptr);

    QFont SelectedFont() const;
    uint32_t SelectedColour() const;

    // Shows the dialog; the choice, or none when it was cancelled.
    static std::optional<Choice> GetFont(const QFont& initial, uint32_t colour, QWidget* parent);

protected:
    // Return and Escape in Qt's dialog end this one, which holds the buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sample shows the text in the chosen colour.
    void ShowColourInSample();

    QFontDialog* fonts_ = nullptr;
    QComboBox* colour_ = nullptr;
    QLineEdit* sample_ = nullptr;
};
