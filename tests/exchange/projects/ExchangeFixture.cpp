/*
 * Builds the sample project and the file helpers for the project exchange tests. ExchangeSample
 * mixes catalogue items with subjects of the project's own and uses them in lines of a nested
 * folder tree, so that a saved file has many kinds of reference to carry. Save and LoadInto get a
 * filer by file name and direction, hand it the project and then let it work; ReadFile and
 * WriteFile reach the same files as raw bytes.
 */
#include "exchange/projects/ExchangeFixture.h"

#include "Common/AbacusNote.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Line.h"
#include "platform/persistence/InstantConnector.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// ASSERT needs a function returning void, hence EXPECT_NE: a missing object is reported with its
// class and id, and the null still goes back to the caller.
TInstantPtr<TInstantObject> Catalogue(const QString& ClassName, const QString& Id)
{
    auto Object = TInstantConnector::DefaultConnector()->RetrieveObject(ClassName, Id);
    EXPECT_NE(Object, nullptr) << ClassName.toStdString() << ' ' << Id.toStdString();
    return Object;
}

// Makes a subject of the project's own. The returned pointer is to the same object that was added,
// so the caller can go on to set prices or content.
template <class T>
TInstantPtr<T> LocalSubject(TProject* Project, const QString& Number, const QString& Text)
{
    auto Subject = InstantCreate<T>();
    Subject->SetNumber(Number);
    Subject->SetText(Text);
    Project->AddSubject(Subject.get());
    return Subject;
}

} // namespace

TInstantPtr<TProject> ExchangeSample()
{
    auto Project = InstantCreate<TProject>();
    Project->SetText(u"Tilbud på køkken"_s);
    Project->SetPassword(u"hemmelig"_s);

    const auto Lamp = LocalSubject<TProduct>(Project.get(), u"EGEN1"_s, u"Egen lampe"_s);
    Lamp->SetArticlePrice(120);
    for (const auto& [Code, Minutes] : {std::pair{u"01"_s, 15.0}, std::pair{u"02"_s, 30.0}}) {
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Code);
        Lamp->AddAssembly(Assembly);
        Assembly->SetLabourPrice(Minutes);
    }
    const auto Work = LocalSubject<TLabour>(Project.get(), u"MONT"_s, u"Egen montage"_s);
    Work->SetPrice(12.5);
    const auto Kit = LocalSubject<TModule>(Project.get(), u"MOD1"_s, u"Lampesæt"_s);
    AddLine(Kit->GetContent(), Catalogue(u"TProduct"_s, u"1001010000107"_s).get(), 2);
    // An empty module that no line here refers to, so it is in the sample just as a subject of the
    // project.
    LocalSubject<TModule>(Project.get(), u"MOD2"_s, u"Tomt modul"_s);
    const auto Extra = LocalSubject<TAddition>(Project.get(), u"TIL1"_s, u"Tillæg"_s);
    Extra->SetArticlePercent(10);
    Extra->SetLabourPercent(5);

    auto Kitchen = InstantCreate<TFolder>();
    Kitchen->SetText(u"Køkken"_s);
    Project->Add(Kitchen.get());
    Kitchen->SetEnvironmentType(
        InstantCast<TEnvironmentType>(Catalogue(u"TEnvironmentType"_s, u"2"_s).get()));
    Kitchen->SetIndirectTimeFactor(10);
    Kitchen->SetWorkplaceTimeFactor(2.5);
    AddLine(Kitchen.get(), Catalogue(u"TProduct"_s, u"1001010000107"_s).get(), 3);
    AddLine(Kitchen.get(), Catalogue(u"TLabour"_s, u"101100000003"_s).get(), 2);
    AddLine(Kitchen.get(), Catalogue(u"TModule"_s, u"860000000001"_s).get(), 1);
    AddLine(Kitchen.get(), Catalogue(u"TAddition"_s, u"850000000001"_s).get(), 1);
    const auto Element = InstantCast<TElement>(Catalogue(u"TElement"_s, u"1002010000541"_s));
    AddLine(Kitchen.get(), Element->FindAssembly(u"02"_s), 2);
    // The casts give the four pointers one type, which the braced list needs.
    for (TSubject* Local : {static_cast<TSubject*>(Lamp.get()), static_cast<TSubject*>(Work.get()),
                            static_cast<TSubject*>(Kit.get()), static_cast<TSubject*>(Extra.get())})
        AddLine(Kitchen.get(), Local, 1);
    TLine* WithExtras = AddLine(Kitchen.get(), Catalogue(u"TProduct"_s, u"1001010000114"_s).get(), 4);
    // Work is used three times: in the loop above, as an extra under another line, and below with
    // a text of its own.
    AddLine(WithExtras->Extras(), Work.get(), 2);
    // A line's own text, and what the format does not carry: a note and a unit price typed on it.
    TLine* Own = AddLine(Kitchen.get(), Catalogue(u"TProduct"_s, u"1001010000107"_s).get(), 5);
    Own->SetText(u"Min egen tekst"_s);
    Own->SetArticleValue(99.5);
    auto Remark = InstantCreate<TAbacusNote>();
    Remark->SetText(u"Efter aftale"_s);
    Own->SetNote(Remark.get());
    AddLine(Kitchen.get(), Work.get(), 2)->SetText(u"Montage af lamper"_s);

    auto Bath = InstantCreate<TFolder>();
    Bath->SetText(u"Bad"_s);
    Kitchen->Add(Bath.get());
    Bath->SetLabourHourPrice(512);
    AddLine(Bath.get(), nullptr, 1.5)->SetText(u"Fri tekst"_s);
    TLine* Gone = AddLine(Bath.get(), nullptr, 2);
    // The reference is set by class name and id, so the line can name a product without an object
    // being retrieved.
    Gone->ReferenceSubject(u"TProduct"_s, u"9999999999999"_s, QString());
    Gone->SetText(u"Udgået lampe"_s);
    return Project;
}

void ExchangeFixture::SetUp()
{
    ProjectFileTest::SetUp();
    GlobalObjects().GetPublicDataContext().Connect();
}

void ExchangeFixture::Save(TProject* Project, const QString& Name)
{
    TProjectFiler& Filer = GetProjectFiler(Name, TProjectFilerOperation::Save);
    // The filer comes as a reference and is not owned here, so its project is set anew at each
    // use.
    Filer.SetProject(Project);
    Filer.SaveToFile(PathOf(Name));
}

TInstantPtr<TProject> ExchangeFixture::Load(const QString& Name)
{
    auto Project = InstantCreate<TProject>();
    LoadInto(Project.get(), Name);
    return Project;
}

// Takes the project from the caller, so a test still has it after a load that throws; with Load it
// would be lost.
void ExchangeFixture::LoadInto(TProject* Project, const QString& Name)
{
    TProjectFiler& Filer = GetProjectFiler(Name, TProjectFilerOperation::Load);
    Filer.SetProject(Project);
    Filer.PreloadSubjects = true;
    Filer.LoadFromFile(PathOf(Name));
}

QByteArray ExchangeFixture::ReadFile(const QString& Name) const
{
    QFile File(PathOf(Name));
    // If the open fails, readAll on the closed file gives an empty array, and the test goes on
    // after the reported failure.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    return File.readAll();
}

void ExchangeFixture::WriteFile(const QString& Name, const QByteArray& Content) const
{
    QFile File(PathOf(Name));
    // An existing file is replaced, so a test can write the same name again, as CaddyFormat does
    // with Hall 2.ebcx. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Content);
}
