#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace velk::test {

// The bytes of a golden file under tests/data/panels, written by hand from the file format.
inline std::string PanelGolden(const std::string& name)
{
    std::ifstream file(std::string(VELK_TEST_DATA_DIR) + "/panels/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace velk::test
