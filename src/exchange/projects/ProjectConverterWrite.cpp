// The writing half of the legacy converter (ProjectConverter.h): no T, U, F or D records, so
// notes, user texts, folder factors and discount-group factors stay behind.

#include "exchange/projects/ProjectConverter.h"

#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/TrenqoFlexFile.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int ModuleType = 0;
constexpr int ProductType = 1;
constexpr int LabourType = 2;
constexpr int AssemblyType = 3;
constexpr int LocalType = 4;

// The widths of the L record's subject id and the X record's number, and of the product number
// in an assembly's id (its code follows).
constexpr int IdentifierLength = 15;
constexpr int ProductNumberLength = 13;

// The format holds labour as money, which reading turns into minutes at the legacy hour price:
// minutes are written as that amount.
double LegacyAmount(double Minutes)
{
    return Minutes / 60 * GlobalObjects().GetPreferences().LegacyHourPrice();
}

// The record type of the subject class a line names without having it.
int MissingSubjectType(TLine& Line)
{
    if (!Line.AssemblyCode().isEmpty())
        return AssemblyType;
    const QString ClassName = Line.SubjectReference().ObjectClassName();
    if (ClassName == u"TProduct")
        return ProductType;
    if (ClassName == u"TLabour")
        return LabourType;
    if (ClassName == u"TModule")
        return ModuleType;
    throw Exception(u"Unknown subject type"_s);
}

} // namespace

void TProjectConverter::Save()
{
    TTrenqoFlexFile& File = FlexFile();
    File.ReadOnly = false;
    File.CreateEmptyFile();
    File.Open();
    struct TCloser
    {
        TTrenqoFlexFile& File;
        ~TCloser() { File.Close(); }
    } Closer{File};
    WriteHeaderRecord();
    WriteFolderRecords(FProject);
    if (File.State() == TFlexState::Insert)
        File.Post();
}

void TProjectConverter::Append(const QString& RecordType)
{
    FFlexFile->Append();
    FFlexFile->SetCurrentRecordType(RecordType);
}

void TProjectConverter::SetField(const QString& Field, const QVariant& Value)
{
    FFlexFile->FieldByRecordName(Field).SetValue(Value);
}

void TProjectConverter::WriteHeaderRecord()
{
    const QDateTime Now = Clock()();
    Append(u"0"_s);
    SetField(u"File id"_s, u"WDX"_s);
    SetField(u"Version"_s, 1.01);
    SetField(u"Scheme"_s, u"PROJECT"_s);
    SetField(u"Source"_s, GetProductName().left(8));
    SetField(u"Date"_s, Now.date());
    SetField(u"Time"_s, Now.time().toString(u"hhmmss"_s));
}

void TProjectConverter::WriteLRecord(int Type, const QString& Id, double Amount)
{
    Append(u"L"_s);
    SetField(u"Subject type"_s, Type);
    SetField(u"Subject id"_s, Id);
    SetField(u"Amount"_s, Amount);
}

void TProjectConverter::WriteFolderRecords(TFolder* Folder)
{
    WriteLRecord(0, QString(), Folder->GetQuantity());
    Append(u"M"_s);
    SetField(u"Number"_s, Folder->Id());
    SetField(u"Title"_s, Folder->GetText());
    SetField(u"Module count"_s, Folder->Units());
    SetField(u"Precision"_s, Folder->GetPrecision());
    SetField(u"Created"_s, Clock()().date());
    SetField(u"Global"_s, false);
    SetField(u"Offer"_s, Folder->IsOfferFolder());
    SetField(u"Line count"_s, Folder->GetNodeCount());
    for (int I = 0; I < Folder->GetNodeCount(); ++I) {
        TAbacusNode* Child = Folder->GetNodes(I);
        if (auto* Sub = InstantCast<TFolder>(Child))
            WriteFolderRecords(Sub);
        else if (auto* Line = InstantCast<TLine>(Child))
            WriteLineRecords(Line);
        else
            throw Exception(u"Unknown node type"_s);
    }
}

void TProjectConverter::WriteLineRecords(TLine* Line)
{
    TSubject* Subject = Line->Subject();
    int Type = LocalType;
    QString Id;
    if (Subject && !Subject->IsLocal()) {
        if (InstantCast<TProduct>(Subject))
            Type = ProductType;
        else if (InstantCast<TLabour>(Subject))
            Type = LabourType;
        else if (auto* Assembly = InstantCast<TAssembly>(Subject)) {
            Type = AssemblyType;
            CheckIdentifier(Line, Assembly->Element() ? Assembly->Element()->GetNumber() : QString(),
                            ProductNumberLength);
        } else if (InstantCast<TModule>(Subject))
            Type = ModuleType;
        else
            throw Exception(u"Unknown subject type"_s);
        Id = Subject->GetNumber();
    } else if (!Subject && Line->HasSubjectReference() && !Line->IsLocal()) {
        // A catalogue subject that is missing is named as the line names it, so that the line
        // still refers to it when the file is read.
        Type = MissingSubjectType(*Line);
        Id = Line->SubjectReference().ObjectId();
        if (Type == AssemblyType)
            CheckIdentifier(Line, Id, ProductNumberLength);
        Id += Line->AssemblyCode();
    }
    CheckIdentifier(Line, Id, IdentifierLength);
    WriteLRecord(Type, Id, Line->GetQuantity());
    if (Type == LocalType)
        WriteXRecord(Line);
}

// An identifier that the field would cut names another subject, or none: the save is refused
// rather than the line quietly changed.
void TProjectConverter::CheckIdentifier(TLine* Line, const QString& Identifier, int Length)
{
    if (Identifier.size() <= Length)
        return;
    throw Exception(u"Nummeret \"%1\" på linjen \"%2\" er længere end de %3 tegn, som et %4 (%5) har "
                    u"plads til; projektet er ikke gemt."_s.arg(Identifier, Line->GetPathText())
                        .arg(Length)
                        .arg((FScrambled ? SDescDovrikScrambledProject : SDescDovrikProject).toString(),
                             (FScrambled ? SExtDovrikScrambledProject : SExtDovrikProject).toString()));
}

// A line without subject keeps its article and labour values, so that it reads back at the
// same prices.
void TProjectConverter::WriteXRecord(TLine* Line)
{
    Append(u"X"_s);
    TSubject* Subject = Line->Subject();
    if (!Subject) {
        SetField(u"Number"_s, Line->Id());
        SetField(u"Text"_s, Line->GetText());
        SetField(u"Article value"_s, Line->ArticleValue());
        SetField(u"Work value"_s, LegacyAmount(Line->LabourValue()));
        return;
    }
    CheckIdentifier(Line, Subject->GetNumber(), IdentifierLength);
    SetField(u"Number"_s, Subject->GetNumber());
    SetField(u"Text"_s, Subject->Caption());
    SetField(u"Unit"_s, Subject->GetUnitName());
    if (auto* Addition = InstantCast<TAddition>(Subject)) {
        SetField(u"Article value"_s, Addition->ArticlePercent());
        SetField(u"Article percent"_s, true);
        SetField(u"Work value"_s, Addition->LabourPercent());
        SetField(u"Work percent"_s, true);
        return;
    }
    if (auto* Product = InstantCast<TProduct>(Subject))
        if (TArticle* Article = Product->GetCurrentArticle()) {
            SetField(u"Source"_s, Article->SupplierId());
            SetField(u"Discount group"_s, Article->DiscountCode());
        }
    SetField(u"Article value"_s, Subject->ArticlePrice());
    SetField(u"Work value"_s, LegacyAmount(Subject->LabourPrice()));
}
