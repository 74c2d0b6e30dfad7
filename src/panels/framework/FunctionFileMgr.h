#pragma once

#include <array>
#include <string>
#include <string_view>

#include "panels/framework/FunctionGroupList.h"
#include "panels/framework/FunctionList.h"

// The button-function catalogue of one MKP panel editor: the function and group tables, read
// from the function-definition file "VelkFunctionDef.txt", which the program reads and never
// writes.
//
// The file is text (CR LF or LF line ends) of sections "[NAME]". "[FUNCTION_GROUP_DEF]"
// (GROUPNUM, GROUPNAME) and "[FUNCTION_DEF]" (FUNCTIONNAME, FUNCTIONOPCODE, FUNCTIONLABEL,
// FUNCTIONTEXTCOLOR, FUNCTIONBUTTONCOLOR, GROUPNUM) carry KEY=value lines, read line by line
// ("!" comment lines and empty lines passed over); every other section is skipped. Outside
// those two sections "!" starts a comment to the end of the line and "#define NAME value"
// defines a colour name (at most 50). Number values read as "%d" does (-2 when they are no
// number); double quotes are removed from text values; an empty value changes nothing. A
// section adds its group or function when it ends (at the next header or at the end of the
// file) if it holds what the entry needs; the end of the file inside a key ends reading and
// loses that section. The current group number starts at -1 with every load and carries into
// function sections without GROUPNUM.
//
// Messages ("Unknown keyword ...", "Error: Too many function definitions", the failed-load
// message) go through CDeferredMessages, so a load on a worker thread opens no box; a load on a
// worker thread never opens the file dialog either.
//
// A manager lives as long as its editor and is used by one thread at a time. The current group
// name deliberately carries over from one section to the next and from one load to the next.
class CFunctionFileMgr {
public:
    static constexpr const char* kFileName = "VelkFunctionDef.txt";
    static constexpr int kMaxDefines = 50;
    static constexpr const char* kUnknownKeyword = "Unknown keyword in Function Definition File line %d: %s";
    static constexpr const char* kCannotOpen =
        "Can't open a function definition file.  Setting defaults function list.";
    static constexpr const char* kDialogTitle = "Function Table File";

    // Read directly by the editors and the function pane.
    CFunctionList FunctionList;
    CFunctionGroupList GroupList;

    // Opens, in this order, the remembered path, the default path (which is then remembered)
    // and a file the user picks (user-interface thread only). 1 when one was read: both tables
    // then hold the file's content. 0 when none could be opened: the failed-load message is
    // shown, the group table emptied and the function table left as it was.
    int LoadFunctionFile();
    // kFileName in the program's shipped-data folder (velk::ShareFolder).
    static std::string GetDefaultFilePath();
    // The open-file dialog "Function Table File" (*.txt, or all files) in the shipped-data
    // folder; a chosen file becomes the remembered path, Cancel keeps it. Does nothing off the
    // user-interface thread.
    void AskForFunctionFile();
    void SetFilePath(const std::string& path) { filePath_ = path; }
    const std::string& GetFilePath() const { return filePath_; }

    // A colour text: a define's name stands for its value; then "RGB" and three decimal
    // numbers after the first "R" (a missing number counts as -1) give r + g*256 + b*65536
    // without a range test; anything else is white.
    ColorRef ParseColor(const std::string& text) const;
    // The value of the first define of that name, or nullptr.
    const std::string* LookupDefine(const std::string& name) const;
    int GetDefineCount() const { return defineCount_; }

private:
    class Cursor;
    enum class KeyEnd { Equals, LineEnd, EndOfFile };

    void ParseFunctionFile(std::string_view text);
    bool ReadSectionHeader(Cursor& in, std::string& header);
    void ReadDirective(Cursor& in);
    // Both return false when the end of the file came inside a key: reading then ends.
    bool ReadGroupSection(Cursor& in);
    bool ReadFunctionSection(Cursor& in);
    static bool IsGroupKey(const std::string& key);
    bool SetGroupKey(const std::string& key, const std::string& value);
    bool SetFunctionKey(const std::string& key, const std::string& value);
    void AddCurrentGroup();
    void AddCurrentFunction();

    // Work values of the function section being read.
    std::string buttonColorText_;
    std::string textColorText_;
    std::string label_;
    std::string name_;
    int opcode_ = -1;
    // Shared by both kinds of section.
    std::string groupName_;
    int groupNumber_ = -1;

    std::array<std::string, kMaxDefines> defineValues_;
    std::array<std::string, kMaxDefines> defineNames_;
    int defineCount_ = 0;

    std::string filePath_;
};
