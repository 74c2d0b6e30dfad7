#pragma once

#include <filesystem>
#include <string>

#include <QImage>
#include <QWidget>

namespace velk::test {

// Saves a picture of a widget test under the build tree (tests/panels/artefacts) for a person
// to look at; true when written.
inline bool SaveArtefact(const QImage& image, const std::string& name)
{
    const std::filesystem::path folder(VELK_TEST_ARTEFACTS);
    std::filesystem::create_directories(folder);
    return image.save(QString::fromStdString((folder / name).string()));
}

inline bool SaveArtefact(QWidget& widget, const std::string& name)
{
    return SaveArtefact(widget.grab().toImage(), name);
}

}  // namespace velk::test
