/*
 * Registers the test model's classes and builds the small trees the engine tests work on. The New
 * builders return an owning pointer the caller must keep, while the Add builders hang the object
 * under a parent and return a plain pointer that lives as long as the parent keeps it.
 */
#include "Common/EngineModel.h"

namespace {

const bool Registered = [] {
    InstantRegisterClass<TTestFactor>();
    InstantRegisterClass<TTestFolder>();
    InstantRegisterClass<TTestSubject>();
    InstantRegisterClass<TTestLine>();
    return true;
}();

} // namespace

QStringList& CalculationLog()
{
    // Created at the first call and shared by all tests in the process, so EngineTest::SetUp
    // clears it.
    static QStringList Log;
    return Log;
}

TInstantPtr<TAbacusFactor> TTestFolder::CreateFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TInstantPtr<TTestFactor> Factor = InstantCreate<TTestFactor>();
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    return Factor;
}

TInstantPtr<TAbacusFolder> TTestSubject::CreateContent(TAbacusNode*)
{
    // Copies the stored content, so a caller works on a folder of its own; a subject without
    // content gives null.
    return FContent.Peek() ? FContent.Peek()->CloneFolder(false) : nullptr;
}

TInstantPtr<TTestFolder> EngineTest::NewFolder(const QString& Text)
{
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    Folder->SetText(Text);
    Folder->SetQuantity(1);
    return Folder;
}

TTestFolder* EngineTest::AddFolder(TAbacusContainerNode* Parent, const QString& Text)
{
    TInstantPtr<TTestFolder> Folder = NewFolder(Text);
    Parent->Add(Folder.get());
    return Folder.get();
}

TInstantPtr<TTestSubject> EngineTest::NewSubject(const QString& Text, double ArticlePrice,
                                                 double LabourPrice, double ArticleTax)
{
    TInstantPtr<TTestSubject> Subject = InstantCreate<TTestSubject>();
    Subject->SetId(Text);
    Subject->SetText(Text);
    Subject->SetArticlePrice(ArticlePrice);
    Subject->SetLabourPrice(LabourPrice);
    Subject->SetArticleTax(ArticleTax);
    return Subject;
}

TTestLine* EngineTest::AddLine(TAbacusContainerNode* Parent, TAbacusSubject* Subject, double Quantity)
{
    TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
    Line->SetSubject(Subject);
    Line->SetQuantity(Quantity);
    Parent->Add(Line.get());
    return Line.get();
}

TTestFactor* EngineTest::AddFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level,
                                   double Value)
{
    // The cast holds only for a TTestFolder, whose CreateFactor makes this class. Do not pass
    // another kind of folder.
    auto* Factor = static_cast<TTestFactor*>(Folder->EnsureFactor(Scope, Level));
    Factor->SetValue(Value);
    return Factor;
}
