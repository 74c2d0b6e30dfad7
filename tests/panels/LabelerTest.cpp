/*
 * Checks how CLabeler fits, shortens, colours and draws the texts and bitmaps on panel keys. The
 * Labels fixture swaps the font's measuring for fixed character cells, so expected texts follow
 * from widths alone and the log shows what was tried and in which order. Tests that need the pen
 * or the font pass a measuring function of their own. The LabelDrawing tests work with real
 * pixels, and the last one saves a picture.
 */
#include <gtest/gtest.h>

#include <map>

#include <QImage>
#include <QPainter>

#include "model/ConfNameFormatter.h"
#include "panels/Artefacts.h"
#include "panels/framework/Labeler.h"

namespace {

constexpr int kCharWidth = 10;
constexpr int kCharHeight = 12;

// Every character 10 pixels wide and 12 high; remembers what it measured, so the last text
// measured before a draw is the text drawn.
struct FakeMeasure {
    std::vector<std::string>* log;
    QSize operator()(QPainter&, const std::string& text) const
    {
        log->push_back(text);
        return QSize(kCharWidth * static_cast<int>(text.size()), kCharHeight);
    }
};

class Labels : public ::testing::Test {
protected:
    // The image must exist before the painter opens on it, and the log before its address is
    // passed on, so the declaration order below matters; destruction runs backwards and ends the
    // painter before its image goes.
    Labels() : image_(200, 100, QImage::Format_RGB32), painter_(&image_), labeler_(FakeMeasure{&log_}) {}

    QImage image_;
    QPainter painter_;
    std::vector<std::string> log_;
    CLabeler labeler_;
};

// The fit is strict: a text must be narrower than the rectangle. In width 41 "ABCDEFG" (70)
// shrinks to "ABCD" (40); in width 10 even "A" (10) is too wide, which gives 0.
TEST_F(Labels, FittedTextDropsCharactersFromItsEnd)
{
    struct Case {
        std::string text;
        int width;
        int result;
        std::string drawn;
    } cases[] = {
        {"ABC", 40, 1, "ABC"},
        {"ABCD", 40, 1, "ABC"},  // exactly as wide as the rectangle: loses its last character
        {"ABCDEFG", 41, 1, "ABCD"},
        {"ABC", 10, 0, ""},      // not even one character fits
        {"", 0, 1, ""},          // an empty text fits
    };
    for (const Case& c : cases) {
        log_.clear();
        EXPECT_EQ(labeler_.DrawFittedText(painter_, CLabeler::Rect(0, 0, c.width, 20), c.text), c.result) << c.text;
        // An empty text may leave the log empty, and back() on an empty vector is undefined.
        if (c.result == 1 && !c.text.empty()) {
            EXPECT_EQ(log_.back(), c.drawn) << c.text;
        }
    }
}

TEST_F(Labels, ThreeLinesStopAtTheFirstLineThatDoesNotFit)
{
    // The empty first line fits any width; "A" needs 10 pixels and has 5, so the third line is
    // never measured.
    EXPECT_EQ(labeler_.DrawThreeLines(painter_, CLabeler::Rect(0, 0, 5, 36), "", "A", "THIRD", 0, kColorWhite), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "THIRD"), 0);
    log_.clear();
    EXPECT_EQ(labeler_.DrawThreeLines(painter_, CLabeler::Rect(0, 0, 50, 36), "A", "B", "C", 0, kColorWhite), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"A", "B", "C"}));
    // Two lines: the second is drawn only when the first fitted.
    log_.clear();
    EXPECT_EQ(labeler_.DrawButtonText(painter_, CLabeler::Rect(0, 0, 5, 36), "AB", "CD", 0, kColorWhite), 0);
    // Both lines are first measured whole, then the first is fitted and fails at "A", so "CD" is
    // not measured a second time.
    EXPECT_EQ(log_, (std::vector<std::string>{"AB", "CD", "AB", "A"}));
}

TEST_F(Labels, DeviceNamesKeepTheirNumberAsLongAsPossible)
{
    struct Case {
        std::string name;
        int width;
        int numbered;
        std::string shortened;
    } cases[] = {
        {"  SOURCE 012 ", 100, 1, "SOURCE 012"},
        {"SOURCE 012", 80, 1, "SOUR 012"},  // the text part loses characters first ...
        {"SOURCE 012", 60, 1, "SO 012"},    // ... down to two
        {"SOURCE 012", 50, 1, "SO 12"},     // then the number's leading zeros
        {"SOURCE 012", 40, 1, "SO12"},      // then the blank
        {"SOURCE 012", 30, 1, "SO1"},       // and only then characters from the end
        {"SOURCE 012", 0, 1, ""},
        {"CAM12", 30, 1, "CA1"},            // no gap: split without the blank
        {"CAM12", 40, 1, "CA12"},
        {"CAM12", 30, 0, "CAM"},            // not numbered: plain shortening
        {"SOURCE 012", 60, 2, "SOURCE"},
    };
    // Here a name may fill the width exactly, unlike in DrawFittedText: "SOUR 012" has 8
    // characters and takes all 80 pixels.
    for (const Case& c : cases)
        EXPECT_EQ(labeler_.ShortenDeviceName(painter_, c.width, c.name, c.numbered, 0), c.shortened)
            << c.name << " in " << c.width;
    // Drawn: fitted once more to the font; a name shortened to nothing did not fit.
    log_.clear();
    // Shortening to 50 leaves "SO 12", exactly 50 wide; the strict fit then takes one more
    // character.
    EXPECT_EQ(labeler_.DrawDeviceName(painter_, CLabeler::Rect(0, 0, 50, 12), "SOURCE 012", 0, kColorWhite, 1, 0), 1);
    EXPECT_EQ(log_.back(), "SO 1");
    EXPECT_EQ(labeler_.DrawDeviceName(painter_, CLabeler::Rect(0, 0, 0, 12), "SOURCE 012", 0, kColorWhite, 1, 0), 0);
    EXPECT_EQ(labeler_.DrawDeviceName(painter_, CLabeler::Rect(0, 0, 0, 12), "  ", 0, kColorWhite, 1, 0), 1);
}

TEST_F(Labels, DeviceNameWithAGapTakesItsGroupsName)
{
    struct Splitter : CDeviceNameSplitter {
        bool SplitByGroup(int kind, const std::string& name, std::string& text, std::string& number) const override
        {
            if (kind != 1 || name != "CAM 3")
                return false;
            text = "CAMERA";
            number = "03";
            return true;
        }
    } splitter;
    CLabeler labeler(FakeMeasure{&log_}, &splitter);
    EXPECT_EQ(labeler.ShortenDeviceName(painter_, 200, "CAM 3", 1, 1), "CAMERA 03");
    EXPECT_EQ(labeler.ShortenDeviceName(painter_, 200, "CAM 3", 1, 2), "CAM 3");    // not a source
    EXPECT_EQ(labeler.ShortenDeviceName(painter_, 200, "CAM 3", 1, 0), "CAM 3");    // no kind, no look-up
    // "CAMERA 03" needs 90 pixels; the text part gives up two characters to reach 70 and the
    // number stays whole.
    EXPECT_EQ(labeler.ShortenDeviceName(painter_, 70, "CAM 3", 1, 1), "CAME 03");
}

TEST_F(Labels, HighlightBitsColourTheirNames)
{
    std::vector<std::pair<std::string, QColor>> drawn;
    CLabeler labeler([&](QPainter& dc, const std::string& text) {
        drawn.emplace_back(text, dc.pen().color());
        return QSize(kCharWidth * static_cast<int>(text.size()), kCharHeight);
    });
    // Red is the lowest byte, green the next, blue the third, so this is QColor(0, 200, 0).
    const ColorRef green = 200 << 8;
    // 0x5 is binary 101: bit 0 marks the first name and bit 2 the third; the second stays in the
    // normal colour, black.
    labeler.DrawThreeDeviceNames(painter_, CLabeler::Rect(0, 0, 100, 36), "ONE", "TWO", "SIX", 0, kColorWhite, green,
                                 0x5);
    // Later measurements overwrite earlier ones, so each text keeps its last colour; a name never
    // measured would give an invalid QColor, which equals none of the expected ones.
    std::map<std::string, QColor> last;
    for (const auto& [text, colour] : drawn)
        last[text] = colour;
    EXPECT_EQ(last["ONE"], QColor(0, 200, 0));
    EXPECT_EQ(last["TWO"], QColor(0, 0, 0));
    EXPECT_EQ(last["SIX"], QColor(0, 200, 0));
}

TEST_F(Labels, ColoursAndFontAreGivenBack)
{
    painter_.setPen(QColor(1, 2, 3));
    painter_.setBackground(QColor(4, 5, 6));
    // The setting is static, so it is set back after the draw; left on, it would reach later
    // tests.
    CConfNameFormatter::SetSmallIcons(1);
    int pointSize = 0;
    CLabeler labeler([&](QPainter& dc, const std::string& text) {
        pointSize = dc.font().pointSize();
        EXPECT_EQ(dc.pen().color(), QColor(255, 0, 0));
        return QSize(kCharWidth * static_cast<int>(text.size()), kCharHeight);
    });
    const QFont before = painter_.font();
    labeler.DrawTextColored(painter_, CLabeler::Rect(0, 0, 100, 20), "X", 255, 0);
    CConfNameFormatter::SetSmallIcons(0);
    EXPECT_EQ(pointSize, 8);
    EXPECT_EQ(painter_.font(), before);
    EXPECT_EQ(painter_.pen().color(), QColor(1, 2, 3));
    EXPECT_EQ(painter_.background().color(), QColor(4, 5, 6));
}

// The rows an image shows in a colour: where a label was really drawn.
std::pair<int, int> RowsOf(const QImage& image, QRgb colour)
{
    // Both stay -1 when no pixel has exactly this colour.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

TEST(LabelDrawing, SplitLabelsAndBitmapsOnRealPixels)
{
    QImage image(60, 60, QImage::Format_RGB32);
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    auto draw = [&](const std::string& lower) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(10);
        // Smoothed edges would mix the text colour with white, and RowsOf counts exact matches
        // only.
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        CLabeler labeler;
        labeler.DrawSplitLabels(painter, CLabeler::Rect(0, 0, 60, 60), "II", lower, 255, 255 << 16, kColorWhite,
                                kColorWhite);
    };
    draw("");
    const auto whole = RowsOf(image, red);
    ASSERT_GE(whole.first, 0);
    EXPECT_NEAR((whole.first + whole.second) / 2, 30, 3);  // the upper label alone takes the whole key
    draw("II");
    const auto upper = RowsOf(image, red);
    const auto lower = RowsOf(image, blue);
    // Three fifths of 60 is 36: the upper part covers 0 to 36, the lower 24 to 60, so they overlap
    // and their centres are 18 and 42.
    EXPECT_NEAR((upper.first + upper.second) / 2, 18, 3);  // centre of the upper three fifths
    EXPECT_NEAR((lower.first + lower.second) / 2, 42, 3);  // centre of the lower three fifths

    // A bitmap larger than the rectangle is cropped to it less 6 pixels and centred.
    image.fill(Qt::black);
    QPainter painter(&image);
    CLabeler labeler;
    // The rectangle is 40 by 20, so 34 by 14 pixels remain, 3 in from each side: columns 13 to 46,
    // rows 13 to 26. The probes below sit on the first pixel inside and just past the edges.
    EXPECT_EQ(labeler.DrawBitmapCentered(painter, CLabeler::Rect(10, 10, 50, 30), 467), 1);
    painter.end();
    EXPECT_NE(image.pixel(13, 13), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(12, 13), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(47, 13), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(13, 27), qRgb(0, 0, 0));
    QPainter again(&image);
    QRect covered;
    EXPECT_EQ(labeler.DrawBitmapAt(again, 5, 6, 482, &covered), 1);
    EXPECT_EQ(covered, QRect(5, 6, 301, 26));
    EXPECT_EQ(labeler.DrawBitmapAt(again, 0, 0, 9999, &covered), 0);
    EXPECT_EQ(labeler.DrawBitmapCentered(again, CLabeler::Rect(0, 0, 10, 10), 9999), 0);
}

// A few keys drawn the way the panel editors draw them, kept as a picture.
TEST(LabelDrawing, KeysPictureOffscreen)
{
    QImage image(360, 70, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::OpaqueMode);
    CLabeler labeler;
    const ColorRef grey = 128 | 128 << 8 | 128 << 16, pink = 255 | 200 << 8 | 200 << 16;
    // Runs as an argument, so the tile is painted before the label goes on top. CLabeler::Rect
    // takes right and bottom edges where QRect takes width and height.
    auto key = [&](int x, ColorRef fill) {
        painter.fillRect(QRect(x, 5, 60, 60), ToQColor(fill));
        return CLabeler::Rect(x, 5, x + 60, 65);
    };
    EXPECT_EQ(labeler.DrawFittedText(painter, key(5, pink), "Protect"), 1);
    labeler.DrawButtonText(painter, key(75, kColorWhite), "CAMERA", "12", 0, kColorWhite);
    labeler.DrawSplitLabels(painter, key(145, kColorWhite), "VTR", "Direct", 0, 255, kColorWhite, kColorWhite);
    labeler.DrawThreeLines(painter, key(215, grey), "STUDIO", "0A", "MONITOR", kColorWhite, grey);
    // 2 is binary 10, so the middle name alone gets the highlight colour 255, red.
    labeler.DrawThreeDeviceNames(painter, key(285, kColorWhite), "CAM 01", "VERYLONGNAME 007", "VTR 3", 0,
                                 kColorWhite, 255, 2);
    painter.end();
    EXPECT_TRUE(velk::test::SaveArtefact(image, "labels.png"));
}

}  // namespace
