/*
 * The tests give answers to ShowExtensionAnswer and check where each one ends: opened on the
 * desktop, shown to the user as text, or neither when it is empty. TOpenedAddresses and
 * TScriptedInteraction are created before the call and collect both outcomes.
 */
#include "foundation/forms/AddressOpener.h"

#include "foundation/WebAddress.h"
#include "support/OpenedAddresses.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AddressOpener, OnlyWebAddressesOpenAnyOtherAnswerIsShownAsText)
{
    const struct
    {
        QString Answer;
        QString Opened;
        QString Shown;
    } Cases[] = {
        {u"https://ordre.example.dk/kurv?id=17"_s, u"https://ordre.example.dk/kurv?id=17"_s, {}},
        {u"  HTTP://example.dk/a  "_s, u"http://example.dk/a"_s, {}},
        {u"file:///etc/passwd"_s, {}, u"file:///etc/passwd"_s},
        {u"javascript:alert(1)"_s, {}, u"javascript:alert(1)"_s},
        {u"/usr/bin/xterm"_s, {}, u"/usr/bin/xterm"_s},
        {u"https://"_s, {}, u"https://"_s},
        {u"Ordren er modtaget"_s, {}, u"Ordren er modtaget"_s},
        {u""_s, {}, {}},
    };
    for (const auto& Case : Cases) {
        // The list includes file and javascript, so that a wrong attempt to open one would be
        // recorded.
        TOpenedAddresses Desktop({u"http"_s, u"https"_s, u"file"_s, u"javascript"_s});
        TScriptedInteraction User;
        ShowExtensionAnswer(Case.Answer);
        EXPECT_EQ(Desktop.Opened, Case.Opened.isEmpty() ? QStringList() : QStringList{Case.Opened})
            << Case.Answer.toStdString();
        // An empty Shown is contained in every log, so for such rows only the next check counts.
        EXPECT_EQ(User.Log.join(u'\n').contains(Case.Shown), true) << Case.Answer.toStdString();
        EXPECT_EQ(User.Log.isEmpty(), Case.Shown.isEmpty()) << Case.Answer.toStdString();
    }
}

TEST(AddressOpener, TheOpenerRefusesWhatIsNoWebAddress)
{
    TOpenedAddresses Desktop({u"file"_s, u"smb"_s});
    EXPECT_FALSE(OpenWebAddress(QUrl(u"file:///home"_s)));
    EXPECT_FALSE(OpenWebAddress(QUrl(u"smb://server/share"_s)));
    EXPECT_TRUE(Desktop.Opened.isEmpty());
    EXPECT_FALSE(IsWebAddress(QUrl(u"https:relative"_s))) << "no host";
}
