/*
 * Checks how a line, or another holder of a reference, stores a subject as class name, id and
 * assembly code, and how it finds the subject again from these. The fixture puts the same labour
 * number in the catalogue and in the project, so comparing pointers shows which of them was
 * searched. Most tests name a subject first and then ask for it, because a reference can be
 * written before, or without, its subject being there. The last test follows a class name that is
 * translated when read, first in memory and then from a stored row.
 */
#include "Common/Model/project/SubjectReference.h"
#include "Common/Model/LookupCatalogue.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Line.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

namespace {

const QString Cable = u"1000000200003"_s;

// The catalogue holds the product Cable with the assembly 03 and the labour L1; the project
// holds a labour L1 and a labour lokal7 of its own.
class SubjectReference : public LookupCatalogue
{
protected:
    void SetUp() override
    {
        LookupCatalogue::SetUp();
        FCable = StoreProduct(Cable, {u"03"_s});
        FCatalogueLabour = StoreElement<TLabour>(u"L1"_s);
        // The same number as the catalogue's labour but another object, so a lookup in the wrong
        // place gives a wrong pointer instead of null.
        FLocalLabour = AddLocal<TLabour>(u"L1"_s);
        FLocalOnly = AddLocal<TLabour>(u"lokal7"_s);
    }

    // The line is added to the project because a local reference is looked up among the subjects
    // of the project the line stands in.
    TInstantPtr<TLine> NewLine(bool IsLocal)
    {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->AttributeByName(u"IsLocal"_s).SetAsVariant(IsLocal);
        FProject->Add(Line.get());
        return Line;
    }
    // The cast is unchecked and relies on a line's subject reference being a TSubjectReference. It
    // gives access to SubjectClass, ReferenceSubject and ReplaceKey.
    static TSubjectReference& ReferenceOf(TLine* Line)
    {
        return static_cast<TSubjectReference&>(Line->SubjectReference());
    }
    // Reads the stored code itself, which can name an assembly that the product doesn't have.
    static QString AssemblyCodeOf(TLine* Line)
    {
        return Line->AttributeByName(u"AssemblyCode"_s).AsVariant().toString();
    }

    TInstantPtr<TProduct> FCable;
    TInstantPtr<TLabour> FCatalogueLabour;
    TInstantPtr<TLabour> FLocalLabour;
    TInstantPtr<TLabour> FLocalOnly;
};

TEST_F(SubjectReference, ALineLooksInTheProjectOrInTheCatalogueAsItsIsLocalSays)
{
    struct TCase
    {
        bool IsLocal;
        QString Id;
        TLabour* Found;
    };
    const QList<TCase> Cases{
        {true, u"L1"_s, FLocalLabour.get()},
        {false, u"L1"_s, FCatalogueLabour.get()},
        {true, u"lokal7"_s, FLocalOnly.get()},
        {false, u"lokal7"_s, nullptr}, // the catalogue has no lokal7
    };
    for (const TCase& Case : Cases) {
        const TInstantPtr<TLine> Line = NewLine(Case.IsLocal);
        // This stores only a class name and an id; GetSubject then has to find the object by them.
        Line->SubjectReference().ReferenceObject(u"TLabour"_s, Case.Id);
        EXPECT_EQ(Line->GetSubject(), Case.Found) << Case.IsLocal << " " << Case.Id.toStdString();
    }
    const TInstantPtr<TLine> Local = NewLine(true);
    Local->SubjectReference().ReferenceObject(u"TProduct"_s, Cable);
    EXPECT_EQ(Local->GetSubject(), nullptr) << "a local line never reaches the catalogue";
    // The line does name a subject, so it counts as missing and not as a line without a reference.
    EXPECT_TRUE(Local->IsSubjectMissing());
}

TEST_F(SubjectReference, ALocalLineFindsASubjectTheProjectGainsAfterAMiss)
{
    const TInstantPtr<TLine> Line = NewLine(true);
    Line->SubjectReference().ReferenceObject(u"TLabour"_s, u"lokal8"_s);
    // The miss must not be remembered: the next GetSubject has to search again and find the labour
    // added in between.
    ASSERT_EQ(Line->GetSubject(), nullptr);
    const TInstantPtr<TLabour> Added = AddLocal<TLabour>(u"lokal8"_s);
    EXPECT_EQ(Line->GetSubject(), Added.get());

    // Drops the subject already found but has to keep the class and id, as the same line is
    // expected to find another labour by lokal8 further down.
    Line->ResetSubjectReference();
    FProject->RemoveSubject(Added.get());
    ASSERT_EQ(Line->GetSubject(), nullptr);
    FLocalOnly->SetNumber(u"lokal8"_s);
    EXPECT_EQ(Line->GetSubject(), FLocalOnly.get()) << "a renumbered local subject is found";
}

TEST_F(SubjectReference, AProductFactorFindsTheLocalCopyBeforeTheCatalogueProduct)
{
    const TInstantPtr<TProductFactor> Factor = InstantCreate<TProductFactor>();
    FProject->AddFactor(Factor);
    Factor->SetProductId(Cable);
    EXPECT_EQ(Factor->Product(), FCable.get()) << "no local copy yet";

    const TInstantPtr<TProduct> Copy = AddLocal<TProduct>(Cable);
    // Emptying the id first makes the next assignment a real change of value; the factor held this
    // same number already.
    Factor->SetProductId(QString());
    Factor->SetProductId(Cable);
    EXPECT_EQ(Factor->Product(), Copy.get());
}

TEST_F(SubjectReference, AnAssemblyIsHeldAsItsElementAndItsCode)
{
    TAssembly* Assembly = FCable->FindAssembly(u"03"_s);
    const TInstantPtr<TLine> Line = NewLine(false);
    // The element's class and id and the assembly's code are stored separately, so ObjectClassName
    // answers TProduct while SubjectClass answers TAssembly.
    Line->SetSubject(Assembly);
    EXPECT_EQ(Line->SubjectReference().ObjectClassName(), u"TProduct"_s);
    EXPECT_EQ(Line->SubjectReference().ObjectId(), Cable);
    EXPECT_EQ(AssemblyCodeOf(Line.get()), u"03"_s);
    EXPECT_EQ(ReferenceOf(Line.get()).SubjectClass(), u"TAssembly"_s);
    EXPECT_EQ(Line->GetSubject(), Assembly);

    // Named by number, as a file converter fills lines, and read back through the catalogue.
    struct TCase
    {
        QString Key;
        TSubject* Found;
        QString SubjectClass;
    };
    // An empty key means the element itself. With 07 nothing is found, yet SubjectClass still says
    // TAssembly, so it follows from the key being there and not from a successful lookup.
    const QList<TCase> Cases{
        {u"03"_s, Assembly, u"TAssembly"_s},
        {QString(), FCable.get(), u"TProduct"_s},
        {u"07"_s, nullptr, u"TAssembly"_s},
    };
    for (const TCase& Case : Cases) {
        const TInstantPtr<TLine> Named = NewLine(false);
        ReferenceOf(Named.get()).ReferenceSubject(u"TProduct"_s, Cable, Case.Key);
        EXPECT_EQ(Named->GetSubject(), Case.Found) << Case.Key.toStdString();
        EXPECT_EQ(Named->IsSubjectMissing(), Case.Found == nullptr) << Case.Key.toStdString();
        EXPECT_EQ(ReferenceOf(Named.get()).SubjectClass(), Case.SubjectClass) << Case.Key.toStdString();
    }

    const TInstantPtr<TAssembly> Orphan = InstantCreate<TAssembly>();
    Orphan->SetId(u"05"_s);
    // The line held the assembly 03 until now. An assembly without an element has no class and id
    // to refer to, so the earlier reference must be gone too, not left standing.
    Line->SetSubject(Orphan.get());
    EXPECT_FALSE(Line->HasSubjectReference());
    EXPECT_EQ(Line->GetSubject(), nullptr) << "an assembly without element stores nothing usable";
}

TEST_F(SubjectReference, SubjectClassFallsBackToTSubject)
{
    const TInstantPtr<TLine> Line = NewLine(false);
    // TSupplier isn't a class of subject, so the reference answers the general TSubject instead of
    // the stored name.
    Line->SubjectReference().ReferenceObject(u"TSupplier"_s, u"0000001"_s);
    EXPECT_EQ(ReferenceOf(Line.get()).SubjectClass(), u"TSubject"_s);
    Line->SubjectReference().ReferenceObject(u"TLabour"_s, u"L1"_s);
    EXPECT_EQ(ReferenceOf(Line.get()).SubjectClass(), u"TLabour"_s);
}

TEST_F(SubjectReference, ReplaceKeyMovesToTheNewCodeOnlyWhereTheOldOneIsMissing)
{
    struct TCase
    {
        QStringList Assemblies;
        QString CurrentKey;
        QString KeyAfter;
    };
    // The key moves only if it equals the old code, the product lacks that code and it has the new
    // one. In the first row the key is 00, the product has only 03, and the key becomes 03; each
    // later row breaks one of the conditions and keeps its key.
    const QList<TCase> Cases{
        {{u"03"_s}, u"00"_s, u"03"_s},
        {{u"00"_s, u"03"_s}, u"00"_s, u"00"_s}, // the old code is there
        {{u"05"_s}, u"00"_s, u"00"_s},          // the new code is not
        {{u"03"_s}, u"01"_s, u"01"_s},          // another key than the old one
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        // Each row gets a product of its own, 20000001, 20000002 and so on, so the assemblies of
        // one row can't affect another.
        const QString Id = u"2000000%1"_s.arg(++Number);
        const TInstantPtr<TProduct> Product = StoreProduct(Id, Case.Assemblies);
        const TInstantPtr<TLine> Line = NewLine(false);
        ReferenceOf(Line.get()).ReferenceSubject(u"TProduct"_s, Id, Case.CurrentKey);
        ReferenceOf(Line.get()).ReplaceKey(u"00"_s, u"03"_s);
        EXPECT_EQ(AssemblyCodeOf(Line.get()), Case.KeyAfter) << Case.Assemblies.join(u',').toStdString();
        EXPECT_EQ(Line->SubjectReference().ObjectId(), Id);
        if (Case.KeyAfter == u"03") {
            EXPECT_EQ(Line->GetSubject(), Product->FindAssembly(u"03"_s));
        }
    }
}

TEST_F(SubjectReference, TheOldPublisherClassNameReadsAsTDataProvider)
{
    struct TCase
    {
        QString Stored;
        QString Read;
    };
    const QList<TCase> Cases{
        {u"TSupplier"_s, u"TDataProvider"_s},
        {u"tsupplier"_s, u"tsupplier"_s}, // exact: another letter case is not translated
        {u"TDataProvider"_s, u"TDataProvider"_s},
    };
    for (const TCase& Case : Cases) {
        TInstantReference& Provider = FCable->AttributeByName(u"DataProvider"_s).As<TInstantReference>();
        // The class name is written as stored data and compared as it is read back. The product
        // and its assembly each have a DataProvider attribute, and both must translate it.
        Provider.ReferenceObject(Case.Stored, u"0000003"_s);
        EXPECT_EQ(Provider.ObjectClassName(), Case.Read) << Case.Stored.toStdString();
        TInstantReference& OfAssembly =
            FCable->FindAssembly(u"03"_s)->AttributeByName(u"DataProvider"_s).As<TInstantReference>();
        OfAssembly.ReferenceObject(Case.Stored, u"0000003"_s);
        EXPECT_EQ(OfAssembly.ObjectClassName(), Case.Read) << Case.Stored.toStdString();
    }

    // A catalogue row written under the old name.
    FCable = nullptr;
    // Written straight into the table, past the attribute that translates, so the old name really
    // stands in the row. The statement has no condition and changes every product.
    RunSql(PathOf(u"Quorva.qdb"_s),
           {u"UPDATE Product SET DataProviderClass = 'TSupplier', DataProviderId = '0000003'"_s});
    TPublicDataContext& Context = GlobalObjects().GetPublicDataContext();
    // The file was changed outside this connection, so it is closed and reopened before the
    // product is read.
    Context.Disconnect();
    Context.Connect();
    const TInstantPtr<TInstantObject> Read = Catalogue()->RetrieveObject(u"TProduct"_s, Cable);
    // The lines below dereference the product, so the test must stop here if it wasn't read.
    ASSERT_TRUE(Read);
    const TInstantReference& Provider = Read->AttributeByName(u"DataProvider"_s).As<TInstantReference>();
    EXPECT_EQ(Provider.ObjectClassName(), u"TDataProvider"_s);
    EXPECT_EQ(Provider.ObjectId(), u"0000003"_s);
}

} // namespace
