/*
 * Checks the exchange (.pxf) and JSON (.json) project files by saving a sample project, loading it
 * again and comparing what came back, often after reading or altering the bytes in between. TreeOf
 * and SubjectsOf flatten a project into rows of text, so that two projects can be compared as
 * strings. Some tests go through the fixture's Save and Load; others drive the transport mirror,
 * the object streams or the combined subject lookup directly. An exchange file holds no prices, so
 * a project read from one must be recalculated before its line prices are compared.
 */
#include "Common/AbacusNote.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Line.h"
#include "exchange/projects/TransportObjects.h"
#include "foundation/StructuredText.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantStream.h"

#include "exchange/projects/ExchangeFixture.h"
#include "support/ErrorMessage.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Folder by folder and line by line: what a round trip through the mirror keeps.
QStringList TreeOf(TAbacusNode* Node, int Depth = 0)
{
    QStringList Rows;
    for (int I = 0; I < Node->GetNodeCount(); ++I) {
        TAbacusNode* Child = Node->GetNodes(I);
        auto* Line = InstantCast<TLine>(Child);
        // The number is printed only for a line that has its subject, so a lost subject shows as
        // "[]" even if the line still displays the right text.
        Rows << u"%1%2 %3 x%4 [%5]"_s.arg(QString(Depth, u' '), Line ? u"L"_s : u"F"_s, Child->GetText())
                    .arg(Child->GetQuantity())
                    .arg(Line && Line->Subject() ? Line->GetNumber() : QString());
        // A folder's children are indented by one more blank and a line's extras by two, so an
        // extra cannot pass for an ordinary line: those of a line at depth 1 stand at depth 3.
        if (!Line)
            Rows << TreeOf(Child, Depth + 1);
        else if (Line->HasExtras())
            Rows << TreeOf(Line->ExistingExtras(), Depth + 2);
    }
    return Rows;
}

// One row for each of the project's own subjects, in list order, so a changed order fails the
// comparison as surely as a changed price. Catalogue subjects used by lines show up in TreeOf
// instead.
QStringList SubjectsOf(TProject* Project)
{
    QStringList Rows;
    for (int I = 0; I < Project->GetSubjectCount(); ++I) {
        TSubject* Subject = Project->GetSubjects(I);
        QString Row =
            u"%1 %2 %3 a%4 l%5"_s.arg(Subject->ClassName(), Subject->GetNumber(), Subject->GetText())
                .arg(Subject->ArticlePrice())
                .arg(Subject->LabourPrice());
        // The assembly codes follow in their stored order: an element with assemblies 01 and 02
        // ends in " /01 /02".
        if (auto* Element = InstantCast<TElement>(Subject))
            for (int A = 0; A < Element->GetAssemblyCount(); ++A)
                Row += u" /"_s + Element->GetAssembly(A)->AssemblyCode();
        if (auto* Addition = InstantCast<TAddition>(Subject))
            Row += u" %1%/%2%"_s.arg(Addition->ArticlePercent()).arg(Addition->LabourPercent());
        // A module's content is a node tree of its own, so TreeOf serves again, joined by ";" to
        // stay within the module's row. A module without content gives "{}".
        if (auto* Module = InstantCast<TModule>(Subject))
            Row += u" {"_s + TreeOf(Module->GetContent()).join(u';') + u'}';
        Rows << Row;
    }
    return Rows;
}

class ExchangeFormats : public ExchangeFixture
{
};

} // namespace

TEST_F(ExchangeFormats, TheExchangeFileGivesBackTheTreeAndTheLocalSubjectsWithoutPassword)
{
    const auto Project = ExchangeSample();
    // PricesOf compares both projects further down, so the source has to be calculated as well as
    // the one read.
    Project->Recalculate();
    const QStringList Tree = TreeOf(Project.get());
    const QStringList Subjects = SubjectsOf(Project.get());
    Save(Project.get(), u"tilbud.pxf"_s);
    // The sample starts with a password. The save removes it from the project in memory too, not
    // just from the file.
    EXPECT_FALSE(Project->HasPassword());
    const QByteArray Text = ReadFile(u"tilbud.pxf"_s);
    // The mirror's classes are written under short names, "Folder" for TTransportFolder.
    EXPECT_FALSE(Text.contains("TTransport")) << Text.constData();
    EXPECT_FALSE(Text.contains("<Price")) << "no prices in an exchange file";

    const auto Read = Load(u"tilbud.pxf"_s);
    // The rows are joined into one string so that a failure prints both trees whole.
    EXPECT_EQ(TreeOf(Read.get()).join(u'\n').toStdString(), Tree.join(u'\n').toStdString());
    EXPECT_EQ(SubjectsOf(Read.get()).join(u'\n').toStdString(), Subjects.join(u'\n').toStdString());
    EXPECT_FALSE(Read->HasPassword());
    EXPECT_EQ(Read->ProjectVersion(), TProject::CurrentProjectVersion);
    auto* Kitchen = InstantCast<TFolder>(Read->GetNodes(0));
    ASSERT_NE(Kitchen, nullptr);
    // The mirror holds a percent as a factor, 10 as 1.1, so these values have been converted twice
    // by now.
    EXPECT_DOUBLE_EQ(Kitchen->GetIndirectTimeFactor(), 10);
    EXPECT_DOUBLE_EQ(Kitchen->GetWorkplaceTimeFactor(), 2.5);
    EXPECT_EQ(Kitchen->GetEnvironmentType()->Id(), u"2"_s);
    // The sample's bath is the kitchen's last child, after its lines.
    auto* Bath = InstantCast<TFolder>(Kitchen->GetNodes(Kitchen->GetNodeCount() - 1));
    ASSERT_NE(Bath, nullptr);
    EXPECT_DOUBLE_EQ(Bath->GetLabourHourPrice(), 512);
    EXPECT_FALSE(Bath->HasOwnEnvironmentType());
    // Prices are not read: the tree prices itself from its subjects again.
    Read->Recalculate();
    EXPECT_EQ(PricesOf(Read->GetNodes(0)->GetNodes(0)), PricesOf(Project->GetNodes(0)->GetNodes(0)));
    // A line's own text comes back as its own, and a line that showed its subject's text still
    // follows it; a note and a price typed on a line are dropped. A line whose subject is
    // missing names it again, with the lookup's note.
    const std::vector<TLine*> Before = LinesOf(Project.get());
    const std::vector<TLine*> After = LinesOf(Read.get());
    ASSERT_EQ(After.size(), Before.size());
    for (size_t I = 0; I < After.size(); ++I) {
        SCOPED_TRACE(Before[I]->GetText().toStdString());
        // With a subject, the own text must match exactly, and an empty one stays empty. Without a
        // subject, the text the line showed becomes its own text, as there is nothing left to take
        // it from.
        EXPECT_EQ(After[I]->OwnText(), Before[I]->Subject() ? Before[I]->OwnText() : Before[I]->GetText());
        EXPECT_EQ(After[I]->ArticleValue(), 0);
        // Only a line that names a subject it could not find gets a note. A free line has neither
        // subject nor reference, and stays without one.
        EXPECT_EQ(After[I]->GetHasNote(), !Before[I]->Subject() && Before[I]->HasSubjectReference());
    }
    // Makes sure the sample really has a line with a note and a price of 99.5; otherwise the
    // checks above that both are dropped would prove nothing.
    const auto Own = std::find_if(Before.begin(), Before.end(), [](TLine* Line) {
        return Line->OwnText() == u"Min egen tekst"_s && Line->GetHasNote() && Line->ArticleValue() == 99.5;
    });
    ASSERT_NE(Own, Before.end());
    // Both lists hold the lines in the same order and were asserted to be equally long, so the
    // position found in one is valid in the other.
    EXPECT_EQ(After[size_t(Own - Before.begin())]->OwnText(), u"Min egen tekst"_s);
    // Relies on the sample putting the line with the missing subject last.
    TLine* Missing = After.back();
    EXPECT_EQ(Missing->Subject(), nullptr);
    ASSERT_NE(Missing->PublishedNote(), nullptr);
    EXPECT_EQ(Missing->PublishedNote()->Severity(), seError);
    EXPECT_THAT(Missing->PublishedNote()->Text().toStdString(), ::testing::HasSubstr("9999999999999"));

    // The full class names read the same as the short ones.
    QString Full = QString::fromUtf8(Text);
    // The optional slash is captured so that closing tags change with their opening ones:
    // "</Folder" becomes "</TTransportFolder". The word boundary leaves longer names that merely
    // begin the same alone.
    Full.replace(
        QRegularExpression(u"<(/?)(Project|Folder|Line|Product|Mounting|Operation|Module|Addition)\\b"_s),
        u"<\\1TTransport\\2"_s);
    WriteFile(u"lang.pxf"_s, Full.toUtf8());
    EXPECT_EQ(TreeOf(Load(u"lang.pxf"_s).get()).join(u'\n').toStdString(), Tree.join(u'\n').toStdString());
}

TEST_F(ExchangeFormats, AnExchangeFileNamesOnlyMirrorClassesAndABrokenOneImportsNothing)
{
    Save(ExchangeSample().get(), u"tilbud.pxf"_s);
    const QByteArray Text = ReadFile(u"tilbud.pxf"_s);
    const struct
    {
        // From must occur in the saved text; its first occurrence becomes To, and an empty To cuts
        // it out.
        QByteArray From, To;
        QString Error;
    } Cases[] = {
        {"<Folder", "<TFolder", u"unknown class \"TFolder\""_s},
        {"<Line", "<TProject", u"unknown class \"TProject\""_s},
        {"<Folder", "<TTextStreamableObject", u"unknown class \"TTextStreamableObject\""_s},
        {"</Project>", "", u"Stream conversion failed at position"_s},
    };
    for (const auto& Case : Cases) {
        QByteArray Changed = Text;
        // One changed tag is enough. The rest of the file stays valid, so the error can be put
        // down to this replacement.
        Changed.replace(Changed.indexOf(Case.From), Case.From.size(), Case.To);
        WriteFile(u"fremmed.pxf"_s, Changed);
        auto Project = InstantCreate<TProject>();
        EXPECT_THAT(ErrorMessage([&] { LoadInto(Project.get(), u"fremmed.pxf"_s); }).toStdString(),
                    ::testing::HasSubstr(Case.Error.toStdString()))
            << Case.To.constData();
        // The file has to be read to its end before anything reaches the project. An import that
        // went along with the reading would leave some nodes or subjects behind here.
        EXPECT_EQ(Project->GetNodeCount(), 0);
        EXPECT_EQ(Project->GetSubjectCount(), 0);
    }
}

TEST_F(ExchangeFormats, TheMirrorKeepsWhatItPromises)
{
    // One folder is left without factors and the other gets one, to tell "not set" from "set" on
    // the way out and back.
    auto Project = InstantCreate<TProject>();
    auto Plain = InstantCreate<TFolder>();
    Project->Add(Plain.get());
    auto Timed = InstantCreate<TFolder>();
    Project->Add(Timed.get());
    Timed->SetIndirectTimeFactor(10);
    auto Addition = InstantCreate<TAddition>();
    Addition->SetNumber(u"til"_s);
    Project->AddSubject(Addition.get());
    // This transport line is made by hand, with nothing but a number that no subject has, to try
    // ImportTo apart from any file.
    auto Missing = InstantCreate<TTransportLine>();
    Missing->SetSubjectNumber(u"9999999999999"_s);

    // The true asks for prices, which is why Price() can be examined below. The mirror compared
    // with the exchange file further down is made with false.
    const auto Mirror = TTransportProject::CreateFrom(Project.get(), true);
    auto* PlainMirror = static_cast<TTransportFolder*>(Mirror->Node(0));
    // In a folder's mirror 0 stands for "no factor of its own", and the import below leaves such a
    // folder without own time factors. It is not the same as 0 percent, which would be the factor
    // 1.
    EXPECT_EQ(PlainMirror->IndirectTimeFactor(), 0);
    EXPECT_EQ(PlainMirror->WorkplaceTimeFactor(), 0);
    EXPECT_EQ(PlainMirror->LabourHourPrice(), 0);
    EXPECT_EQ(static_cast<TTransportFolder*>(Mirror->Node(1))->IndirectTimeFactor(), 1.1);
    // An addition has no such "not set" value: with no percent given, its factor is 1.
    EXPECT_EQ(static_cast<TTransportAddition*>(Mirror->Subject(0))->ArticlePriceFactor(), 1);
    const TTransportPrice* Price = PlainMirror->Price();
    ASSERT_NE(Price, nullptr);
    // The costs are numbered 0 to 11, and the sum at gross level is the last.
    EXPECT_EQ(Price->CostCount(), 12);
    EXPECT_EQ(Price->Cost(11)->Category(), u"Sum"_s);
    EXPECT_EQ(Price->Cost(11)->Level(), u"Gross"_s);

    auto Imported = InstantCreate<TProject>();
    Mirror->ImportInto(Imported.get());
    auto* Back = InstantCast<TFolder>(Imported->GetNodes(1));
    // Compared exactly on purpose: in doubles (1.1 - 1) * 100 is slightly more than 10, so the
    // import has to round the remainder away.
    EXPECT_EQ(Back->GetIndirectTimeFactor(), 10) << "1.1 comes back as 10, not 10.000000000000009";
    EXPECT_EQ(InstantCast<TFolder>(Imported->GetNodes(0))->HasOwnTimeFactors(), false);

    // Every line of a missing number says so, not only the first of the import.
    TTransportContext Context{Imported.get(), false};
    // Both rounds share one Context, so whatever the import remembers there about the failed
    // number must still lead to a note the second time.
    for (int Round = 0; Round < 2; ++Round) {
        auto Line = InstantCreate<TLine>();
        Missing->ImportTo(Line.get(), Context);
        EXPECT_EQ(Line->GetSubject(), nullptr);
        ASSERT_NE(Line->PublishedNote(), nullptr) << Round;
        EXPECT_EQ(Line->PublishedNote()->NoteKind(), nkSystem);
        EXPECT_EQ(Line->PublishedNote()->Severity(), seError);
        EXPECT_THAT(Line->PublishedNote()->Text().toStdString(), ::testing::HasSubstr("9999999999999"));
    }
}

TEST_F(ExchangeFormats, APriceAnswersItsCostsByExactNames)
{
    // Only article and labour are set; the sum is worked out from them, 100 + 25 = 125.
    TAbacusPrice Price;
    Price.Article().SetGross(100);
    Price.Labour().SetGross(25);
    const auto Mirror = TTransportPrice::CreateFromPrice(Price);
    EXPECT_EQ(Mirror->GetValue(u"Sum"_s, u"Gross"_s), 125);
    EXPECT_EQ(Mirror->GetValue(u"Article"_s, u"Gross"_s), 100);
    // The names are case-sensitive, and a name that matches nothing answers 0 instead of raising
    // an error.
    EXPECT_EQ(Mirror->GetValue(u"sum"_s, u"Gross"_s), 0);
    EXPECT_EQ(Mirror->GetValue(u"Sum"_s, u"gross"_s), 0);
}

TEST_F(ExchangeFormats, TheJsonFileHoldsTheProjectsOwnValuesWithPrices)
{
    const auto Project = ExchangeSample();
    // Numbers with decimals, written with "." whatever the C library's locale says.
    Project->SetLabourHourPrice(487.5);
    Project->SetIndirectTimeFactor(12.5);
    Save(Project.get(), u"tilbud.json"_s);
    // Latin-1 turns each byte into one character, so the check of the text below also settles the
    // file's encoding: "å" must be a single byte, where UTF-8 would have given two characters.
    const QString Json = QString::fromLatin1(ReadFile(u"tilbud.json"_s));
    QStringList Members;
    static const QRegularExpression Member(u"^[{,]\"(\\w+)\":"_s);
    // The top level's names: each follows a "{" or "," outside the nested prices.
    int Depth = 0;
    // The depth is adjusted before the test, so the outermost "{" already counts as depth 1 while
    // the "{" of a nested price counts as 2. A comma at depth 1 separates two top-level members.
    for (qsizetype I = 0; I < Json.size(); ++I) {
        if (Json[I] == u'{' || Json[I] == u'[')
            ++Depth;
        if (Json[I] == u'}' || Json[I] == u']')
            --Depth;
        if (Depth == 1 && (Json[I] == u'{' || Json[I] == u','))
            if (const auto Match = Member.match(Json.mid(I)); Match.hasMatch())
                Members << Match.captured(1);
    }
    // The complete list, in alphabetical order: a member for nodes, subjects or a password would
    // make it fail.
    EXPECT_EQ(Members, QStringList({u"EnvironmentTypeId"_s, u"IndirectTimeFactor"_s, u"LabourHourPrice"_s,
                                    u"Price"_s, u"Quantity"_s, u"Text"_s, u"Total"_s, u"UnitName"_s,
                                    u"UnitsPerItem"_s, u"WorkplaceTimeFactor"_s}));
    EXPECT_TRUE(
        Json.contains(u"\"Price\":{\"Values\":[{\"Category\":\"Article\",\"Level\":\"List\",\"Value\":"_s))
        << Json.toStdString();
    EXPECT_TRUE(Json.contains(u"\"Text\":\"Tilbud p\u00e5 k\u00f8kken\""_s));
    // The project's 12.5 percent is written as the factor 1 + 12.5 / 100 = 1.125, while the hour
    // price goes out unchanged.
    EXPECT_TRUE(Json.contains(u"\"IndirectTimeFactor\":1.125,\"LabourHourPrice\":487.5,"_s))
        << Json.toStdString();

    const auto Read = Load(u"tilbud.json"_s);
    // The file carries the project's own values alone, so the sample's folders and subjects do not
    // return.
    EXPECT_EQ(Read->GetNodeCount(), 0);
    EXPECT_EQ(Read->GetSubjectCount(), 0);
    EXPECT_EQ(Read->GetText(), Project->GetText());
    EXPECT_DOUBLE_EQ(Read->GetLabourHourPrice(), 487.5);
    EXPECT_DOUBLE_EQ(Read->GetIndirectTimeFactor(), 12.5);
    EXPECT_EQ(Read->ProjectVersion(), TProject::CurrentProjectVersion);

    // Two kinds of damage: a value of the wrong type, and text following a complete object.
    for (const QByteArray& Bad : {QByteArray("{\"Quantity\":\"x\"}"), QByteArray("{\"Text\":\"a\"} mere")}) {
        WriteFile(u"skadet.json"_s, Bad);
        auto Damaged = InstantCreate<TProject>();
        EXPECT_NE(ErrorMessage([&] { LoadInto(Damaged.get(), u"skadet.json"_s); }), u"no error"_s)
            << Bad.constData();
        // The text may be empty or the file's bare name, but not the "a" of the second file:
        // values read before the damage was found must not be taken over.
        EXPECT_TRUE(Damaged->GetText().isEmpty() || Damaged->GetText() == u"skadet"_s);
    }
}

// The file is the mirror's binary object stream turned into text, written without the binary
// stream; reading it fills the mirror as reading that stream back would.
TEST_F(ExchangeFormats, TheExchangeFileIsTheMirrorsObjectStreamAsText)
{
    const auto Project = ExchangeSample();
    Save(Project.get(), u"tilbud.pxf"_s);
    const QByteArray Text = ReadFile(u"tilbud.pxf"_s);
    // Runs Fill on a fresh open buffer and returns all the bytes it wrote, wherever the buffer's
    // position ended up.
    const auto Through = [](auto Fill) {
        QBuffer Buffer;
        Buffer.open(QIODevice::ReadWrite);
        Fill(Buffer);
        return Buffer.buffer();
    };
    // Made without prices, like the mirror behind the file; with them the two texts could not be
    // equal.
    const QByteArray Binary = Through([&](QBuffer& Buffer) {
        InstantWriteObject(&Buffer, TTransportProject::CreateFrom(Project.get(), false).get(),
                           TInstantStreamFormat::Binary);
    });
    QBuffer BinaryInput;
    BinaryInput.setData(Binary);
    BinaryInput.open(QIODevice::ReadOnly);
    EXPECT_EQ(Through([&](QBuffer& Buffer) { ConvertBinaryToXml(&BinaryInput, &Buffer); }), Text);

    // Reads the same text into a new mirror, either directly or by way of the binary stream, and
    // writes that mirror as text again, so that the two ways can be compared as bytes.
    const auto ReadBack = [&](bool ThroughBinary) {
        QBuffer Input;
        Input.setData(Text);
        Input.open(QIODevice::ReadOnly);
        const auto Mirror = InstantCreate<TTransportProject>();
        if (ThroughBinary) {
            QBuffer Converted;
            Converted.open(QIODevice::ReadWrite);
            ConvertXmlToBinary(&Input, &Converted, Mirror.get());
            // The conversion leaves the buffer at its end, and without going back the reader would
            // find nothing.
            Converted.seek(0);
            InstantReadObject(&Converted, Mirror.get(), TInstantStreamFormat::Binary);
        } else {
            ReadObjectFromXml(&Input, Mirror.get());
        }
        return Through([&](QBuffer& Buffer) { WriteObjectAsXml(Mirror.get(), &Buffer); });
    };
    EXPECT_EQ(ReadBack(false), ReadBack(true));
    // Compares with the file itself as well, since two ways that dropped the same value would
    // still agree with each other.
    EXPECT_EQ(ReadBack(false), Text);
}

// The numbers an import looks up together give the lines what the lookup of each number alone
// gives; the others are left to it, with its errors.
TEST_F(ExchangeFormats, NumbersLookedUpTogetherFindWhatEachFindsAlone)
{
    const auto Project = ExchangeSample();
    const struct
    {
        QString Number;
        // Whether the combined lookup is expected to answer the number. If not, the number is
        // simply absent from its result.
        bool Together;
    } Cases[] = {
        {u"1001010000107"_s, true},    // a product
        {u"101100000003"_s, true},     // a labour
        {u"860000000001"_s, true},     // a module
        {u"850000000001"_s, true},     // an addition
        {u"100201000054102"_s, false}, // an element's assembly
        {u"9999999999999"_s, false},   // no subject
        {u"EGEN1"_s, false},           // a local subject
        {u"   "_s, false},
        {u"123456"_s, false}, // a short number
    };
    QStringList Numbers;
    for (const auto& Case : Cases)
        Numbers << Case.Number;
    const auto Found = FindUniqueSubjectsById(Numbers, Project.get());
    for (const auto& Case : Cases) {
        EXPECT_EQ(Found.contains(Case.Number), Case.Together) << Case.Number.toStdString();
        if (Found.contains(Case.Number)) {
            // Compares the pointers: both lookups must give the very same object, not two with
            // equal numbers.
            EXPECT_EQ(Found.value(Case.Number).get(), FindUniqueSubject(Case.Number, Project.get()).get())
                << Case.Number.toStdString();
        }
    }

    // Through the import: a found number gives every line of it its subject, a missing one every
    // line of it the error note.
    const auto Source = InstantCreate<TProject>();
    auto Room = InstantCreate<TFolder>();
    Source->Add(Room.get());
    // Gives four lines in the order product, module, product, module, so the even positions hold
    // the number that stays and the odd ones the number replaced below.
    for (int Round = 0; Round < 2; ++Round)
        for (const QString& Number : {u"1001010000107"_s, u"860000000001"_s})
            AddLine(Room.get(), FindUniqueSubject(Number, nullptr).get(), 1);
    Save(Source.get(), u"linjer.pxf"_s);
    // The number is swapped in the file, at each place it occurs, so both module lines now name a
    // subject that does not exist.
    WriteFile(u"linjer.pxf"_s, ReadFile(u"linjer.pxf"_s).replace("860000000001", "9999999999999"));
    const auto Read = Load(u"linjer.pxf"_s);
    ASSERT_EQ(Read->GetNodeCount(), 1);
    ASSERT_EQ(Read->GetNodes(0)->GetNodeCount(), 4);
    for (int I = 0; I < 4; ++I) {
        auto* Line = static_cast<TLine*>(Read->GetNodes(0)->GetNodes(I));
        if (I % 2 == 0) {
            ASSERT_NE(Line->Subject(), nullptr) << I;
            EXPECT_EQ(Line->GetNumber(), u"1001010000107"_s);
        } else {
            EXPECT_EQ(Line->Subject(), nullptr) << I;
            ASSERT_NE(Line->PublishedNote(), nullptr) << I;
            EXPECT_EQ(Line->PublishedNote()->Severity(), seError);
            EXPECT_THAT(Line->PublishedNote()->Text().toStdString(), ::testing::HasSubstr("9999999999999"));
        }
    }
}

// A frozen folder's lines use local copies of catalogue subjects under the catalogue's numbers:
// opened again as the window opens a file, each line finds the copy it used, a local module's
// content finds the copies made after the module, and a local product keeps its price. The
// catalogue's lines of the same numbers take the copies too: the file cannot tell them apart,
// and the save says so.
TEST_F(ExchangeFormats, AFrozenFoldersLocalCopiesComeBackAsTheLinesUsedThem)
{
    const auto Catalogue = [](const QString& ClassName, const QString& Id) {
        return TInstantConnector::DefaultConnector()->RetrieveObject(ClassName, Id);
    };
    const auto Project = InstantCreate<TProject>();
    // The module joins the project before any copy exists, so its content refers to a subject that
    // comes later in the project's list.
    const auto Kit = InstantCreate<TModule>();
    Kit->SetNumber(u"SÆT"_s);
    Project->AddSubject(Kit.get());
    // This line starts on the catalogue's product and is moved to the local copy once that has
    // been made.
    TLine* InKit = AddLine(Kit->GetContent(), Catalogue(u"TProduct"_s, u"1001010000107"_s).get(), 2);
    auto Frozen = InstantCreate<TFolder>();
    Frozen->SetText(u"Frosset"_s);
    Project->Add(Frozen.get());
    const auto Element = InstantCast<TElement>(Catalogue(u"TElement"_s, u"1002010000541"_s));
    std::vector<TLine*> Lines{AddLine(Frozen.get(), Catalogue(u"TProduct"_s, u"1001010000107"_s).get(), 3),
                              AddLine(Frozen.get(), Catalogue(u"TLabour"_s, u"101100000003"_s).get(), 2),
                              AddLine(Frozen.get(), Catalogue(u"TModule"_s, u"860000000001"_s).get(), 1),
                              AddLine(Frozen.get(), Element->FindAssembly(u"02"_s), 2)};
    // EnsureLocalSubject gives the project's copy under the same number, and relinking puts the
    // line on it.
    for (TLine* Line : Lines)
        Line->RelinkSubject(Project->EnsureLocalSubject(Line->Subject(), 0, nullptr));
    // Both lines now share one copy, which is what the last pointer comparison of this round trip
    // depends on.
    InKit->RelinkSubject(Lines[0]->Subject());
    // The kit is local already and needs no copy, so its line is added after the loop.
    Lines.push_back(AddLine(Frozen.get(), Kit.get(), 1));
    Project->Recalculate();
    const double ProductPrice = Lines[0]->Subject()->ArticlePrice();
    // A price of 0 would make the later comparison pass even if the price had been lost.
    ASSERT_NE(ProductPrice, 0);
    Project->SaveToFile(PathOf(u"frosset.pxf"_s));
    const auto Read = InstantCreate<TProject>();
    Read->LoadFromFile(true, PathOf(u"frosset.pxf"_s));
    if (Read->NeedsUpgrade())
        Read->Upgrade(0, 0);
    const std::vector<TLine*> Back = LinesOf(Read.get());
    ASSERT_EQ(Back.size(), Lines.size());
    for (size_t I = 0; I < Lines.size(); ++I) {
        SCOPED_TRACE(Lines[I]->GetNumber().toStdString());
        // If a subject is missing, the failure shows the text of the line's note, which tells why
        // the lookup failed.
        ASSERT_NE(Back[I]->Subject(), nullptr)
            << (Back[I]->PublishedNote() ? Back[I]->PublishedNote()->Text().toStdString() : std::string());
        // Copy and catalogue subject have the same number and class, so IsLocal is what tells them
        // apart.
        EXPECT_TRUE(Back[I]->Subject()->IsLocal());
        EXPECT_EQ(Back[I]->GetNumber(), Lines[I]->GetNumber());
        EXPECT_EQ(Back[I]->Subject()->ClassName(), Lines[I]->Subject()->ClassName());
    }
    EXPECT_EQ(Back[0]->Subject()->ArticlePrice(), ProductPrice);
    auto* KitBack = InstantCast<TModule>(Back.back()->Subject());
    ASSERT_NE(KitBack, nullptr);
    ASSERT_EQ(KitBack->GetContent()->GetNodeCount(), 1);
    EXPECT_EQ(static_cast<TLine*>(KitBack->GetContent()->GetNodes(0))->Subject(), Back[0]->Subject());

    // A line of the catalogue's subject beside a copy of it.
    const QString Namesakes =
        u"hvilke linjer der følger kataloget, hvor projektet har en lokal kopi med samme nummer"_s;
    // The name serves to pick the filer by its extension; Losses is asked directly and nothing is
    // saved here.
    TProjectFiler& Filer = GetProjectFiler(u"x.pxf"_s, TProjectFilerOperation::Save);
    const auto Mixed = InstantCreate<TProject>();
    TLine* Copied = AddLine(Mixed.get(), Catalogue(u"TLabour"_s, u"101100000003"_s).get(), 1);
    Copied->RelinkSubject(Mixed->EnsureLocalSubject(Copied->Subject(), 0, nullptr));
    // A copy by itself is no loss. The warning is due when a catalogue line of the same number
    // stands beside it, as after the next AddLine.
    EXPECT_FALSE(Filer.Losses(*Mixed).contains(Namesakes));
    AddLine(Mixed.get(), Catalogue(u"TLabour"_s, u"101100000003"_s).get(), 1);
    EXPECT_TRUE(Filer.Losses(*Mixed).contains(Namesakes));
}
