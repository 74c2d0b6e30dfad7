// Test main for every test program: a QApplication on the offscreen platform, so that dialogs
// and drawing can be tested headless, and the scripted prompt installed, so that an unexpected
// message box fails the test instead of blocking it.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/ScriptedPrompt.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return velk::test::RunAllTestsWithScriptedPrompt();
}
