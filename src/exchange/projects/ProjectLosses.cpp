#include "exchange/projects/ProjectLosses.h"

#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString LostNotes = u"noter"_s;
const QString LostFolderFactors = u"faktorer på mapper"_s;
const QString LostFolderUnits = u"mappers enheder og enhedsnavne"_s;
const QString LostFolderSettings = u"mappers øvrige indstillinger"_s;
const QString LostFolderPrices = u"mappers byggetyper, timepriser og tidsfaktorer"_s;
const QString LostLineValues = u"linjers egne priser og valg"_s;
const QString LostLineTexts = u"linjers egne tekster"_s;
const QString LostExtras = u"tillægsydelser på linjer"_s;
const QString LostExtrasLeftOut = u"at tillægsydelser er valgt fra på linjer (de lægges på igen)"_s;
const QString LostMissing = u"henvisningen til emner, der mangler"_s;
const QString LostCatalogueLines =
    u"hvilke linjer der følger kataloget, hvor projektet har en lokal kopi med samme nummer"_s;
const QString LostSubjectValues = u"lokale emners øvrige oplysninger"_s;
const QString LostMountings = u"monteringers tekster, arbejdstider og indhold"_s;
const QString LostSubjectKinds = u"lokale emner, der læses som en anden art"_s;
const QString LostUnusedSubjects = u"lokale emner, som ingen linje bruger"_s;
const QString LostLongTexts = u"tekster, der er længere end formatets felter"_s;
const QString LostQuantities = u"antal med mere end to decimaler"_s;
const QString LostProjectSettings = u"projektets øvrige indstillinger"_s;

// The attributes whose values the formats leave behind, by the objects that hold them.
const QStringList FolderSettings = {u"Category"_s, u"Kind"_s, u"Description"_s, u"Precision"_s,
                                    u"PersonalTimeFactor"_s, u"LabourHourPriceAdjustment"_s,
                                    u"ExtraWorkItems"_s, u"CustomValues"_s};
const QStringList LineValues = {u"IgnoreArticlePrice"_s, u"IgnoreQuantity"_s, u"IsDisabled"_s,
                                u"IsLocked"_s, u"State"_s, u"CustomValues"_s};
const QStringList ProjectSettings = {u"AccessLevel"_s, u"AutoCalc"_s, u"DiscountGroupTexts"_s,
                                     u"ExcludeWorkTimeFactorsText"_s, u"IsLabourOnly"_s,
                                     u"NotionDisablers"_s, u"SpecialDiscounts"_s};
const QStringList MountingValues = {u"Text"_s, u"ArticlePrice"_s};
const QStringList MountingLabour = {u"LabourPrice"_s};
const QStringList SubjectValues = {u"Alias"_s, u"UnitName"_s};
const QStringList FolderHourPrice = {u"LabourHourPrice"_s};

// The record files' widths of the texts they keep.
constexpr int LegacyTextLength = 50;

class TLosses
{
public:
    void Add(const QString& Phrase)
    {
        if (!FPhrases.contains(Phrase))
            FPhrases << Phrase;
    }
    void AddWhen(bool Lost, const QString& Phrase)
    {
        if (Lost)
            Add(Phrase);
    }
    const QStringList& Phrases() const { return FPhrases; }

    // Some attribute of Names holds another value than a new object of Object's class does,
    // which is what opening the file gives it; a list or part holds anything.
    bool HoldsAny(const TInstantObject& Object, const QStringList& Names)
    {
        TInstantPtr<TInstantObject>& New = FNewObjects[Object.ClassName()];
        if (!New)
            New = InstantCreateByName(Object.ClassName());
        for (const QString& Name : Names) {
            const auto Attribute = Object.FindAttribute(Name);
            if (!Attribute)
                continue;
            const QVariant Value = Attribute->AsVariant();
            if (Value.isValid() ? Value != New->AttributeByName(Attribute->Name()).AsVariant()
                                : !Attribute->IsDefault())
                return true;
        }
        return false;
    }
    // Phrase, when it is not listed yet and some attribute of Names holds what the file loses:
    // once listed, no other object need be asked.
    void AddWhenHolds(const TInstantObject& Object, const QStringList& Names, const QString& Phrase)
    {
        if (!FPhrases.contains(Phrase) && HoldsAny(Object, Names))
            FPhrases << Phrase;
    }

private:
    QStringList FPhrases;
    QHash<QString, TInstantPtr<TInstantObject>> FNewObjects;
};

using TFolderVisit = std::function<void(TFolder&)>;
using TLineVisit = std::function<void(TLine&)>;

// Folder and every folder and line below it, in tree order; with Extras also the lines' extras.
void Walk(TFolder& Folder, bool Extras, const TFolderVisit& OnFolder, const TLineVisit& OnLine)
{
    OnFolder(Folder);
    for (int I = 0; I < Folder.GetNodeCount(); ++I) {
        TAbacusNode* Child = Folder.GetNodes(I);
        if (auto* Sub = InstantCast<TFolder>(Child)) {
            Walk(*Sub, Extras, OnFolder, OnLine);
        } else if (auto* Line = InstantCast<TLine>(Child)) {
            OnLine(*Line);
            if (TFolder* Own = Line->ExistingExtras(); Extras && Own)
                Walk(*Own, Extras, OnFolder, OnLine);
        }
    }
}

// What every node of both formats may hold that neither keeps.
void AddNodeLosses(TAbacusNode& Node, TLosses& Losses)
{
    Losses.AddWhen(Node.HasNote(), LostNotes);
}

void AddFolderLosses(TFolder& Folder, TLosses& Losses)
{
    AddNodeLosses(Folder, Losses);
    Losses.AddWhen(Folder.FactorCount() > 0, LostFolderFactors);
    Losses.AddWhen(!Folder.GetUnitName().isEmpty(), LostFolderUnits);
    Losses.AddWhenHolds(Folder, FolderSettings, LostFolderSettings);
}

void AddLineLosses(TLine& Line, TLosses& Losses)
{
    AddNodeLosses(Line, Losses);
    Losses.AddWhenHolds(Line, LineValues, LostLineValues);
}

// The project's attributes beyond those of its folder.
void AddProjectLosses(TProject& Project, TLosses& Losses)
{
    Losses.AddWhenHolds(Project, ProjectSettings, LostProjectSettings);
}

// An assembly keeps its code, and where the format keeps it its labour price: a text, a fixed
// article price or content of its own stay behind.
bool HasOwnMountingValues(TAssembly& Assembly, TLosses& Losses, bool KeepsLabour)
{
    return Losses.HoldsAny(Assembly, MountingValues) ||
           (!KeepsLabour && Losses.HoldsAny(Assembly, MountingLabour)) ||
           Assembly.GetContent()->GetNodeCount() > 0 || Assembly.OptionalContent()->GetNodeCount() > 0;
}

// What a product holds beyond one article's price: more articles, taxes, supplemental subjects,
// and unless the format keeps them, its article's supplier (other than the defaults') and
// discount group.
bool HasOwnProductValues(TProduct& Product, bool KeepsSupplier)
{
    if (Product.GetArticleCount() > 1 || Product.ArticleTax() != 0 || Product.LabourTax() != 0 ||
        Product.HasOwnSupplementalContent())
        return true;
    if (KeepsSupplier)
        return false;
    TArticle* Article = Product.GetCurrentArticle();
    TSupplier* Default = GlobalObjects().Defaults().GetDefaultSupplier();
    return Article && (!Article->DiscountCode().isEmpty() || (!Article->SupplierId().isEmpty() && Default &&
                                                              Article->SupplierId() != Default->Id()));
}

// Whether a local subject of Project answers the number of a catalogue subject (for an
// assembly: of its element) as well: the file's number then names the local one.
bool HasLocalNamesake(TProject& Project, TSubject& Subject)
{
    auto* Assembly = InstantCast<TAssembly>(&Subject);
    TSubject* Named = Assembly && Assembly->Element() ? Assembly->Element() : &Subject;
    TSubjectList Found;
    return Project.FindLocalSubjects(Named->GetNumber(), Found, false);
}

} // namespace

QStringList ExchangeFormatLosses(TProject& Project)
{
    TLosses Losses;
    const auto OnFolder = [&](TFolder& Folder) {
        AddFolderLosses(Folder, Losses);
        Losses.AddWhen(Folder.Units() != 1, LostFolderUnits);
    };
    const auto OnLine = [&](TLine& Line) {
        AddLineLosses(Line, Losses);
        Losses.AddWhen(Line.ArticleValue() != 0 || Line.LabourValue() != 0, LostLineValues);
        TSubject* Subject = Line.Subject();
        Losses.AddWhen(!Subject && Line.HasSubjectReference(), LostMissing);
        Losses.AddWhen(Subject && Subject->IsGlobal() && HasLocalNamesake(Project, *Subject),
                       LostCatalogueLines);
        // The file keeps no catalogue level: opened, the project is lifted, and a line whose
        // assembly offers extras but has none gets them.
        Losses.AddWhen(Line.HasOptionalContent() && !Line.HasExtras(), LostExtrasLeftOut);
    };
    Walk(Project, true, OnFolder, OnLine);
    AddProjectLosses(Project, Losses);
    for (int I = 0; I < Project.GetSubjectCount(); ++I) {
        TSubject* Subject = Project.GetSubjects(I);
        Losses.AddWhenHolds(*Subject, SubjectValues, LostSubjectValues);
        if (auto* Product = InstantCast<TProduct>(Subject))
            Losses.AddWhen(HasOwnProductValues(*Product, false), LostSubjectValues);
        if (auto* Element = InstantCast<TElement>(Subject))
            for (int A = 0; A < Element->GetAssemblyCount(); ++A)
                Losses.AddWhen(HasOwnMountingValues(*Element->GetAssembly(A), Losses, false), LostMountings);
        if (auto* Module = InstantCast<TModule>(Subject))
            if (auto* Content = InstantCast<TFolder>(Module->GetContent()))
                Walk(*Content, true, OnFolder, OnLine);
    }
    return Losses.Phrases();
}

namespace {

// The kind a local subject's record is read back as: an addition by its percentages, then by
// its values a labour (no article price), an assembly (with a labour price, its code the last
// two digits of the number) or a product (a trailing "00" dropped).
bool ReadsBackAsItself(TSubject& Subject, TLosses& Losses)
{
    if (InstantCast<TAddition>(&Subject))
        return true;
    if (InstantCast<TModule>(&Subject))
        return false;
    const double Article = Subject.ArticlePrice();
    const double Labour = Subject.LabourPrice();
    if (InstantCast<TLabour>(&Subject))
        return Article == 0;
    const QString Number = Subject.GetNumber();
    const QString Code = Number.right(2);
    const bool DigitCode = Code.size() == 2 && Code[0].isDigit() && Code[1].isDigit();
    if (auto* Assembly = InstantCast<TAssembly>(&Subject))
        return Article != 0 && Labour != 0 && DigitCode && !HasOwnMountingValues(*Assembly, Losses, true);
    return Article != 0 && Labour == 0 && Code != u"00";
}

bool HasMoreThanTwoDecimals(double Quantity)
{
    const double Cents = Quantity * 100;
    return std::fabs(Cents - std::round(Cents)) > 1e-6 * std::max(1.0, std::fabs(Cents));
}

} // namespace

QStringList LegacyFormatLosses(TProject& Project)
{
    TLosses Losses;
    QSet<TSubject*> Used;
    const auto OnFolder = [&](TFolder& Folder) {
        AddFolderLosses(Folder, Losses);
        Losses.AddWhen(Folder.HasOwnEnvironmentType() || Folder.HasOwnTimeFactors() ||
                           Losses.HoldsAny(Folder, FolderHourPrice),
                       LostFolderPrices);
        Losses.AddWhen(Folder.GetText().size() > LegacyTextLength, LostLongTexts);
        Losses.AddWhen(HasMoreThanTwoDecimals(Folder.GetQuantity()), LostQuantities);
    };
    const auto OnLine = [&](TLine& Line) {
        AddLineLosses(Line, Losses);
        TSubject* Subject = Line.Subject();
        if (Subject) {
            Losses.AddWhen(!Line.OwnText().isEmpty(), LostLineTexts);
            Losses.AddWhen(Line.ArticleValue() != 0 || Line.LabourValue() != 0, LostLineValues);
        }
        if (Subject && Subject->IsLocal()) {
            Used.insert(Subject);
            if (auto* Assembly = InstantCast<TAssembly>(Subject))
                Used.insert(Assembly->Element());
            Losses.AddWhen(!ReadsBackAsItself(*Subject, Losses), LostSubjectKinds);
            Losses.AddWhen(Subject->Caption().size() > LegacyTextLength, LostLongTexts);
        }
        Losses.AddWhen(!Subject && Line.GetText().size() > LegacyTextLength, LostLongTexts);
        // A missing catalogue subject is written by its reference; a missing local one is not.
        Losses.AddWhen(!Subject && Line.HasSubjectReference() && Line.IsLocal(), LostMissing);
        Losses.AddWhen(Line.ExistingExtras() && Line.ExistingExtras()->GetNodeCount() > 0, LostExtras);
        Losses.AddWhen(HasMoreThanTwoDecimals(Line.GetQuantity()), LostQuantities);
    };
    Walk(Project, false, OnFolder, OnLine);
    AddProjectLosses(Project, Losses);
    // The project's own line is written, not read.
    Losses.AddWhen(Project.GetQuantity() != 1, LostProjectSettings);
    for (int I = 0; I < Project.GetSubjectCount(); ++I) {
        TSubject* Subject = Project.GetSubjects(I);
        Losses.AddWhen(!Used.contains(Subject), LostUnusedSubjects);
        Losses.AddWhenHolds(*Subject, SubjectValues, LostSubjectValues);
        if (auto* Product = InstantCast<TProduct>(Subject))
            Losses.AddWhen(HasOwnProductValues(*Product, true), LostSubjectValues);
        if (auto* Element = InstantCast<TElement>(Subject))
            for (int A = 0; A < Element->GetAssemblyCount(); ++A)
                Losses.AddWhen(!Used.contains(Element->GetAssembly(A)), LostUnusedSubjects);
    }
    return Losses.Phrases();
}
