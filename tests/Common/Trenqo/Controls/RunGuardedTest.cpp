/*
 * Runs throwing and non-throwing bodies through RunGuarded and checks its two results: whether the
 * body completed, and which message the scripted user was shown.
 */
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(RunGuarded, ShowsWhatTheBodyRaisedByItsKind)
{
    const struct
    {
        const char* Kind;
        std::function<void()> Body;
        bool Completed;
        QStringList Shown;
    } Cases[] = {
        {"nothing", [] {}, true, {}},
        {"EAbort", [] { throw EAbort(); }, false, {}},
        {"Exception",
         [] { throw Exception(u"Filen kunne ikke gemmes"_s); },
         false,
         {u"error: Filen kunne ikke gemmes"_s}},
        {"a kind of Exception",
         [] { throw EConvertError(u"\"x\" er ikke et tal"_s); },
         false,
         {u"error: \"x\" er ikke et tal"_s}},
        {"std::exception",
         [] { throw std::out_of_range("index 7"); },
         false,
         {u"error: Der opstod en intern fejl i programmet: index 7"_s}},
        {"anything else",
         [] { throw 42; },
         false,
         {u"error: Der opstod en intern fejl i programmet: an exception of unknown type"_s}},
    };
    for (const auto& Case : Cases) {
        // A new user for each case starts with an empty log, so messages do not carry over.
        TScriptedInteraction User;
        EXPECT_EQ(RunGuarded(Case.Body), Case.Completed) << Case.Kind;
        EXPECT_EQ(User.Log, Case.Shown) << Case.Kind;
    }
}

namespace {

// A user interface whose error box itself fails.
class TFailingErrorBox : public TScriptedInteraction
{
public:
    // Throws while RunGuarded is already handling the body's exception; this second one must be
    // swallowed too, and the result is still false.
    void ShowError(const QString&) override { throw std::runtime_error("no window"); }
};

} // namespace

TEST(RunGuarded, AnErrorBoxThatFailsStaysInside)
{
    TFailingErrorBox User;
    EXPECT_FALSE(RunGuarded([] { throw Exception(u"Fejl"_s); }));
}
