/*
 * Builds the short text with the date and program version that lies in the store's folder. Write
 * puts it on disk and Contents hands the same bytes to a caller; both read clock_ at the moment of
 * the call and pass the result of Text through ToDiskText.
 */
#include "app/document/VersionFile.h"

#include <system_error>

#include "app/VelkVersion.h"
#include "app/document/DocPaths.h"
#include "app/document/DatedBackups.h"
#include "platform/Format.h"
#include "platform/PathForm.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/WorkingNames.h"

namespace velk {

namespace {

constexpr const char* kVersionFileName = working::kVersionFile;

}  // namespace

std::string VersionFile::Text(const std::tm& date)
{
    // tm_mon counts from 0 and tm_year from 1900, so month 0, day 5, year 124 gives 01/05/2024.
    const std::string day = DatedBackups::FormatTwoDigits(date.tm_mon + 1) + "/" +
                            DatedBackups::FormatTwoDigits(date.tm_mday) + "/" + Format("%d", date.tm_year + 1900);
    return Format("%6s", day.c_str()) + "\n\n" + Format("VELK %s\n", kVelkVersionText);
}

std::pair<std::string, std::string> VersionFile::Contents() const
{
    return {kVersionFileName, ToDiskText(Text(clock_()))};
}

void VersionFile::Write()
{
    const std::string path = JoinPath(JoinPath(store_.GetRootDirectory(), kStoreName), kVersionFileName);
    std::error_code error;
    if (!WriteBinaryFileIfChanged(LocalPath(path), ToDiskText(Text(clock_())), error))
        ShowMessage(Format("VELK version File failed in: %s", path.c_str()) + "\n" +
                        FailureLineIn(LocalPath(path), error, path),
                    MB_OK | MB_ICONWARNING);
}

}  // namespace velk
