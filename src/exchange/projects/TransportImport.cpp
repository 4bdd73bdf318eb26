// The import half of the transport mirror (TransportObjects.h): each class fills a new business
// object of its own class. Prices are never imported: the project recalculates them.

#include "exchange/projects/TransportObjects.h"

#include "Common/AbacusNote.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The catalogue's environment type of that id; none when there is no catalogue or it lacks it.
TEnvironmentType* FindEnvironmentType(const QString& Id, TInstantPtr<TInstantObject>& Holder)
{
    TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
    if (!Catalogue || !Catalogue->IsConnected())
        return nullptr;
    try {
        Holder = Catalogue->RetrieveObject(u"TEnvironmentType"_s, Id);
    } catch (const Exception&) {
        return nullptr;
    }
    return InstantCast<TEnvironmentType>(Holder.get());
}

// The project's own subject that Number names: the one local subject of that number, else an
// assembly of the one local element whose number Number begins with; none when the project has
// none or several.
TSubject* FindProjectSubject(const QString& Number, TProject* Project)
{
    if (!Project || Number.trimmed().isEmpty())
        return nullptr;
    TSubjectList Found;
    if (Project->FindLocalSubjects(Number, Found, false))
        return Found.size() == 1 ? Found.front().get() : nullptr;
    if (Number.size() <= 2 || !Project->FindLocalSubjects(Number.chopped(2), Found, false) ||
        Found.size() != 1)
        return nullptr;
    auto* Element = InstantCast<TElement>(Found.front().get());
    return Element ? Element->FindAssembly(Number.right(2)) : nullptr;
}

// The subject Number names for a line: the project's own subject first, as a line of the
// project found it; else the one subject the number finds, else an element's assembly. A
// frozen folder's lines use local copies under the catalogue's numbers: asking both would find
// two subjects.
TSubject* FindLineSubject(const QString& Number, TTransportContext& Context)
{
    auto Found = Context.Subjects.constFind(Number);
    if (Found == Context.Subjects.constEnd()) {
        TTransportContext::TFoundSubject Result;
        try {
            TInstantPtr<TSubject> Subject = FindProjectSubject(Number, Context.Project);
            if (!Subject)
                Subject = FindUniqueSubject(Number, Context.Project);
            TInstantPtr<TElement> Element;
            if (!Subject)
                Subject = FindSubject(Number, Context.Project, Element);
            Result.Subject = Subject.get();
            Result.Owner = Element.get();
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& Error) {
            Result.Failed = true;
            Result.Error = Error.Message();
        }
        Found = Context.Subjects.insert(Number, Result);
    }
    if (Found->Failed)
        throw Exception(Found->Error);
    return InstantCast<TSubject>(Found->Subject.get());
}

// The subject numbers of Folder's lines and of their extras, at any depth.
void CollectSubjectNumbers(const TTransportFolder& Folder, QStringList& Numbers)
{
    for (int I = 0; I < Folder.NodeCount(); ++I) {
        TTransportNode* Node = Folder.Node(I);
        if (auto* Sub = InstantCast<TTransportFolder>(Node)) {
            CollectSubjectNumbers(*Sub, Numbers);
        } else if (auto* Line = InstantCast<TTransportLine>(Node)) {
            Numbers << Line->SubjectNumber();
            if (TTransportFolder* Extras = Line->SubjectRelatedExtras())
                CollectSubjectNumbers(*Extras, Numbers);
        }
    }
}

// The lines' numbers (of the tree and of the local modules waiting for their contents) that
// name catalogue elements by id are looked up together, a batch per
// query; the lookups of the others, and their errors, are the lines' own.
void PrefetchLineSubjects(const TTransportFolder& Root, TTransportContext& Context)
{
    QStringList Numbers;
    CollectSubjectNumbers(Root, Numbers);
    for (const auto& Pending : Context.PendingContents)
        CollectSubjectNumbers(*Pending.first, Numbers);
    Numbers.removeDuplicates();
    QHash<QString, TInstantPtr<TSubject>> Found;
    try {
        Found = FindUniqueSubjectsById(Numbers, Context.Project);
    } catch (const Exception&) {
        return;
    }
    for (auto Subject = Found.cbegin(); Subject != Found.cend(); ++Subject)
        Context.Subjects.insert(Subject.key(), {Subject.value(), nullptr, false, QString()});
}

} // namespace

void TTransportProject::ImportInto(TProject* Project)
{
    TInstantNotificationSuspender Quiet;
    TTransportContext Context{Project, false};
    ImportTo(Project, Context);
}

void TTransportNode::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportObject::ImportTo(Target, Context);
    if (auto* Node = InstantCast<TAbacusNode>(Target)) {
        Node->SetQuantity(Quantity());
        Node->SetText(Text());
    }
}

void TTransportFolder::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportNode::ImportTo(Target, Context);
    auto* Folder = InstantCast<TFolder>(Target);
    if (!Folder)
        return;
    if (!EnvironmentTypeId().isEmpty()) {
        TInstantPtr<TInstantObject> Holder;
        if (TEnvironmentType* Type = FindEnvironmentType(EnvironmentTypeId(), Holder))
            Folder->SetEnvironmentType(Type);
    }
    if (LabourHourPrice() != 0)
        Folder->SetLabourHourPrice(LabourHourPrice());
    if (IndirectTimeFactor() != 0)
        Folder->SetIndirectTimeFactor(PercentageOfFactor(IndirectTimeFactor()));
    if (WorkplaceTimeFactor() != 0)
        Folder->SetWorkplaceTimeFactor(PercentageOfFactor(WorkplaceTimeFactor()));
    // A child joins the tree before it is filled, so that what it inherits (hour price, time
    // factors, environment type) is its new parent's while its own values are set.
    for (int I = 0; I < NodeCount(); ++I) {
        // Only the root is a project.
        if (InstantCast<TTransportProject>(Node(I)))
            throw Exception(u"Not implemented"_s);
        Node(I)->CreateAndImport(
            Context, [Folder](TInstantObject* Child) { Folder->Add(InstantCast<TAbacusNode>(Child)); });
    }
}

TInstantPtr<TInstantObject> TTransportFolder::CreateBusinessObject()
{
    return InstantCreate<TFolder>();
}

void TTransportProject::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    if (auto* Project = InstantCast<TProject>(Target)) {
        Project->AttributeByName(u"ProjectVersion"_s).SetAsVariant(TProject::CurrentProjectVersion);
        // Every local subject is in place before the first line looks for its subject, the
        // lines of local modules included.
        Context.MakingSubjects = true;
        for (int I = 0; I < SubjectCount(); ++I) {
            const TInstantPtr<TInstantObject> Local = Subject(I)->CreateAndImport(Context);
            Project->AddSubject(InstantCast<TSubject>(Local.get()));
        }
        Context.MakingSubjects = false;
        PrefetchLineSubjects(*this, Context);
        for (const auto& [Content, Folder] : std::exchange(Context.PendingContents, {}))
            Content->ImportTo(Folder.get(), Context);
    }
    TTransportFolder::ImportTo(Target, Context);
}

TInstantPtr<TInstantObject> TTransportProject::CreateBusinessObject()
{
    return InstantCreate<TProject>();
}

void TTransportLine::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportNode::ImportTo(Target, Context);
    auto* Line = InstantCast<TLine>(Target);
    if (!Line)
        return;
    // A line whose subject cannot be had stays in the tree without one and says why. A product
    // is taken as the file names it: the typing rule that makes the user pick one of a bare
    // product's assemblies has no user here, and would strip every product line of its subject.
    try {
        if (TSubject* Subject = FindLineSubject(SubjectNumber(), Context))
            Line->SetSubject(Subject);
        if (TTransportFolder* Extras = SubjectRelatedExtras())
            Extras->ImportTo(Line->Extras(), Context);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& Error) {
        Line->SetSubject(nullptr);
        Line->SetNote(CreateErrorNote(Error.Message()).get());
    }
    // A subject brings its own text and drops the line's: the file's text becomes the line's
    // own only where it differs, so that a line that followed the catalogue's text still does.
    Line->SetText(Text());
}

TInstantPtr<TInstantObject> TTransportLine::CreateBusinessObject()
{
    return InstantCreate<TLine>();
}

void TTransportSubject::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportObject::ImportTo(Target, Context);
    if (auto* Subject = InstantCast<TSubject>(Target)) {
        Subject->SetNumber(Number());
        Subject->SetText(Text());
    }
}

void TTransportElement::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportSubject::ImportTo(Target, Context);
    if (auto* Element = InstantCast<TElement>(Target))
        for (int I = 0; I < MountingCount(); ++I)
            Element->AddAssembly(InstantCast<TAssembly>(Mounting(I)->CreateAndImport(Context)));
}

void TTransportMounting::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportSubject::ImportTo(Target, Context);
    if (auto* Assembly = InstantCast<TAssembly>(Target))
        Assembly->SetAssemblyCode(MountingCode());
}

TInstantPtr<TInstantObject> TTransportMounting::CreateBusinessObject()
{
    return InstantCreate<TAssembly>();
}

void TTransportProduct::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportElement::ImportTo(Target, Context);
    if (auto* Product = InstantCast<TProduct>(Target)) {
        // A product's article price is its article's: a new product gets one, of the defaults'
        // supplier, as a product made on a line does.
        if (Product->GetArticleCount() == 0) {
            auto Article = InstantCreate<TArticle>();
            Article->SetSupplier(GlobalObjects().Defaults().GetDefaultSupplier());
            Product->AddArticle(Article);
        }
        Product->SetArticlePrice(ArticlePrice());
        Product->SetLinkedToCatalogue(IsShortcut());
    }
}

TInstantPtr<TInstantObject> TTransportProduct::CreateBusinessObject()
{
    return InstantCreate<TProduct>();
}

void TTransportOperation::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportSubject::ImportTo(Target, Context);
    if (auto* Labour = InstantCast<TLabour>(Target)) {
        Labour->SetIsWorkPrice(IsWorkTime());
        Labour->SetPrice(OperationTime());
    }
}

TInstantPtr<TInstantObject> TTransportOperation::CreateBusinessObject()
{
    return InstantCreate<TLabour>();
}

void TTransportModule::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportSubject::ImportTo(Target, Context);
    auto* Module = InstantCast<TModule>(Target);
    if (!Module)
        return;
    if (Content() && Content()->NodeCount() > 0) {
        if (Context.MakingSubjects)
            Context.PendingContents.emplace_back(Content(), Module->GetContent());
        else
            Content()->ImportTo(Module->GetContent(), Context);
        return;
    }
    Module->SetArticlePrice(ArticlePrice());
    Module->SetLabourPrice(OperationTime());
}

TInstantPtr<TInstantObject> TTransportModule::CreateBusinessObject()
{
    return InstantCreate<TModule>();
}

void TTransportAddition::ImportTo(TInstantObject* Target, TTransportContext& Context)
{
    TTransportSubject::ImportTo(Target, Context);
    if (auto* Addition = InstantCast<TAddition>(Target)) {
        Addition->SetArticlePercent(PercentageOfFactor(ArticlePriceFactor()));
        Addition->SetLabourPercent(PercentageOfFactor(OperationTimeFactor()));
    }
}

TInstantPtr<TInstantObject> TTransportAddition::CreateBusinessObject()
{
    return InstantCreate<TAddition>();
}
