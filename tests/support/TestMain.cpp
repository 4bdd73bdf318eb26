/*
 * Starts the test program: the environment must be ready before Qt, the number locale only after
 * it.
 */
#include "support/SoftCheckLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    FailTestsOnSoftChecks();
    QCoreApplication app(argc, argv);
    UseDanishNumberLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
