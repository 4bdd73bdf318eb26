// The derived settings, logs, news and notifications of TGlobalObjects.
#include "Common/AbacusFactors.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/WholeFile.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/NewsReader.h"
#include "foundation/Preferences.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Entries are joined with CR LF and none follows the last one; an empty log gives an empty text.
void SaveLog(const QStringList& Lines, const QString& FileName)
{
    WriteWholeFile(FileName, [&Lines](QIODevice& File) { File.write(Lines.join(u"\r\n"_s).toUtf8()); });
}

} // namespace

bool TGlobalObjects::UseRounding()
{
    // Both conditions must hold: in the "Ulx" product the user's rounding option has no effect,
    // even when it is switched on.
    return GetPreferences().OptionUseRounding() && !IsSecondEdition();
}

bool TGlobalObjects::IsSecondEdition() const
{
    return GetProductName() == u"Ulx"_s;
}

bool TGlobalObjects::GetStartWizard()
{
    return GetPreferences().OptionStartWizard();
}

bool TGlobalObjects::GetAnalyticsEnabled()
{
    return GetPreferences().OptionAnalyticsEnabled();
}

bool TGlobalObjects::IsDatabaseUpdateEnabled()
{
    // The flag belongs to the current database profile, so the answer can differ once another
    // profile is the current one.
    return GetPreferences().GetCurrentDatabaseProfile().FUpdateEnabled;
}

bool TGlobalObjects::IsWindowsBefore(QStringView Version)
{
    const QString Setting = GetPreferences().WindowsVersion();
    // The empty setting is tested first because an empty string sorts before any version text and
    // would otherwise answer true.
    return !Setting.isEmpty() && QStringView(Setting).compare(Version) < 0;
}

bool TGlobalObjects::IsDatabaseReadOnly()
{
    // The ini object is built anew on each call and the answer is not kept here.
    return TOverlayIniFile(ProgramFileName(u".ini"_s)).ReadBool(u"Connection"_s, u"ReadOnly"_s, true);
}

std::array<int, 4> TGlobalObjects::GetProgramVersion() const
{
    // The build number is the build's own (QUORVA_BUILD_NUMBER when configuring).
    return {QUORVA_VERSION_MAJOR, QUORVA_VERSION_MINOR, QUORVA_VERSION_PATCH, QUORVA_VERSION_BUILD};
}

QString TGlobalObjects::GetProgramVersionText() const
{
    const std::array<int, 4> Version = GetProgramVersion();
    return Format(u"%d.%d.%d.%d", Version[0], Version[1], Version[2], Version[3]);
}

void TGlobalObjects::AddLogEntry(const QString& Text)
{
    // The same text goes to both connectors, so Public.log and User.log each hold it after
    // SaveLogs.
    GetPublicDataContext().Connector()->AddLogEntry(Text);
    GetUserDataContext().Connector()->AddLogEntry(Text);
}

void TGlobalObjects::LogEntry(const QString& Text, const QString& Details, bool ShowDetails)
{
    // Outside Debug nothing is logged and ShowDetails shows nothing either; AddLogEntry itself
    // does not test Debug.
    if (!Debug)
        return;
    if (Details.isEmpty()) {
        AddLogEntry(Text);
        return;
    }
    if (ShowDetails)
        UserInteraction().ShowMessage(Details);
    // Text and details form one entry: "Open" with details "x" becomes "Open\r>>>\rx\r<<<\r". The
    // breaks inside it are lone CRs, while SaveLog puts CR LF between entries.
    AddLogEntry(Text + u"\r>>>\r"_s + Details + u"\r<<<\r"_s);
}

void TGlobalObjects::ClearLogs()
{
    GetPublicDataContext().Connector()->ClearLog();
    GetUserDataContext().Connector()->ClearLog();
}

void TGlobalObjects::SaveLogs()
{
    SaveLog(GetPublicDataContext().Connector()->Log(), AppDataFileName(u"Public.log"_s));
    SaveLog(GetUserDataContext().Connector()->Log(), AppDataFileName(u"User.log"_s));
}

void TGlobalObjects::DoProgress(const QString& Text, double Position)
{
    // Calling an empty std::function throws, so progress without a listener is dropped here.
    if (OnProgress)
        OnProgress(*this, Text, Position);
}

void TGlobalObjects::ShowNews(const std::function<void()>& BringToFront, bool Forced)
{
    {
        // The inner block destroys Busy before BringToFront runs.
        THourglass Busy;
        const QString Url = GetPreferences().NewsletterUrl();
        // A page the user asked not to see again shows at the start only once it has changed
        // since; one whose server gives no time is taken as unchanged.
        const QDateTime Dismissed = GetPreferences().NewsletterTime();
        const auto Due = [&] {
            // The order spares a request: PageTime is asked only when the call is not forced and a
            // valid dismissal time is stored. Dismissed at 10:00, a page changed at 09:00 stays
            // away and one changed at 11:00 shows.
            return Forced || !Dismissed.isValid() || NewsReader().PageTime(Url) > Dismissed;
        };
        // An empty address ends the test before the news reader is used. The dismissal time is
        // stored and saved only when Execute answers true.
        if (!Url.isEmpty() && Due() && NewsReader().Execute(Url, 400, 500, !Forced)) {
            GetPreferences().SetNewsletterTime(QDateTime::currentDateTime());
            GetPreferences().Save();
        }
    }
    if (BringToFront)
        BringToFront();
}

void TGlobalObjects::PreferencesChanged()
{
    // "Ignore discount" decides which net factor a product finds.
    TAbacusFactorInputs::Changed();
    // Published after the factor inputs are marked as changed, so a receiver reacting to the
    // message comes after that step. The data is a null pointer while no preferences have been
    // made yet.
    Publish(u"DataChange"_s, this, FPreferences.get());
}

void TGlobalObjects::PrioritiesChanged()
{
    // Done once before the loop and also without open projects; projects that do not calculate by
    // themselves are not invalidated here.
    TAbacusFactorInputs::Changed();
    for (TProject* Project : FOpenProjects)
        if (Project->AutoCalc())
            Project->Invalidate(true);
}

void TClipBoard::RemoveProjectNodes(const TInstantObject* Project)
{
    // Runs from the last entry down, since a removal moves the later entries: with entries 0, 1
    // and 2, removing 1 puts the old 2 in its place, which has already been looked at, and 0 comes
    // next.
    for (int Index = Count() - 1; Index >= 0; --Index) {
        TAbacusNode* Entry = Node(Index);
        if (!Entry || Entry->GetRoot() == Project)
            Remove(Entry);
    }
}

QString TGlobalStatus::GetStatusText() const
{
    // The option is read on each call; the text is empty while discounts apply.
    return FOwner.GetPreferences().OptionIgnoreDiscount() ? u"Rabatter ignoreres"_s : QString();
}
