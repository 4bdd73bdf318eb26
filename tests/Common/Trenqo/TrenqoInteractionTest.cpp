/*
 * Checks the global access point through which code asks the user something. Without a user
 * interface it answers at once: confirmations return the given default, input is declined and
 * progress carries on. A scripted user replaces it while it lives.
 */
#include "Common/Trenqo/TrenqoInteraction.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

TEST(UserInteraction, HeadlessDefaultAnswersWithoutBlocking)
{
    IUserInteraction& User = UserInteraction();
    EXPECT_TRUE(User.Confirm(QStringLiteral("Slet?"), true));
    EXPECT_FALSE(User.Confirm(QStringLiteral("Slet?"), false));
    QString Value = QStringLiteral("x");
    // A declined input must leave the caller's value as it was.
    EXPECT_FALSE(User.Input(QStringLiteral("Kodeord"), QStringLiteral("Kodeord:"), Value, true));
    EXPECT_EQ(Value, QStringLiteral("x"));
    EXPECT_TRUE(User.Progress(QStringLiteral("Import"), 50));
}

TEST(UserInteraction, ScriptedUserIsInstalledForItsLifetime)
{
    IUserInteraction* Before = &UserInteraction();
    {
        TScriptedInteraction Script;
        Script.AnswerConfirm(false);
        Script.AnswerText(QStringLiteral("hemmelig"));
        // Counts calls, not percentages: the second Progress call returns false, which asks the
        // caller to stop.
        Script.StopProgressAt(2);
        EXPECT_EQ(&UserInteraction(), &Script);
        EXPECT_FALSE(UserInteraction().Confirm(QStringLiteral("Gem?"), true));
        QString Value;
        EXPECT_TRUE(UserInteraction().Input(QStringLiteral("K"), QStringLiteral("P"), Value, true));
        EXPECT_EQ(Value, QStringLiteral("hemmelig"));
        EXPECT_TRUE(UserInteraction().Progress(QStringLiteral("A"), 10));
        EXPECT_FALSE(UserInteraction().Progress(QStringLiteral("A"), 20));
        EXPECT_EQ(Script.Log.first(), QStringLiteral("confirm: Gem?"));
    }
    // The script's destructor has put back the earlier object.
    EXPECT_EQ(&UserInteraction(), Before);
}
