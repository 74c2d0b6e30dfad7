// Test main for every test program: a QApplication on the offscreen platform, so that dialogs
// and drawing can be tested headless, and the scripted prompt installed, so that an unexpected
// message box fails the test instead of blocking it.
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/ScriptedPrompt.h"

namespace {

// Every test starts with no key held. Qt's test input releases a modifier key with that modifier
// still set, and the application keeps it as held: a later test's selection in a list would
// then toggle rows as a Ctrl+click does, whichever test pressed Ctrl+S before it.
class KeyboardResetListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWindow released;
        QTest::sendKeyEvent(QTest::Release, &released, Qt::Key_Control, QString(), Qt::NoModifier);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeyboardResetListener);
    return velk::test::RunAllTestsWithScriptedPrompt();
}
