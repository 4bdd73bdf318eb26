// The export half of the transport mirror (TransportObjects.h): each class fills itself from
// its business class.

#include "exchange/projects/TransportObjects.h"

#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"

using namespace Qt::StringLiterals;

namespace {

// The folder's own stored value of a float attribute, which is 0 when it follows its parent.
double OwnValue(const TFolder& Folder, const QString& Attribute)
{
    // The attribute is read directly because an inherited value must not be exported as the
    // folder's own.
    return Folder.AttributeByName(Attribute).AsVariant().toDouble();
}

// Turns a percentage on top of the base into a multiplier: 25 gives 25 / 100 + 1 = 1.25, 0 gives 1
// and -100 gives 0.
double FactorOfPercentage(double Percentage)
{
    return Percentage / 100 + 1;
}

// Creates the mirror and lets it fill itself from Source. The same Context is passed on through
// every nested export, and a Source of the wrong class leaves the fields of that class unset.
template <class TMirror>
TInstantPtr<TMirror> Exported(TInstantObject* Source, TTransportContext& Context)
{
    auto Mirror = InstantCreate<TMirror>();
    Mirror->ExportFrom(Source, Context);
    return Mirror;
}

// The mirror of a local subject of the project; none for a kind the mirror does not carry.
TInstantPtr<TTransportSubject> ExportedSubject(TSubject* Subject, TTransportContext& Context)
{
    if (InstantCast<TProduct>(Subject))
        return Exported<TTransportProduct>(Subject, Context);
    if (InstantCast<TLabour>(Subject))
        return Exported<TTransportOperation>(Subject, Context);
    if (InstantCast<TModule>(Subject))
        return Exported<TTransportModule>(Subject, Context);
    if (InstantCast<TAddition>(Subject))
        return Exported<TTransportAddition>(Subject, Context);
    // Assemblies have no branch above, because they travel as mountings inside the mirror of their
    // element.
    return nullptr;
}

// The type of what a line without its subject names: an assembly by its code, else the class
// it stores.
QString MissingSubjectTypeName(TLine& Line)
{
    // A code on the line outranks the stored class: a reference to a TProduct with a code is named
    // as an assembly.
    const QString ClassName =
        Line.AssemblyCode().isEmpty() ? Line.SubjectReference().ObjectClassName() : u"TAssembly"_s;
    // A class without a type name of its own falls back to the general word for a subject.
    return SubjectTypeName(ClassName).value_or(SKindSubject.toString());
}

} // namespace

TInstantPtr<TTransportProject> TTransportProject::CreateFrom(TProject* Project, bool IncludePrices)
{
    // The context is set up once here, so the choice about prices holds for the whole tree, extras
    // and module contents included.
    TTransportContext Context{Project, IncludePrices};
    return Exported<TTransportProject>(Project, Context);
}

void TTransportNode::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportObject::ExportFrom(Source, Context);
    auto* Node = InstantCast<TAbacusNode>(Source);
    if (!Node)
        return;
    SetQuantity(Node->GetQuantity());
    SetText(Node->GetText());
    // Without prices both fields stay unset, which differs from a price of zero.
    if (Context.IncludePrices) {
        FPrice.SetValue(TTransportPrice::CreateFromPrice(Node->Price()));
        FTotal.SetValue(TTransportPrice::CreateFromPrice(Node->Total()));
    }
}

void TTransportFolder::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportNode::ExportFrom(Source, Context);
    auto* Folder = InstantCast<TFolder>(Source);
    if (!Folder)
        return;
    SetUnitsPerItem(Folder->Units());
    // Written only when the folder has its own, so that an inherited type is not turned into a
    // fixed one.
    if (Folder->HasOwnEnvironmentType())
        SetEnvironmentTypeId(Folder->GetEnvironmentType()->Id());
    // Unlike the two factors below, this is set even at 0, the value that means the folder follows
    // its parent.
    SetLabourHourPrice(OwnValue(*Folder, u"LabourHourPrice"_s));
    // A 0 is skipped before converting, since it would become factor 1 and look like a value of
    // the folder's own. A stored 15 becomes 1.15.
    if (const double Own = OwnValue(*Folder, u"IndirectTimeFactor"_s); Own != 0)
        SetIndirectTimeFactor(FactorOfPercentage(Own));
    if (const double Own = OwnValue(*Folder, u"WorkplaceTimeFactor"_s); Own != 0)
        SetWorkplaceTimeFactor(FactorOfPercentage(Own));
    // Children keep their order, and subfolders recurse through this same method. A node that is
    // neither folder nor line is passed over without an error.
    for (int I = 0; I < Folder->GetNodeCount(); ++I) {
        TAbacusNode* Child = Folder->GetNodes(I);
        if (InstantCast<TFolder>(Child))
            FNodes.Add(Exported<TTransportFolder>(Child, Context));
        else if (InstantCast<TLine>(Child))
            FNodes.Add(Exported<TTransportLine>(Child, Context));
    }
}

void TTransportProject::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    // Subjects are collected before the base call walks the folders and lines. A kind without a
    // mirror gives null and is not added.
    if (auto* Project = InstantCast<TProject>(Source))
        for (int I = 0; I < Project->GetSubjectCount(); ++I)
            if (auto Subject = ExportedSubject(Project->GetSubjects(I), Context))
                FSubjects.Add(Subject);
    TTransportFolder::ExportFrom(Source, Context);
}

void TTransportLine::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    // This must come first: it sets the text from the node, which the branch for a missing subject
    // then replaces with the line's own.
    TTransportNode::ExportFrom(Source, Context);
    auto* Line = InstantCast<TLine>(Source);
    if (!Line)
        return;
    // A line with neither a subject nor a reference matches no branch, so its type name and number
    // stay unset.
    if (TSubject* Subject = Line->Subject()) {
        SetSubjectTypeName(Subject->GetSubjectTypeName());
        SetSubjectNumber(Line->GetNumber());
        SetUnitName(Line->GetUnitName());
    } else if (Line->HasSubjectReference()) {
        // The subject is missing, but the line still names it: it comes back naming it too,
        // with the note that says it is not found. Its text is its own, not the caption that
        // says what is missing.
        SetText(Line->OwnText());
        SetSubjectTypeName(MissingSubjectTypeName(*Line));
        // The code follows directly after the id: id "4711" with code "05" gives "471105", and
        // without a code the id stands alone.
        SetSubjectNumber(Line->SubjectReference().ObjectId() + Line->AssemblyCode());
    }
    // Extras are a folder of their own, so they go through the folder export and may hold nested
    // folders and lines.
    if (Line->HasExtras())
        FSubjectRelatedExtras.SetValue(Exported<TTransportFolder>(Line->ExistingExtras(), Context));
}

void TTransportSubject::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportObject::ExportFrom(Source, Context);
    if (auto* Subject = InstantCast<TSubject>(Source)) {
        SetNumber(Subject->GetNumber());
        SetText(Subject->GetText());
    }
}

void TTransportElement::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    // The element's number and text are set here; its mountings rely on them, as they carry only a
    // code and a time.
    TTransportSubject::ExportFrom(Source, Context);
    if (auto* Element = InstantCast<TElement>(Source))
        for (int I = 0; I < Element->GetAssemblyCount(); ++I)
            FMountings.Add(Exported<TTransportMounting>(Element->GetAssembly(I), Context));
}

void TTransportMounting::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportSubject::ExportFrom(Source, Context);
    auto* Assembly = InstantCast<TAssembly>(Source);
    if (!Assembly)
        return;
    // The base call has just filled in the assembly's number and text. Both are cleared after it,
    // and the code alone tells the mountings of one element apart.
    SetNumber(QString());
    SetText(QString());
    SetMountingCode(Assembly->AssemblyCode());
    SetOperationTime(Assembly->LabourPrice());
}

void TTransportProduct::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportElement::ExportFrom(Source, Context);
    if (auto* Product = InstantCast<TProduct>(Source)) {
        // Set whatever Context.IncludePrices says; that flag governs only the price and total of
        // nodes.
        SetArticlePrice(Product->ArticlePrice());
        SetIsShortcut(Product->HasTargetWithSameNumber());
    }
}

void TTransportOperation::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportSubject::ExportFrom(Source, Context);
    if (auto* Labour = InstantCast<TLabour>(Source)) {
        SetIsWorkTime(Labour->GetIsWorkPrice());
        // The time is taken from Price() here, whereas mountings and modules take theirs from
        // LabourPrice().
        SetOperationTime(Labour->Price());
    }
}

void TTransportModule::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportSubject::ExportFrom(Source, Context);
    auto* Module = InstantCast<TModule>(Source);
    if (!Module)
        return;
    // Content and fixed values exclude each other: a module with nodes exports them and returns,
    // and only an empty one gets the price and time below.
    if (Module->GetContent()->GetNodeCount() > 0) {
        FContent.SetValue(Exported<TTransportFolder>(Module->GetContent(), Context));
        return;
    }
    SetArticlePrice(Module->ArticlePrice());
    SetOperationTime(Module->LabourPrice());
}

void TTransportAddition::ExportFrom(TInstantObject* Source, TTransportContext& Context)
{
    TTransportSubject::ExportFrom(Source, Context);
    if (auto* Addition = InstantCast<TAddition>(Source)) {
        // Both factors are set even at 0 percent, which gives 1; 10 percent gives 1.1.
        SetArticlePriceFactor(FactorOfPercentage(Addition->ArticlePercent()));
        SetOperationTimeFactor(FactorOfPercentage(Addition->LabourPercent()));
    }
}
