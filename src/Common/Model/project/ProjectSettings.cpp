/*
 * Keeps the settings that travel with a project: the scrambled password, the categories exempt
 * from work-time factors, and the database level and file version. The categories are a list in
 * memory and one delimited text in the file; BeforeSave and AfterLoad convert between the two.
 * BeforeLoad sets the version to 0, which stands unless loading supplies another, and AfterLoad
 * then runs the conversions in ascending order. Steps reached through ProjectAgents() are skipped
 * here while their function is not installed.
 */
#include "Common/Model/project/Project.h"

#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Trenqo/TrenqoCrypt.h"
#include "foundation/Preferences.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList& DefaultExcludedCategories()
{
    static const QStringList Categories = {u"Regulering"_s, u"Arb.omkostninger"_s, u"Mat.omkostninger"_s,
                                           u"Omkostninger"_s, u"Sociale ydelser"_s};
    return Categories;
}

constexpr QChar CategoryDelimiter = u'|';

// The scrambled password is any bytes: the stored text holds one character per byte.
QByteArray Scrambled(QByteArray Bytes)
{
    // Password and SetPassword both pass through here, so scrambling twice with the same key must
    // give back the original bytes, and reading needs the key that was used for writing.
    const QByteArray Key = GlobalObjects().GetPreferences().ProjectPasswordKey().toLatin1();
    ScrambleBuffer(Bytes, Key);
    return Bytes;
}

} // namespace

TProjectAgents& ProjectAgents()
{
    static TProjectAgents Agents;
    return Agents;
}

// --- password

QString TProject::Password() const
{
    // Latin-1 maps each stored character back to its byte; decoding as text has to wait until the
    // bytes are unscrambled.
    return AnsiToString(Scrambled(FPassword.Value().toLatin1()));
}

void TProject::SetPassword(const QString& Value)
{
    FPassword.SetValue(this, QString::fromLatin1(Scrambled(StringToAnsi(Value))));
}

void TProject::CheckPassword(const QString& Text)
{
    // The password is stored in Windows-1252, which has no place for some letters: the text
    // typed is compared as it would have been stored.
    if (!HasPassword() || AnsiToString(StringToAnsi(Text)) == Password())
        return;
    // The project is reset before the exception leaves, which also drops its file name and lock,
    // so a caller that catches it does not go on with the loaded project.
    Reset();
    throw Exception(u"Ugyldig adgangskode."_s);
}

// --- work-time factor categories

QStringList& TProject::ExcludedCategories()
{
    // Built from the defaults at first use. Reset and Finalize discard the list, after which the
    // next call starts from the defaults again.
    if (!FExcludedCategories)
        FExcludedCategories = std::make_unique<QStringList>(DefaultExcludedCategories());
    return *FExcludedCategories;
}

bool TProject::UsesWorkTimeFactors(const QString& Category)
{
    return !ExcludedCategories().contains(Category, Qt::CaseInsensitive);
}

void TProject::SetUsesWorkTimeFactors(const QString& Category, bool Value)
{
    // The list holds exclusions, so a true Value removes the category, in whatever letter case it
    // was entered, and a false one adds it unless it is there already.
    QStringList& Excluded = ExcludedCategories();
    if (Value)
        Excluded.removeIf(
            [&](const QString& Each) { return Each.compare(Category, Qt::CaseInsensitive) == 0; });
    else if (!Excluded.contains(Category, Qt::CaseInsensitive))
        Excluded.append(Category);
    Changed();
}

// --- levels and versions

bool TProject::UpgradeToLevel(int Level, int* Lines)
{
    if (Lines)
        *Lines = 0;
    if (Level <= DatabaseLevel())
        return false;
    // Level 0 is the one level with a step. Called with Level 2 on a project at 0, the loop
    // applies the extras, sets the level to 1 and breaks off on the next pass.
    while (DatabaseLevel() < Level) {
        if (DatabaseLevel() != 0 || !ProjectAgents().ApplyAutomaticExtras)
            break;
        const int Given = ProjectAgents().ApplyAutomaticExtras(this);
        if (Lines)
            *Lines += Given;
        FDatabaseLevel.SetValue(this, 1);
    }
    return true;
}

void TProject::ApplyAutomaticExtras()
{
    if (ProjectAgents().ApplyAutomaticExtras)
        ProjectAgents().ApplyAutomaticExtras(this);
}

void TProject::BeforeLoad()
{
    FProjectVersion.SetValue(this, 0);
    FLoadedFromOlderFormat = false;
}

void TProject::BeforeSave()
{
    // The comparison with the defaults heeds order and letter case: the same categories in another
    // order are written out in full, joined by the delimiter.
    const QStringList& Excluded = ExcludedCategories();
    FExcludeWorkTimeFactorsText.SetValue(
        this, Excluded == DefaultExcludedCategories() ? QString() : Excluded.join(CategoryDelimiter));
}

// Must run once per project, since a second run would take minutes for amounts and convert them
// again. AfterLoad ensures this by calling it at version 0 and then raising the version.
void TProject::ConvertLegacyLabourPrices()
{
    const auto Minutes = [](double Amount) {
        return GlobalObjects().LegacyAmountToMinutes(Amount);
    };
    for (int Index = 0; Index < GetSubjectCount(); ++Index) {
        TSubject* Subject = GetSubjects(Index);
        if (auto* Labour = InstantCast<TLabour>(Subject))
            Labour->SetLabourPrice(Minutes(Labour->LabourPrice()));
        // An assembly's stored minutes are its own part; the product's labour is not its.
        else if (auto* Product = InstantCast<TProduct>(Subject); Product && !Product->HasAssemblyProvider())
            for (int I = 0; I < Product->GetAssemblyCount(); ++I) {
                TAssembly* Assembly = Product->GetAssembly(I);
                Assembly->SetFixedLabourPrice(Minutes(Assembly->FixedLabourPrice()));
            }
    }
}

void TProject::AfterLoad()
{
    if (!FExcludeWorkTimeFactorsText.Value().isEmpty())
        FExcludedCategories =
            std::make_unique<QStringList>(FExcludeWorkTimeFactorsText.Value().split(CategoryDelimiter));
    // Remembers the version as loaded, before the steps below raise ProjectVersion.
    FLoadedVersion = ProjectVersion();
    if (ProjectVersion() == 0) {
        for (int Index = 0; Index < GetSubjectCount(); ++Index)
            GetSubjects(Index)->Upgrade(this);
        ConvertLegacyLabourPrices();
        // Raising the version to 1 lets the next step follow in the same load. If its function is
        // not installed the project stays at 1, and the step remains due.
        FProjectVersion.SetValue(this, 1);
    }
    if (ProjectVersion() == 1 && ProjectAgents().ApplyDefaultContributions) {
        ProjectAgents().ApplyDefaultContributions(this);
        FProjectVersion.SetValue(this, CurrentProjectVersion);
    }
}
