#include "support/SoftCheckLog.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A key whose press closes the window it was typed into (Ctrl+Enter on a dialog, Alt+Enter
// that opens a form) never has its modifier's release delivered, and the application goes on
// believing the modifier is held: the next test's selections extend and its clicks toggle.
// Every test ends with the keys let go, as a user's do.
class TReleaseKeysAfterEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget Receiver;
        QTest::keyRelease(&Receiver, Qt::Key_Control);
    }
};

} // namespace

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    FailTestsOnSoftChecks();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    UseDanishNumberLocale();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TReleaseKeysAfterEachTest);
    return RUN_ALL_TESTS();
}
