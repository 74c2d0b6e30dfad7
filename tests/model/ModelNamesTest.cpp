/*
 * Holds the expected contents of the CModelNames table: type names and refresh modes for all 39
 * models, and sample rows for codes, families, editors and pictures. It also checks how the name
 * of an edit copy is made and recognised. Look-ups match the model text exactly, and a text
 * outside the table gives a fixed answer: an empty type name, code 0, a null row or the picture
 * with the question mark. The expected values are written out here, so a change to the table has
 * to be repeated in these lists.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "model/ModelNames.h"

namespace {

TEST(ModelNames, TypeNameOfEveryModel)
{
    // The type name cannot be worked out from the model text: "RLP-64/8" loses its "/8",
    // "MKP-36-2" keeps its "2" after an underscore, "JD-4" is named "vdp4", and both controllers
    // share "qx7".
    const std::pair<const char*, const char*> cases[] = {
        {"RLP-32", "rlp32"},       {"RLP-2", "rlp2"},         {"RLP-64/8", "rlp64"},     {"RLP-XY/16", "rlpxy"},
        {"RLP-SX/16", "rlpsx"},    {"RLP-MX/16", "rlpmx"},    {"RLP-SD16", "rlpsd16"},   {"MKP-64", "mkp64"},
        {"MKP-128", "mkp128"},     {"MKP-192", "mkp192"},     {"MKP-XY", "mkpxy"},       {"MKP-72", "mkp72"},
        {"MKP-72-2", "mkp72_2"},   {"MKP-36", "mkp36"},       {"MKP-36-2", "mkp36_2"},   {"MKP-2", "mkp2"},
        {"MKPUMD", "mkpumd"},      {"MKP-48", "mkp48"},       {"MKPMMA", "mkpmma"},      {"MKPMMB", "mkpmmb"},
        {"MKP-MX", "mkpmx"},       {"MKP-SX", "mkpsx"},       {"MKP-1", "mkp1"},         {"MKPDTA", "mkpdta"},
        {"MKPDTB", "mkpdtb"},      {"MKP-32", "mkp32"},       {"VDP-16160", "vdp16160"}, {"VDP-1605", "vdp1605"},
        {"VDP-30", "vdp30"},       {"VDP-1602", "vdp1602"},   {"VDP-1610", "vdp1610"},   {"VDP-1600", "vdp1600"},
        {"VDPD", "vdpd"},          {"JD-4", "vdp4"},          {"VDP-1910", "vdp1910"},   {"VDP-40", "vdp40"},
        {"VDP-260", "vdp260"},     {"QX7-REV-02", "qx7"},     {"QX7-WBP3", "qx7"},
        // Outside the table, matching is exact.
        {"rlp-32", ""},            {"RLP-32 ", ""},           {"MKP-80", ""},            {"", ""},
    };
    for (const auto& [model, typeName] : cases) {
        EXPECT_EQ(CModelNames::GetTypeName(model), typeName) << model;
    }
}

TEST(ModelNames, TableRowsCarryCodeFamilyAndEditor)
{
    using F = CModelNames::Family;
    using E = CModelNames::EditorKind;
    // One row for each of eight different editor kinds.
    const struct {
        const char* model;
        int code;
        F family;
        E editor;
    } cases[] = {
        {"RLP-SD16", 16, F::Rlp, E::Rlp},          {"JD-4", 34, F::Vdp, E::Vdp},
        {"MKP-192", 49, F::Mkp, E::MkpTemplate},   {"MKP-36-2", 51, F::Mkp, E::MkpLevelKey},
        {"MKP-XY", 15, F::Mkp, E::MkpSmall},       {"MKPDTB", 47, F::Mkp, E::MkpKeypad},
        {"MKPUMD", 38, F::Mkp, E::MkpDisplay},     {"QX7-WBP3", 13, F::Controller, E::Controller},
    };
    for (const auto& c : cases) {
        const CModelNames::Row* row = CModelNames::Find(c.model);
        // ASSERT ends the test here, before a null row would be read below.
        ASSERT_NE(row, nullptr) << c.model;
        EXPECT_EQ(row->typeCode, c.code) << c.model;
        EXPECT_EQ(CModelNames::GetTypeCode(c.model), c.code) << c.model;
        EXPECT_EQ(row->family, c.family) << c.model;
        EXPECT_EQ(row->editor, c.editor) << c.model;
    }
    EXPECT_EQ(CModelNames::Find("MKP-80"), nullptr);
    EXPECT_EQ(CModelNames::GetTypeCode("rlp-32"), 0);
    // The 37 panels and two controllers; a new row must also go into the lists of this file.
    EXPECT_EQ(CModelNames::Rows().size(), 39u);
    EXPECT_TRUE(CModelNames::IsPanelModel("VDP-260"));
    EXPECT_FALSE(CModelNames::IsPanelModel("QX7-REV-02"));
    EXPECT_FALSE(CModelNames::IsPanelModel("MKP-80"));
}

TEST(ModelNames, RefreshColumn)
{
    // Short names to keep the table below readable.
    constexpr int kStored = CModelNames::kRefreshStored;
    constexpr int kSend = CModelNames::kRefreshForSend;
    constexpr int kNone = CModelNames::kNoRefresh;
    const std::pair<const char*, int> cases[] = {
        {"RLP-32", kStored},   {"RLP-2", kSend},       {"RLP-64/8", kStored},  {"RLP-XY/16", kSend},
        {"RLP-SD16", kSend},   {"RLP-MX/16", kSend},   {"RLP-SX/16", kSend},   {"VDP-30", kSend},
        {"VDP-40", kSend},     {"VDP-1600", kSend},    {"VDP-1602", kSend},    {"VDP-260", kSend},
        {"VDP-1605", kSend},   {"VDP-1610", kSend},    {"VDP-16160", kSend},   {"JD-4", kSend},
        {"VDPD", kSend},       {"VDP-1910", kSend},    {"MKP-1", kSend},       {"MKP-2", kSend},
        {"MKP-XY", kSend},     {"MKP-MX", kSend},      {"MKP-SX", kSend},      {"MKP-36", kStored},
        {"MKP-36-2", kStored}, {"MKP-72", kStored},    {"MKP-72-2", kStored},  {"MKPUMD", kStored},
        {"MKPMMA", kSend},     {"MKPMMB", kSend},      {"MKPDTA", kSend},      {"MKPDTB", kSend},
        {"MKP-64", kNone},     {"MKP-128", kNone},     {"MKP-192", kNone},     {"MKP-48", kNone},
        {"MKP-32", kNone},     {"QX7-REV-02", kStored}, {"QX7-WBP3", kStored},
    };
    // With equal sizes, and each model listed once and found below, no row of the table can go
    // unchecked.
    ASSERT_EQ(std::size(cases), CModelNames::Rows().size());
    for (const auto& [model, mode] : cases) {
        const CModelNames::Row* row = CModelNames::Find(model);
        ASSERT_NE(row, nullptr) << model;
        EXPECT_EQ(row->refreshLoadMode, mode) << model;
        // The template panels, and only they, are rendered by their editor instead of refreshed.
        EXPECT_EQ(mode == kNone, row->editor == CModelNames::EditorKind::MkpTemplate) << model;
        // rfind with position 0 looks at the start of the text only, so this compares
        // IsControllerModel with a plain test for the prefix "QX7".
        EXPECT_EQ(CModelNames::IsControllerModel(model), std::string(model).rfind("QX7", 0) == 0) << model;
    }
    EXPECT_EQ(CModelNames::Find("MKP-80"), nullptr);
    EXPECT_FALSE(CModelNames::IsControllerModel("qx7-rev-02"));
}

TEST(ModelNames, EditCopyNames)
{
    // A copy name has 16 characters, the width at which CQrtData cuts a name: up to 15 of the
    // original, filled with underscores, then "$". "RLP1" gets 11 underscores. Of 16 letters the
    // last gives way to the "$", so the second and third names end up with the same copy name.
    const std::pair<const char*, const char*> cases[] = {
        {"RLP1", "RLP1___________$"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO$"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO$"},
        {"", "_______________$"},
    };
    for (const auto& [name, copyName] : cases) {
        EXPECT_EQ(CModelNames::MakeEditCopyName(name), copyName) << name;
        EXPECT_TRUE(CModelNames::IsEditCopyName(CModelNames::MakeEditCopyName(name))) << name;
    }
    EXPECT_FALSE(CModelNames::IsEditCopyName(""));
    // A "$" inside the name is not enough, while a lone "$" is, so neither the length nor the
    // padding is part of the check.
    EXPECT_FALSE(CModelNames::IsEditCopyName("A$B"));
    EXPECT_TRUE(CModelNames::IsEditCopyName("$"));
}

TEST(ModelNames, DiagramPictures)
{
    // A model with its two expected pictures, each given as id, width and height.
    struct Case {
        const char* model;
        CModelNames::Picture normal;
        CModelNames::Picture small;
    };
    const Case cases[] = {
        {"RLP-32", {262, 75, 48}, {393, 53, 34}},  {"MKP-XY", {323, 79, 48}, {377, 57, 34}},
        {"MKP-192", {520, 75, 58}, {521, 53, 40}}, {"MKP-2", {365, 79, 48}, {399, 56, 35}},
        {"VDP-16160", {336, 75, 48}, {390, 54, 34}}, {"MKPDTA", {497, 79, 48}, {496, 54, 34}},
        {"JD-4", {357, 75, 48}, {382, 53, 34}},
        // Outside the table, and the controllers: the panel with a question mark.
        {"MKP-80", {298, 75, 48}, {408, 53, 34}},  {"QX7-WBP3", {298, 75, 48}, {408, 53, 34}},
    };
    for (const Case& c : cases) {
        // The second argument of GetPanelPicture picks the size, so each model is asked for twice.
        for (const bool small : {false, true}) {
            const CModelNames::Picture expected = small ? c.small : c.normal;
            const CModelNames::Picture picture = CModelNames::GetPanelPicture(c.model, small);
            EXPECT_EQ(picture.id, expected.id) << c.model;
            EXPECT_EQ(picture.width, expected.width) << c.model;
            EXPECT_EQ(picture.height, expected.height) << c.model;
        }
    }
    EXPECT_EQ(CModelNames::GetTypeCode("MKP-36-2"), 51);
    EXPECT_EQ(CModelNames::GetTypeCode("QX7-WBP3"), 13);
    // A text that is no model at all gets 0, the same as a misspelt one.
    EXPECT_EQ(CModelNames::GetTypeCode("mainview"), 0);
}

}  // namespace
