// Catalogue elements: keywords, change logs and assemblies (declared in Element.h).
#include "Common/Model/catalogue/Subjects.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Model/catalogue/KeywordList.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TElement::AddChangeLogEntry(const QString& Entry, const QDateTime& When)
{
    FChangeLog.SetValue(this, AppendChangeLogEntry(ChangeLog(), Entry, When));
}

// The list starts empty each time, so words of an earlier text do not linger.
void TElement::UpdateKeywords()
{
    TKeywordList List;
    List.AddText(Text());
    SetKeywords(List.GetText());
}

void TElement::BeforeStore()
{
    TSubject::BeforeStore();
    FUpdateTime.SetValue(this, QDateTime::currentDateTime());
    // UpdateKeywords is virtual: for a product this call also brings in the texts of its articles.
    UpdateKeywords();
}

QString TElement::GetTradeCode()
{
    return FTradeGroup ? FTradeGroup->Code() : FTradeCode.Value();
}

void TElement::SetTradeCode(const QString& Value)
{
    // Compared with the code in effect, so setting the same code again keeps the loaded group and
    // writes nothing.
    if (Value == GetTradeCode())
        return;
    // The group must go first: while one is loaded, GetTradeCode answers with its code and not
    // with the stored one.
    DropTradeGroup();
    FTradeCode.SetValue(this, Value);
}

TTradeGroup* TElement::GetTradeGroup()
{
    if (!FTradeGroupKnown) {
        // Set before the lookup, so a search that finds nothing, or has no connection, is not
        // repeated until the code or the group is set anew.
        FTradeGroupKnown = true;
        const QString Code = GetTradeCode();
        TInstantConnector* Catalogue = Connector();
        if (!Code.isEmpty() && Catalogue && Catalogue->IsConnected())
            FTradeGroup = InstantCast<TTradeGroup>(Catalogue->RetrieveObject(u"TTradeGroup"_s, Code));
    }
    return FTradeGroup.get();
}

void TElement::SetTradeGroup(TTradeGroup* Group)
{
    if (Group == GetTradeGroup())
        return;
    DropTradeGroup();
    FTradeGroup = TInstantPtr<TTradeGroup>(Group);
    // The group counts as known from here on, so GetTradeGroup returns this very object and does
    // not look the code up.
    FTradeGroupKnown = true;
    FTradeCode.SetValue(this, Group ? Group->Code() : QString());
}

void TElement::DropTradeGroup()
{
    FTradeGroup.reset();
    FTradeGroupKnown = false;
}

int TElement::GetAssemblyCount()
{
    const TInstantParts* Parts = GetAssemblyParts();
    return Parts ? Parts->Count() : 0;
}

void TElement::Upgrade(TProject* Project)
{
    TSubject::Upgrade(Project);
    for (int I = 0; I < GetAssemblyCount(); ++I)
        GetAssembly(I)->Upgrade(Project);
}

TAssembly* TElement::GetAssembly(int Index)
{
    const TInstantParts* Parts = GetAssemblyParts();
    return Parts ? InstantCast<TAssembly>(Parts->Items(Index)) : nullptr;
}

TAssembly* TElement::FindAssembly(const QString& Code)
{
    for (int I = 0; I < GetAssemblyCount(); ++I)
        if (TAssembly* Assembly = GetAssembly(I);
            Assembly && Assembly->AssemblyCode().compare(Code, Qt::CaseInsensitive) == 0)
            return Assembly;
    return nullptr;
}

TAssembly* TElement::ResolveAssembly(const QString& Code)
{
    if (TAssembly* Found = FindAssembly(Code))
        return Found;
    return Code == u"00" && GetAssemblyCount() == 1 ? GetAssembly(0) : nullptr;
}

// With own assemblies "00" and "10" against a lone "00", mode 0 fails on the counts, while mode 1
// compares "00" and passes over "10". In mode 1 two elements without a common code are therefore
// equal.
bool TElement::IsEqualTo(TElement* Other, const TEqualityOptions& Options)
{
    if (!Other || (Options.AssemblyMode != 0 && Options.AssemblyMode != 1))
        return false;
    const bool All = Options.AssemblyMode == 0;
    if (All && GetAssemblyCount() != Other->GetAssemblyCount())
        return false;
    for (int I = 0; I < GetAssemblyCount(); ++I) {
        TAssembly* Own = GetAssembly(I);
        TAssembly* Counterpart = Other->FindAssembly(Own->AssemblyCode());
        // A missing counterpart is a difference in mode 0 only; one that exists must be equivalent
        // within the tolerance in both modes.
        if (!Counterpart ? All : !Own->IsEquivalentTo(Counterpart, Options.TolerancePercent))
            return false;
    }
    return true;
}

void TElement::AddAssembly(TInstantPtr<TAssembly> Assembly)
{
    TInstantParts* Parts = GetAssemblyParts();
    if (!Parts)
        throw Exception(u"Cannot add assembly to element"_s);
    Parts->Add(std::move(Assembly));
}

void TElement::CopyFrom(TSubject* Source)
{
    TInstantParts* Parts = GetAssemblyParts();
    if (!Parts) {
        TSubject::CopyFrom(Source);
        return;
    }
    // The own assemblies leave the list before the base class copies, so that afterwards it holds
    // what came from Source and KeepIdentities can merge the two sets. Held keeps the objects
    // alive in between.
    const std::vector<TInstantPtr<TInstantObject>> Held = TakeParts(*Parts);
    TSubject::CopyFrom(Source);
    KeepIdentities(*Parts, Held);
}

std::vector<TInstantPtr<TInstantObject>> TElement::TakeParts(TInstantParts& Parts)
{
    std::vector<TInstantPtr<TInstantObject>> Held;
    // Each object needs its pointer in Held before Clear lets go of it.
    for (int Index = 0; Index < Parts.Count(); ++Index)
        Held.emplace_back(Parts.Items(Index));
    Parts.Clear();
    return Held;
}

// With A and B held and copies of B and C in Parts, A stays as it was, the old B takes the copy's
// values and replaces it, and the copy of C remains: A, B, C.
void TElement::KeepIdentities(TInstantParts& Parts, const std::vector<TInstantPtr<TInstantObject>>& Held)
{
    for (const TInstantPtr<TInstantObject>& Old : Held) {
        for (int Index = 0; Index < Parts.Count(); ++Index)
            if (Parts.Items(Index)->Id().compare(Old->Id(), Qt::CaseInsensitive) == 0) {
                // The values are taken before Delete, which may end the copy's life.
                Old->Assign(*Parts.Items(Index));
                Parts.Delete(Index);
                break;
            }
        Parts.Add(Old);
    }
    std::vector<TInstantPtr<TInstantObject>> Sorted = TakeParts(Parts);
    // The sort is stable, so parts with equal identifiers keep their order.
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [](const auto& Left, const auto& Right) { return Left->Id() < Right->Id(); });
    for (TInstantPtr<TInstantObject>& Each : Sorted)
        Parts.Add(std::move(Each));
}

// The lines that hold the assembly learn that it is gone.
void TElement::RemoveAssembly(TAssembly* Assembly)
{
    TInstantParts* Parts = GetAssemblyParts();
    if (!Parts)
        throw Exception(u"Cannot remove assembly from element"_s);
    // This pointer keeps the assembly alive after Remove, since the notice below still passes it
    // on. The notice goes out only if Remove reports a position, that is, if the assembly was held
    // here.
    const TInstantPtr<TAssembly> Removed(Assembly);
    if (Parts->Remove(Assembly) >= 0)
        NotifySubjectChange(Assembly, static_cast<int>(TInstantNotification::Disposed));
}

void TElement::DoCrawlContent(TAbacusCrawler& Crawler)
{
    for (int I = 0; I < GetAssemblyCount(); ++I)
        GetAssembly(I)->CrawlContent(&Crawler);
}
