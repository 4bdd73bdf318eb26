/*
 * Builds the sample project the file tests share, offers small helpers to read and set model
 * values, and prepares the storage all of this rests on. SampleProject fills the tree partly
 * through the model's own methods and partly through attributes set by name. It takes its
 * catalogue subjects from the default connector, so it can run only after ProjectFileTest::SetUp
 * has connected the copied catalogue. LinesOf and PricesOf turn a tree and a node's prices into
 * plain lists that two projects can be compared by.
 */
#include "exchange/projects/ProjectSample.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/CustomValue.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/NotionDisabler.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "exchange/projects/ProjectFilers.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantSelector.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Class and attributes are given as strings, so a misspelt one shows up when a test runs, not when
// it compiles.
TInstantPtr<TInstantObject> Created(const QString& ClassName,
                                    std::initializer_list<std::pair<QString, QVariant>> Values)
{
    TInstantPtr<TInstantObject> Object = InstantCreateByName(ClassName);
    for (const auto& [Name, Value] : Values)
        SetValueOf(Object.get(), Name, Value);
    return Object;
}

void AddPart(TInstantObject* Owner, const QString& Attribute, const TInstantPtr<TInstantObject>& Part)
{
    Owner->AttributeByName(Attribute).As<TInstantParts>().Add(Part);
}

// The query names no order, so which object of the class comes back is up to the storage. Tests
// compare with what the sample holds, not with a fixed id.
TInstantPtr<TInstantObject> CatalogueSubject(const QString& ClassName)
{
    TInstantSelector Selector;
    Selector.SetCommand(u"SELECT * FROM "_s + ClassName);
    Selector.SetMaxCount(1);
    Selector.Open();
    EXPECT_EQ(Selector.ObjectCount(), 1) << ClassName.toStdString();
    return TInstantPtr<TInstantObject>(Selector.Objects(0));
}

// A line of the assembly Code of the demo catalogue's element Number.
void AddAssemblyLine(TAbacusFolder* Folder, const QString& Number, const QString& Code, double Quantity)
{
    // An assembly is reached through its element and code, not by an id of its own. A failed
    // ASSERT leaves only this function: SampleProject goes on and the sample is a line short.
    const auto Element =
        InstantCast<TElement>(TInstantConnector::DefaultConnector()->RetrieveObject(u"TElement"_s, Number));
    ASSERT_NE(Element, nullptr) << Number.toStdString();
    TAssembly* Assembly = Element->FindAssembly(Code);
    ASSERT_NE(Assembly, nullptr) << Number.toStdString() << '/' << Code.toStdString();
    ASSERT_EQ(AddLine(Folder, Assembly, Quantity)->GetSubject(), Assembly);
}

TInstantPtr<TAbacusNote> Note(const QString& Text)
{
    auto Result = InstantCreate<TAbacusNote>();
    SetValueOf(Result.get(), u"Text"_s, Text);
    return Result;
}

} // namespace

// The returned pointer does not own the line; it is good for as long as Folder keeps it.
TLine* AddLine(TAbacusFolder* Folder, TInstantObject* Subject, double Quantity)
{
    auto Line = InstantCreate<TLine>();
    Line->SetQuantity(Quantity);
    if (Subject)
        Line->SetSubject(InstantCast<TAbacusSubject>(Subject));
    Folder->Add(Line.get());
    return Line.get();
}

QVariant ValueOf(const TInstantObject* Object, const QString& Name)
{
    return Object->AttributeByName(Name).AsVariant();
}

void SetValueOf(TInstantObject* Object, const QString& Name, const QVariant& Value)
{
    Object->AttributeByName(Name).SetAsVariant(Value);
}

// The order of the lines is relied on: four catalogue subjects, two assemblies, the local subject,
// then the free line. The standard-format test expects eight lines and takes the first six for
// catalogue subjects, so a line added in between shifts its checks.
TInstantPtr<TProject> SampleProject()
{
    auto Project = InstantCreate<TProject>();
    Project->SetText(u"Tilbud på køkken"_s);
    // The open-format test searches the whole file for this word, so no other text in the sample
    // may contain it.
    SetValueOf(Project.get(), u"Password"_s, u"hemmelig"_s);
    Project->SetNote(Note(u"Kunden ringer tirsdag"_s).get());
    AddPart(Project.get(), u"SpecialDiscounts"_s,
            Created(u"TSpecialDiscount"_s, {{u"SupplierNumber"_s, u"0000001"_s}, {u"Percentage"_s, 4.5}}));
    AddPart(Project.get(), u"DiscountGroupTexts"_s,
            Created(u"TDiscountGroupText"_s, {{u"SupplierNumber"_s, u"0000001"_s},
                                              {u"DiscountCode"_s, u"A1"_s},
                                              {u"Text"_s, u"Kabler"_s}}));
    AddPart(Project.get(), u"NotionDisablers"_s,
            Created(u"TNotionDisabler"_s, {{u"SubjectId"_s, u"1001010000107"_s}}));
    const TInstantPtr<TInstantObject> Local =
        Created(u"TLabour"_s, {{u"Text"_s, u"Egen montage"_s}, {u"Price"_s, 12.5}});
    Local->SetId(u"ab1"_s);
    // Local is put among the project's own subjects before a line uses it, so the line added
    // further down names a subject the project already holds.
    AddPart(Project.get(), u"Subjects"_s, Local);

    auto Kitchen = InstantCreate<TFolder>();
    Kitchen->SetText(u"Køkken"_s);
    auto Value = InstantCreate<TCustomValue>();
    Value->SetValue(u"Etage 2"_s);
    Kitchen->AddCustomValue(Value);
    Project->Add(Kitchen.get());
    for (const QString& Kind : {u"TProduct"_s, u"TLabour"_s, u"TAddition"_s, u"TModule"_s})
        AddLine(Kitchen.get(), CatalogueSubject(Kind).get(), 3);
    // An assembly with content and one with fixed prices.
    AddAssemblyLine(Kitchen.get(), u"1002010000541"_s, u"02"_s, 2);
    AddAssemblyLine(Kitchen.get(), u"1002040000947"_s, u"01"_s, 1);
    AddLine(Kitchen.get(), Local.get(), 2)->SetNote(Note(u"Efter aftale"_s).get());

    auto Bath = InstantCreate<TFolder>();
    Bath->SetText(u"Bad"_s);
    // Bath follows Kitchen's seven lines, which makes its free line the last one that LinesOf
    // returns.
    Kitchen->Add(Bath.get());
    SetValueOf(AddLine(Bath.get(), nullptr, 1.5), u"Text"_s, u"Fri tekst"_s);
    return Project;
}

// Two values for each level, article before labour, so the labour price of the second level is at
// index 3. Comparing two such lists compares the doubles exactly: a reloaded project must arrive
// at the same prices, not just close ones.
QList<double> PricesOf(TAbacusNode* Node)
{
    QList<double> Prices;
    for (int Level = lvBase; Level <= lvGross; ++Level)
        Prices << Node->Price().Article().GetLevelValue(TAbacusLevel(Level))
               << Node->Price().Labour().GetLevelValue(TAbacusLevel(Level));
    return Prices;
}

std::vector<TLine*> LinesOf(TAbacusNode* Node)
{
    std::vector<TLine*> Lines;
    for (int I = 0; I < Node->GetNodeCount(); ++I) {
        TAbacusNode* Child = Node->GetNodes(I);
        if (auto* Line = InstantCast<TLine>(Child)) {
            Lines.push_back(Line);
            continue; // a line's nodes are its subject's content
        }
        // A folder's lines go in where the folder stands among its siblings, which keeps the list
        // in tree order at any depth. The pointers stay valid only while the tree does.
        const std::vector<TLine*> Inner = LinesOf(Child);
        Lines.insert(Lines.end(), Inner.begin(), Inner.end());
    }
    return Lines;
}

void ProjectFileTest::SetUp()
{
    RegisterModelClasses();
    RegisterProjectFilers();
    ASSERT_TRUE(FFolder.isValid());
    // The databases are copied into the test's folder, so whatever a test writes to them stays out
    // of the originals and of other tests.
    for (const QString& Name : {u"Quorva.qdb"_s, u"Quorva.prvdb"_s})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + Name, PathOf(Name)));
    // Prices ask the application state's defaults, whose own catalogue context would make
    // itself the default connector when it is first made: it is made before the test's, on the
    // same copy, which subject lookups ask.
    GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = PathOf(u"Quorva.qdb"_s);
    // Called for what it creates, not for its result. The database path has to be set first, so
    // that the defaults' context opens the copy.
    GlobalObjects().Defaults();
    FCatalogue = std::make_unique<TPublicDataContext>(nullptr, PathOf(u"Quorva.qdb"_s), false, false);
    FCatalogue->Connect();
}

void ProjectFileTest::TearDown()
{
    // The test's context goes before the global objects, the reverse of the order they were made
    // in. Both are released before FFolder, which as a member is destroyed after TearDown and then
    // deletes the copied files.
    FCatalogue.reset();
    ReleaseGlobalObjects();
}
