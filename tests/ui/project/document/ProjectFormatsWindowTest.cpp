// "Gem som" in every format the save dialog lists, through the dialog itself: each writes a
// file of its filter's extension, a format that cannot hold the project is an export that says
// what it drops, and what a readable file gives back is stated format by format.
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/ProgramAgents.h"
#include "ui/project/document/WindowsFixture.h"

#include "foundation/forms/OpenDialogScript.h"
#include "foundation/forms/SaveDialogScript.h"

#include "ui/project/dialogs/EnvironmentTypeDialog.h"
#include "ui/project/document/DocumentActions.h"

#include "exchange/workbook/WorkBookExport.h"

#include "Common/AbacusNote.h"
#include "Common/Agents/Freezer.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/SummaryClasses.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "foundation/RecentFileList.h"
#include "platform/persistence/InstantConnector.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What a user sees of a project, a row per node and local subject, each a set of fields, so
// that a format can state which of them it gives back.
using TFact = QMap<QString, QString>;
using TFacts = QList<TFact>;

QString Number(double Value)
{
    return QString::number(Value, 'f', 2);
}

void AddFacts(TAbacusNode& Node, TFacts& Facts)
{
    for (int I = 0; I < Node.GetNodeCount(); ++I) {
        TAbacusNode* Child = Node.GetNodes(I);
        TFact Fact{{u"node"_s, Child->GetPathText()},
                   {u"quantity"_s, Number(Child->GetQuantity())},
                   {u"note"_s, Child->HasNote() ? Child->PublishedNote()->Text() : QString()},
                   {u"gross"_s, Number(Child->Total().Sum().Gross())}};
        if (auto* Line = InstantCast<TLine>(Child)) {
            TSubject* Subject = Line->Subject();
            Fact[u"subject"_s] = Subject ? u"%1 %2 %3"_s.arg(Subject->ClassName(), Line->GetNumber(),
                                                             Subject->IsLocal() ? u"lokal"_s : u"katalog"_s)
                                 : Line->HasSubjectReference()
                                     ? u"mangler "_s + Line->GetMissingSubjectNumber()
                                     : QString();
            Fact[u"own text"_s] = Line->OwnText();
            Fact[u"own prices"_s] = Number(Line->ArticleValue()) + u'/' + Number(Line->LabourValue());
            if (TFolder* Extras = Line->ExistingExtras())
                for (int E = 0; E < Extras->GetNodeCount(); ++E)
                    Fact[u"extra "_s + Extras->GetNodes(E)->GetNumber()] =
                        Number(Extras->GetNodes(E)->GetQuantity());
            Facts << Fact;
        } else {
            // What a folder costs at list prices, to the øre.
            Fact[u"list"_s] = Number(Child->Total().Sum().List());
            Facts << Fact;
            AddFacts(*Child, Facts);
        }
    }
}

TFacts FactsOf(TProject& Project)
{
    Project.Recalculate();
    TFacts Facts{{{u"node"_s, u"projekt"_s},
                  {u"text"_s, Project.GetText()},
                  {u"gross"_s, Number(Project.Total().Sum().Gross())}}};
    AddFacts(Project, Facts);
    for (int I = 0; I < Project.GetSubjectCount(); ++I) {
        TSubject* Subject = Project.GetSubjects(I);
        TFact Fact{{u"node"_s, u"lokalt "_s + Subject->ClassName() + u' ' + Subject->GetNumber()},
                   {u"text"_s, Subject->GetText()},
                   {u"prices"_s, Number(Subject->ArticlePrice()) + u'/' + Number(Subject->LabourPrice())}};
        if (auto* Element = InstantCast<TElement>(Subject))
            for (int A = 0; A < Element->GetAssemblyCount(); ++A)
                Fact[u"assembly "_s + Element->GetAssembly(A)->AssemblyCode()] =
                    Number(Element->GetAssembly(A)->LabourPrice());
        Facts << Fact;
    }
    return Facts;
}

QString Shown(const TFacts& Facts)
{
    QStringList Rows;
    for (const TFact& Fact : Facts) {
        QStringList Fields;
        for (auto Field = Fact.cbegin(); Field != Fact.cend(); ++Field)
            Fields << Field.key() + u'=' + Field.value();
        Rows << Fields.join(u"; "_s);
    }
    return Rows.join(u'\n');
}

// The lines of the tree, folder by folder.
std::vector<TLine*> LinesOf(TAbacusNode& Node)
{
    std::vector<TLine*> Lines;
    for (int I = 0; I < Node.GetNodeCount(); ++I) {
        TAbacusNode* Child = Node.GetNodes(I);
        if (auto* Line = InstantCast<TLine>(Child)) {
            Lines.push_back(Line);
        } else {
            const std::vector<TLine*> Inner = LinesOf(*Child);
            Lines.insert(Lines.end(), Inner.begin(), Inner.end());
        }
    }
    return Lines;
}

// Every row but the project's and the local subjects' drops Field.
void DropFromNodes(TFacts& Facts, const QString& Field, const QString& Value = QString())
{
    for (TFact& Fact : Facts)
        if (Fact.contains(Field) && !Fact[u"node"_s].startsWith(u"lokalt "_s) &&
            Fact[u"node"_s] != u"projekt")
            Fact[Field] = Value;
}

class ProjectFormatsWindowTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        Catalogue.emplace();
        // The spreadsheets are the folder report; xlsx goes through the extension bridge's
        // stand-in.
        RegisterSummaryClasses();
        InstallWorkbookExport();
        ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        StopExtensionBridge();
        ExtensibilityBridge().SetSettingsProvider({});
        Catalogue.reset();
    }
    static TInstantPtr<TInstantObject> Stored(const QString& ClassName, const QString& Id)
    {
        return GlobalObjects().GetPublicDataContext().Connector()->RetrieveObject(ClassName, Id);
    }
    static TLine* Add(TAbacusFolder* Folder, TInstantObject* Subject, double Quantity)
    {
        auto Line = InstantCreate<TLine>();
        Line->SetQuantity(Quantity);
        if (Subject)
            Line->SetSubject(InstantCast<TAbacusSubject>(Subject));
        Folder->Add(Line.get());
        return Line.get();
    }
    template <class T>
    static TInstantPtr<T> Local(TProject& Project, const QString& Number, const QString& Text)
    {
        auto Subject = InstantCreate<T>();
        Subject->SetNumber(Number);
        Subject->SetText(Text);
        Project.AddSubject(Subject.get());
        return Subject;
    }
    static TInstantPtr<TElement> StoredElement(const QString& Number)
    {
        return InstantCast<TElement>(Stored(u"TElement"_s, Number));
    }
    // Folders; a line of every catalogue kind, one with its own text, one with a note, one with
    // a unit price of its own; local subjects of every kind with their lines, a free line and a
    // line whose catalogue subject is missing; a room of assemblies with and without extras, and
    // a frozen folder, whose lines use local copies under the catalogue's numbers.
    static TInstantPtr<TProject> Sample()
    {
        auto Project = InstantCreate<TProject>();
        Project->SetText(u"Villa"_s);
        GiveEnvironmentType(*Project);
        auto Room = InstantCreate<TFolder>();
        Room->SetText(u"Stue"_s);
        Project->Add(Room.get());
        Add(Room.get(), Stored(u"TProduct"_s, u"1001010000107"_s).get(), 10)->SetText(u"Min egen tekst"_s);
        Add(Room.get(), Stored(u"TProduct"_s, u"1001010000114"_s).get(), 4);
        auto Remark = InstantCreate<TAbacusNote>();
        Remark->SetText(u"Efter aftale"_s);
        Add(Room.get(), Stored(u"TLabour"_s, u"101100000003"_s).get(), 3)->SetNote(Remark.get());
        const auto Element = InstantCast<TElement>(Stored(u"TElement"_s, u"1002010000541"_s));
        Add(Room.get(), Element->FindAssembly(u"01"_s), 2)->SetArticleValue(99.5);
        Add(Room.get(), Stored(u"TModule"_s, u"860000000001"_s).get(), 1);
        Add(Room.get(), Stored(u"TAddition"_s, u"850000000001"_s).get(), 1);

        auto Kitchen = InstantCreate<TFolder>();
        Kitchen->SetText(u"Køkken"_s);
        Project->Add(Kitchen.get());
        const auto Lamp = Local<TProduct>(*Project, u"LAMPE"_s, u"Lampe"_s);
        auto Article = InstantCreate<TArticle>();
        Article->SetPrice(250);
        Lamp->AddArticle(Article);
        auto Hung = InstantCreate<TAssembly>();
        Hung->SetAssemblyCode(u"01"_s);
        Lamp->AddAssembly(Hung);
        Hung->SetLabourPrice(30);
        Add(Kitchen.get(), Lamp.get(), 1);
        Add(Kitchen.get(), Hung.get(), 2);
        const auto Work = Local<TLabour>(*Project, u"MONT"_s, u"Montage"_s);
        Work->SetPrice(12.5);
        Add(Kitchen.get(), Work.get(), 1.5);
        const auto Kit = Local<TModule>(*Project, u"SÆT"_s, u"Lampesæt"_s);
        Add(Kit->GetContent(), Stored(u"TProduct"_s, u"1001010000107"_s).get(), 2);
        Add(Kitchen.get(), Kit.get(), 1);
        const auto Extra = Local<TAddition>(*Project, u"TIL"_s, u"Tillæg"_s);
        Extra->SetArticlePercent(10);
        Add(Kitchen.get(), Extra.get(), 1);
        TLine* Free = Add(Kitchen.get(), nullptr, 1);
        Free->SetText(u"Fri tekst"_s);
        Free->SetArticleValue(12.5);
        Add(Kitchen.get(), nullptr, 1)->ReferenceSubject(u"TProduct"_s, u"9999999999999"_s, QString());

        auto Bath = InstantCreate<TFolder>();
        Bath->SetText(u"Bad"_s);
        Project->Add(Bath.get());
        const auto Spot = StoredElement(u"1004010001381"_s);
        TLine* Spots = Add(Bath.get(), Spot->FindAssembly(u"04"_s), 2);
        Spots->ApplyAutomaticExtras();
        EXPECT_TRUE(Spots->HasExtras()) << "the spots' standard extras";
        const auto Outlet = StoredElement(u"1002020000765"_s);
        Add(Bath.get(), Outlet->FindAssembly(u"01"_s), 3);
        Add(Bath.get(), Outlet->FindAssembly(u"01"_s), 6);
        Add(Bath.get(), Stored(u"TProduct"_s, u"1001010000107"_s).get(), 40);
        Add(Bath.get(), Stored(u"TLabour"_s, u"101200000024"_s).get(), 6);

        auto Frozen = InstantCreate<TFolder>();
        Frozen->SetText(u"Frosset"_s);
        Project->Add(Frozen.get());
        Add(Frozen.get(), Stored(u"TProduct"_s, u"1001010000121"_s).get(), 5);
        Add(Frozen.get(), Stored(u"TLabour"_s, u"101100000006"_s).get(), 2);
        Add(Frozen.get(), StoredElement(u"1003010001115"_s)->FindAssembly(u"05"_s), 4)
            ->ApplyAutomaticExtras();
        TFreezer Freezer(Frozen.get(), Project.get());
        Freezer.CollectConflicts();
        EXPECT_TRUE(Freezer.GetConflicts().empty());
        Freezer.Apply();
        return Project;
    }
    // "Gem som" with the filter at Index chosen and Name typed (none: the proposal kept), as a
    // user does it; Shown receives the name the dialog showed.
    void SaveAs(TDocumentForm& Window, int Index, const std::optional<QString>& Name,
                QString* Shown = nullptr)
    {
        AnswerSaveDialog({.Folder = Folder.path(), .Filter = Index, .Typed = Name, .Shown = Shown});
        Window.Actions().UpdateActions();
        ASSERT_TRUE(Window.Actions().FileSaveAsAction->isEnabled());
        Window.Actions().FileSaveAsAction->trigger();
    }

    TProgramAgents Agents;
    std::optional<TDemoCatalogueState> Catalogue;
    QTemporaryDir Folder;
};

const QString Unreadable =
    u"\"%1\" er skrevet i formatet \"%2\", som ikke kan åbnes som projekt igen.\rSelve "
    u"projektet er ikke gemt: gem det i standardformatet for at beholde det hele."_s;
const QString Partial =
    u"\"%1\" er skrevet i formatet \"%2\", som ikke kan holde hele projektet. Åbnes filen "
    u"igen, mangler:%3\rSelve projektet er ikke gemt: gem det i standardformatet for at "
    u"beholde det hele."_s;

// The older product's records keep no notes, texts of lines with a subject or prices typed on
// them, and no environment type; the local module reads back as the product its values make,
// texts are cut at 50 characters, and local subjects no line uses are left out. A local
// assembly's product takes its line's text, and no extras: the frozen breakers come back without
// theirs, while the catalogue's spots are given theirs again as the file opens. Without an
// environment type the folders' labour is priced without the time factors (1,185).
const QString LegacyDropped =
    u"\r- mappers byggetyper, timepriser og tidsfaktorer\r- linjers egne tekster\r- "
    u"noter\r- linjers egne priser og valg\r- lokale emner, der læses som en anden art\r- tillægsydelser "
    u"på linjer\r- tekster, der er længere end formatets felter\r- lokale emners øvrige oplysninger\r- "
    u"lokale emner, som ingen linje bruger"_s;
const QString LiftedExtras =
    u"message: Projektet er blevet opdateret med standard antal på enhedsrelaterede tillægsydelser"_s;
void LegacyOpened(TFacts& Facts)
{
    for (TFact& Fact : Facts) {
        Fact.remove(u"gross"_s);
        if (!Fact.value(u"subject"_s).isEmpty() && !Fact.value(u"subject"_s).startsWith(u"mangler"_s)) {
            Fact[u"note"_s].clear();
            Fact[u"own prices"_s] = u"0.00/0.00"_s;
            if (!Fact[u"own text"_s].isEmpty())
                Fact[u"node"_s] = u"Stue/PVC installationskabel 3G1,5 mm² hvid, ring 50 m"_s;
            Fact[u"own text"_s].clear();
        }
        if (Fact.value(u"subject"_s) == u"TModule SÆT lokal")
            Fact[u"subject"_s] = u"TProduct SÆT lokal"_s;
        if (Fact[u"node"_s] == u"lokalt TModule SÆT")
            Fact[u"node"_s] = u"lokalt TProduct SÆT"_s;
        const QString Cable = u"PVC installationskabel 3G1,5 mm² hvid, tromle 500 m"_s;
        Fact[u"node"_s].replace(Cable, Cable.left(50).trimmed());
        if (Fact.value(u"text"_s) == Cable)
            Fact[u"text"_s] = Cable.left(50).trimmed();
        if (Fact[u"node"_s] == u"Frosset/Gruppeafbryder 1-pol+N B16 6 kA Tavle") {
            Fact[u"node"_s] += u" Tavle"_s;
            Fact.remove(u"extra 1006020001913"_s);
        }
        if (Fact[u"node"_s] == u"lokalt TProduct 1003010001115")
            Fact[u"text"_s] += u" Tavle"_s;
    }
    Facts.removeIf([](const TFact& Fact) {
        return Fact[u"node"_s] == u"lokalt TLabour 101300000039" ||
               Fact[u"node"_s] == u"lokalt TProduct 1006020001913";
    });
    const QMap<QString, QString> Lists{{u"Stue"_s, u"1342.87"_s},
                                       {u"Køkken"_s, u"1386.49"_s},
                                       {u"Bad"_s, u"3077.19"_s},
                                       {u"Frosset"_s, u"615.90"_s}};
    for (TFact& Fact : Facts)
        if (Lists.contains(Fact[u"node"_s]))
            Fact[u"list"_s] = Lists[Fact[u"node"_s]];
}

// A format the save dialog offers, and what saving in it and opening the file again give.
struct TFormatCase
{
    QString Extension;
    // The message of an export (%1 the file, %2 the format, %3 what it drops), or the error
    // of a refused save; none for a save as the project's file.
    QString Message;
    QString Dropped;
    // What opening the file gives back: the facts of the project as it was, less what the
    // format drops; none for a format that does not open.
    std::function<void(TFacts&)> Opened;
    // The error of a save that the format refuses: saved again without the catalogue's
    // addition line, which it cannot name.
    QString Refused;
    // What opening says, whether it asks for an environment type (answered with Cancel) and
    // whether closing the opened file asks.
    QStringList Said{};
    bool AsksType = false;
    bool Asks = false;
};

// The older product's two record files, scrambled and plain.
TFormatCase LegacyCase(const QString& Extension)
{
    return {Extension,      Partial, LegacyDropped, LegacyOpened, u"Unknown subject type"_s,
            {LiftedExtras}, true,    true};
}

// A user's day in every format the save dialog offers: the project in its window, "Gem som" in
// that format, the window closed, and "Åbn" in a new one. Each format says what it drops as it
// writes, and gives back what it keeps: the lines, their subjects, numbers, quantities and extras,
// and each folder's list total to the øre.
TEST_F(ProjectFormatsWindowTest, EachFormatSavedThroughTheDialogOpensAgainWithWhatItKeeps)
{
    const TFormatCase Formats[] = {
        {u"prj"_s,
         {},
         {},
         [](TFacts&) {
         }},
        {u"prj"_s,
         {},
         {},
         [](TFacts&) {
         }},
        {u"prx"_s,
         {},
         {},
         [](TFacts&) {
         }},
        {u"pxf"_s, Partial,
         u"\r- noter\r- linjers egne priser og valg\r- henvisningen til emner, der mangler\r- monteringers "
         u"tekster, arbejdstider og indhold\r- lokale emners øvrige oplysninger"_s,
         [](TFacts& Facts) {
             // The tree prices itself again from subjects that lost the mountings' minutes: the
             // kitchen's lamp (2 × 30 minutes) and the frozen breakers (4 × 8 minutes) lose their
             // labour at the hour price and time factors (465 kr./h × 1,185), the kitchen its free
             // line's own 12,50. Every other folder costs what it did.
             for (TFact& Fact : Facts)
                 Fact.remove(u"gross"_s);
             DropFromNodes(Facts, u"note"_s);
             DropFromNodes(Facts, u"own prices"_s, u"0.00/0.00"_s);
             for (TFact& Fact : Facts) {
                 for (const QString Code : {u"assembly 01"_s, u"assembly 05"_s})
                     if (Fact.contains(Code))
                         Fact[Code] = u"0.00"_s;
                 if (Fact[u"node"_s] == u"Køkken")
                     Fact[u"list"_s] = u"935.86"_s;
                 if (Fact[u"node"_s] == u"Frosset")
                     Fact[u"list"_s] = u"536.95"_s;
                 // A line whose subject is missing names it in its note alone.
                 if (Fact.value(u"subject"_s).startsWith(u"mangler "_s)) {
                     Fact[u"subject"_s].clear();
                     Fact[u"node"_s] = Fact[u"node"_s].section(u'/', 0, -2) + u'/';
                     Fact[u"note"_s] = u"Emne \"9999999999999\" findes ikke\""_s;
                 }
             }
         }},
        {u"json"_s, Partial, u"\r- mapper\r- linjer\r- lokale emner\r- projektets øvrige indstillinger"_s,
         [](TFacts& Facts) {
             Facts = {{{u"node"_s, u"projekt"_s}, {u"text"_s, u"Villa"_s}}};
         }},
        {u"csv"_s, Unreadable, {}, {}},
        LegacyCase(u"pmx"_s),
        LegacyCase(u"wdx"_s),
        {u"xlsx"_s, Unreadable, {}, {}},
        {u"xls"_s, Unreadable, {}, {}},
    };
    const TFilers::TFilerList Writers = ProjectWriters();
    ASSERT_EQ(Writers.size(), std::size(Formats));
    const auto SaidNow = [this]() -> QStringList {
        return User.Log.filter(u"message: "_s) + User.Log.filter(u"warning: "_s) +
               User.Log.filter(u"error: "_s);
    };
    for (int Index = 0; Index < int(std::size(Formats)); ++Index) {
        const auto& Format = Formats[Index];
        const QString Description = Writers[size_t(Index)]->GetDescription();
        SCOPED_TRACE(Description.toStdString());
        TDocumentForm* Window = CreateDocumentForm();
        Window->show();
        Window->SetNewProject(Sample());
        Window->Project()->Changed();
        const QString DefaultName = Window->ProjectFileName();
        TFacts Before = FactsOf(*Window->Project());
        User.Log.clear();
        const QString Name = u"Fil%1"_s.arg(Index);
        SaveAs(*Window, Index, Name);
        const QString Written = Folder.filePath(Name + u'.' + Format.Extension);
        QStringList Said = SaidNow();
        if (!Format.Refused.isEmpty()) {
            EXPECT_EQ(Said.join(u'|').toStdString(), QString(u"error: "_s + Format.Refused).toStdString());
            EXPECT_FALSE(QFileInfo::exists(Written));
            EXPECT_TRUE(Window->IsModified());
            TFolder* Room = InstantCast<TFolder>(Window->Project()->GetNodes(0));
            ASSERT_TRUE(InstantCast<TAddition>(InstantCast<TLine>(Room->GetNodes(5))->Subject()));
            Room->Delete(5);
            Before = FactsOf(*Window->Project());
            User.Log.clear();
            SaveAs(*Window, Index, Name);
            Said = SaidNow();
        }
        ASSERT_TRUE(QFileInfo::exists(Written))
            << QDir(Folder.path()).entryList().join(u' ').toStdString() << User.Log.join(u'|').toStdString()
            << Window->ProjectFileName().toStdString();
        EXPECT_GT(QFileInfo(Written).size(), 0);
        if (Format.Message.isEmpty()) {
            EXPECT_EQ(Said.join(u'|').toStdString(), "");
            EXPECT_EQ(Window->ProjectFileName(), Written);
            EXPECT_FALSE(Window->IsModified());
            EXPECT_EQ(CloseWindowAnswering(*Window, QMessageBox::Cancel), QString());
        } else {
            const QString Message = Format.Dropped.isEmpty()
                                        ? Format.Message.arg(Written, Description)
                                        : Format.Message.arg(Written, Description, Format.Dropped);
            EXPECT_EQ(Said.join(u'|').toStdString(), QString(u"message: "_s + Message).toStdString());
            EXPECT_EQ(Window->ProjectFileName(), DefaultName) << "an export leaves the project its own name";
            EXPECT_TRUE(Window->IsModified());
            // Closing after an export asks: Cancel keeps the window, "Nej" lets the project go.
            bool Closed = true;
            EXPECT_FALSE(CloseWindowAnswering(*Window, QMessageBox::Cancel, &Closed).isEmpty());
            EXPECT_FALSE(Closed);
            EXPECT_FALSE(CloseWindowAnswering(*Window, QMessageBox::No, &Closed).isEmpty());
            EXPECT_TRUE(Closed);
        }
        // Nothing of the project that was saved stays in memory: the file alone gives it back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(DocumentWindows().empty());

        // The next start: "Åbn" in a new window.
        TDocumentForm* Reader = CreateDocumentForm();
        Reader->show();
        User.Log.clear();
        AnswerOpenDialog(Written, [&Format] {
            if (Format.AsksType)
                WhenModal([](QWidget& Modal) {
                    auto* Dialog = qobject_cast<TEnvironmentTypeDialogForm*>(&Modal);
                    ASSERT_TRUE(Dialog);
                    Dialog->CancelButton()->click();
                });
        });
        Reader->Actions().UpdateActions();
        Reader->Actions().FileOpenAction->trigger();
        if (!Format.Opened) {
            EXPECT_EQ(SaidNow().join(u'|').toStdString(),
                      QString(u"error: Formatet understøttes ikke: "_s + Written).toStdString());
            EXPECT_TRUE(Reader->IsEmpty());
            delete Reader;
            continue;
        }
        ASSERT_EQ(DocumentWindows().size(), 1u);
        ASSERT_FALSE(Reader->IsEmpty());
        EXPECT_EQ(SaidNow().join(u'|').toStdString(), Format.Said.join(u'|').toStdString());
        TFacts Expected = Before;
        Format.Opened(Expected);
        TFacts Got = FactsOf(*Reader->Project());
        if (!Format.Message.isEmpty())
            for (TFact& Fact : Got)
                Fact.remove(u"gross"_s);
        EXPECT_EQ(Shown(Got).toStdString(), Shown(Expected).toStdString());
        EXPECT_EQ(!CloseWindowAnswering(*Reader, QMessageBox::No).isEmpty(), Format.Asks);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A frozen folder's lines and a localized line use local copies under the catalogue's numbers,
// beside lines of every other kind: saved as an exchange file and opened in a window again,
// each line finds its subject of the same kind, number and place. The totals are what the
// format's losses leave: a line's own prices and notes are dropped, and an assembly of a local
// copy keeps its product's price but loses its mounting's minutes and content; every other line
// prices as before.
TEST_F(ProjectFormatsWindowTest, AnExchangeFileOfFrozenAndLocalizedLinesFindsEverySubjectAgain)
{
    auto Project = Sample();
    auto* Kitchen = InstantCast<TFolder>(Project->GetNodes(1));
    Add(Kitchen, StoredElement(u"1002040000947"_s)->FindAssembly(u"01"_s), 3)->Localize();

    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    Window->SetNewProject(Project);
    TProject* Shown = Window->Project();
    Shown->Changed();
    Shown->Recalculate();
    const QString Name = Folder.filePath(u"job.pxf"_s);
    Window->SaveProjectAs(Name, &GetProjectFiler(Name, TProjectFilerOperation::Save));
    EXPECT_TRUE(
        User.Log.filter(u"message: "_s).join(u' ').contains(u"monteringers tekster, arbejdstider"_s));
    Window->OpenFile(Name, true);
    ASSERT_EQ(DocumentWindows().size(), 2u);
    TProject* Opened = DocumentWindows().back()->Project();
    Opened->Recalculate();

    const std::vector<TLine*> Before = LinesOf(*Shown);
    const std::vector<TLine*> After = LinesOf(*Opened);
    ASSERT_EQ(After.size(), Before.size());
    int LocalAssemblies = 0;
    for (size_t I = 0; I < Before.size(); ++I) {
        TLine* Was = Before[I];
        TLine* Is = After[I];
        SCOPED_TRACE(Was->GetPathText().toStdString());
        TSubject* Subject = Was->Subject();
        if (!Subject) {
            EXPECT_EQ(Is->Subject(), nullptr);
            continue;
        }
        ASSERT_NE(Is->Subject(), nullptr) << Is->PublishedNote()->Text().toStdString();
        EXPECT_EQ(Is->Subject()->ClassName(), Subject->ClassName());
        EXPECT_EQ(Is->GetNumber(), Was->GetNumber());
        EXPECT_EQ(Is->Subject()->IsLocal(), Subject->IsLocal());
        EXPECT_FALSE(Is->HasNote());
        auto* Assembly = InstantCast<TAssembly>(Subject);
        if (Assembly && Subject->IsLocal()) {
            ++LocalAssemblies;
            if (!Was->HasExtras())
                EXPECT_DOUBLE_EQ(Is->Price().Article().List(), Assembly->Element()->ArticlePrice());
            EXPECT_EQ(Is->Price().Labour().List(), 0);
        } else if (Was->ArticleValue() == 0 && Was->LabourValue() == 0) {
            EXPECT_DOUBLE_EQ(Is->Total().Sum().Gross(), Was->Total().Sum().Gross());
        }
    }
    EXPECT_EQ(LocalAssemblies, 3) << "the lamp's, the localized socket's and the frozen breaker's";
}

// A name whose last dot begins no format's extension gets the chosen format's, so that the file
// opens again; a name with a format's extension keeps it, and is written in that format.
TEST_F(ProjectFormatsWindowTest, ANameWithADotButNoFormatsExtensionGetsTheChosenOne)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    const struct
    {
        int Filter;
        QString Typed, Written;
    } Cases[] = {
        {0, u"Tilbud 2.1"_s, u"Tilbud 2.1.prj"_s},
        {2, u"Villa v.3"_s, u"Villa v.3.prx"_s},
        {0, u"Hal.prj"_s, u"Hal.prj"_s},
        {0, u"Hal.prx"_s, u"Hal.prx"_s},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed.toStdString());
        Window->SetNewProject(Sample());
        Window->Project()->Changed();
        SaveAs(*Window, Case.Filter, Case.Typed);
        const QString Written = Folder.filePath(Case.Written);
        ASSERT_TRUE(QFileInfo::exists(Written)) << QDir(Folder.path()).entryList().join(u' ').toStdString();
        EXPECT_EQ(Window->ProjectFileName(), Written);
        auto Read = InstantCreate<TProject>();
        Read->LoadFromFile(true, Written);
        EXPECT_EQ(Read->GetText(), Window->Project()->GetText());
    }
}

// The project's text is proposed whole, dot and all, and gets the chosen format's extension.
TEST_F(ProjectFormatsWindowTest, TheProjectsWholeTextIsProposedAndSavedWithTheFormatsExtension)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    TInstantPtr<TProject> Project = Sample();
    Project->SetText(u"Tilbud nr. 12"_s);
    Window->SetNewProject(std::move(Project));
    Window->Project()->Changed();
    QString Shown;
    SaveAs(*Window, 0, std::nullopt, &Shown);
    EXPECT_EQ(Shown, u"Tilbud nr. 12"_s);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{u"Tilbud nr. 12.prj"_s});
    EXPECT_EQ(Window->ProjectFileName(), Folder.filePath(u"Tilbud nr. 12.prj"_s));
}

// A file of a format that cannot be opened is refused as it stands: the window keeps its
// project, and the file joins no list of recent files.
TEST_F(ProjectFormatsWindowTest, AFileNoFormatOpensIsRefusedAndTheWindowKeepsItsProject)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    Window->SetNewProject(Sample());
    const QString Shown = Window->ProjectFileName();
    // A dialog that a refused file should never bring up is closed, and said.
    QStringList Dialogs;
    QTimer Guard;
    QObject::connect(&Guard, &QTimer::timeout, [&Dialogs] {
        if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            Dialogs << Dialog->windowTitle();
            Dialog->reject();
        }
    });
    Guard.start(50);
    for (const QString& Name : {u"tabel.csv"_s, u"regneark.xls"_s, u"regneark.xlsx"_s}) {
        SCOPED_TRACE(Name.toStdString());
        QFile File(Folder.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("1;2;3\r");
        File.close();
        User.Log.clear();
        try {
            Window->OpenFile(File.fileName(), true);
            ADD_FAILURE() << "opened";
        } catch (const Exception& Error) {
            EXPECT_EQ(Error.Message(), u"Formatet understøttes ikke: "_s + File.fileName());
        }
        EXPECT_EQ(User.Log.filter(u"error: "_s), QStringList());
        EXPECT_EQ(DocumentWindows().size(), 1u);
        EXPECT_EQ(Window->ProjectFileName(), Shown);
        EXPECT_FALSE(GlobalObjects().GetRecentFiles().Items().contains(File.fileName()));
    }
    EXPECT_EQ(Dialogs, QStringList());
}

} // namespace
