/*
 * Builds a project tree from a sequence of fixed-width records. Load goes through the records
 * twice: a first pass gathers catalogue ids and fetches their objects together, a second reads the
 * header and then descends through folders and lines. The readers share one current record in the
 * flex file, and each leaves it on the first record that is not its own, so their order of calls
 * is the grammar of the format. Discount groups without notions are only collected on the way and
 * applied at the end, when the project's products exist.
 */
#include "exchange/projects/ProjectConverter.h"

#include "Common/AbacusFactor.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/TrenqoFlexFile.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QSet>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Maps one field of the F record to the factor, by scope and level, and to the detail within it
// that takes the value. Field must be spelled as in Scheme; Detail is the name under which
// EnsureDetail finds or makes the entry.
struct TLegacyFactorField
{
    QString Field;
    TAbacusScope Scope;
    TAbacusLevel Level;
    QString Detail;
};

// The F fields that become details of the folder's factors, in scheme order.
const std::array<TLegacyFactorField, 12> LegacyFactorFields = {{
    {u"Notions"_s, scArticle, lvCost, u"Befæstigelse"_s},
    {u"Article loss"_s, scArticle, lvCost, u"Svind"_s},
    {u"Article costs"_s, scArticle, lvCost, u"Omkostninger"_s},
    {u"Article extra"_s, scArticle, lvGross, u"Fastpristillæg"_s},
    {u"Article profit"_s, scArticle, lvGross, u"Avance"_s},
    {u"Work regulation"_s, scLabour, lvCost, u"Regulering"_s},
    {u"Work delivery"_s, scLabour, lvCost, u"Ombæringstillæg"_s},
    {u"Work social"_s, scLabour, lvCost, u"Sociale ydelser"_s},
    {u"Work loss"_s, scLabour, lvCost, u"Dagløn"_s},
    {u"Work costs"_s, scLabour, lvCost, u"Omkostninger"_s},
    {u"Work extra"_s, scLabour, lvGross, u"Fastpristillæg"_s},
    {u"Work profit"_s, scLabour, lvGross, u"Avance"_s},
}};

// Spelled like the costs rows of the table above, so that a zero placeholder and a real costs
// value belong to the same detail.
const QString CostsDetail = u"Omkostninger"_s;

} // namespace

// Each line gives record type, field name, value type, first column counted from 1, width and
// decimals. The columns of a record follow on without gaps: the id in L starts at 3 and is 15
// wide, so the amount starts at 18. Changing a width means moving every later field of that
// record.
const QStringList& TProjectConverter::Scheme()
{
    static const QStringList Lines = {
        u"0;Record type;A;1;1;0"_s,
        u"0;File id;A;2;3;0"_s,
        u"0;Version;N;5;4;2"_s,
        u"0;Scheme;A;9;10;0"_s,
        u"0;Source;A;19;8;0"_s,
        u"0;Producer;A;27;30;0"_s,
        u"0;Date;D;57;8;0"_s,
        u"0;Time;A;65;6;0"_s,
        u"0;Count;N;71;9;0"_s,
        u"A;Record type;A;1;1;0"_s,
        u"A;Source;A;2;7;0"_s,
        u"A;EAN;A;9;13;0"_s,
        u"A;Alternate;A;22;11;0"_s,
        u"A;Text;A;33;50;0"_s,
        u"A;Unit;A;83;3;0"_s,
        u"A;Unit price;N;86;10;2"_s,
        u"A;Modules;N;96;10;2"_s,
        u"A;Module unit;A;106;3;0"_s,
        u"A;Commodity group;A;109;4;0"_s,
        u"A;Discount group;A;113;6;0"_s,
        u"A;Category;A;119;3;0"_s,
        u"A;Modified;D;122;8;0"_s,
        u"A;Name;A;130;20;0"_s,
        u"D;Record type;A;1;1;0"_s,
        u"D;Source;A;2;7;0"_s,
        u"D;Group;A;9;6;0"_s,
        u"D;Overridden discount;L;15;1;0"_s,
        u"D;Overridden factor;L;16;1;0"_s,
        u"D;Overridden notions;L;17;1;0"_s,
        u"D;Discount;N;18;5;2"_s,
        u"D;Factor;N;23;6;3"_s,
        u"D;Notions;L;29;1;0"_s,
        u"D;List;N;30;12;2"_s,
        u"E;Record type;A;1;1;0"_s,
        u"E;Name;A;2;20;0"_s,
        u"E;Text;A;22;50;0"_s,
        u"F;Record type;A;1;1;0"_s,
        u"F;Notions;N;2;5;2"_s,
        u"F;Article loss;N;7;5;2"_s,
        u"F;Article costs;N;12;5;2"_s,
        u"F;Article extra;N;17;5;2"_s,
        u"F;Article profit;N;22;5;2"_s,
        u"F;Article factor;N;27;6;3"_s,
        u"F;Article currency;N;33;10;4"_s,
        u"F;Article VAT;N;43;5;2"_s,
        u"F;Work regulation;N;48;5;2"_s,
        u"F;Work delivery;N;53;5;2"_s,
        u"F;Work social;N;58;5;2"_s,
        u"F;Work loss;N;63;5;2"_s,
        u"F;Work costs;N;68;5;2"_s,
        u"F;Work extra;N;73;5;2"_s,
        u"F;Work profit;N;78;5;2"_s,
        u"F;Work factor;N;83;6;3"_s,
        u"F;Work currency;N;89;10;4"_s,
        u"F;Work VAT;N;99;5;2"_s,
        u"I;Record type;A;1;1;0"_s,
        u"I;Number;A;2;15;0"_s,
        u"I;Text;A;17;50;0"_s,
        u"I;Position;N;67;10;0"_s,
        u"J;Record type;A;1;1;0"_s,
        u"J;Form;A;2;2;0"_s,
        u"J;Article price;N;4;12;2"_s,
        u"J;Work price;N;16;12;2"_s,
        u"J;Lines;N;28;4;0"_s,
        u"L;Record type;A;1;1;0"_s,
        u"L;Subject type;N;2;1;0"_s,
        u"L;Subject id;A;3;15;0"_s,
        u"L;Amount;N;18;7;2"_s,
        u"L;Article net;N;25;11;2"_s,
        u"L;Work net;N;36;11;2"_s,
        u"L;Article gross;N;47;11;2"_s,
        u"L;Work gross;N;58;11;2"_s,
        u"L;Amount ext;N;69;7;2"_s,
        u"M;Record type;N;1;1;0"_s,
        u"M;Number;A;2;15;0"_s,
        u"M;Title;A;17;50;0"_s,
        u"M;Module count;N;67;10;2"_s,
        u"M;Module unit;A;77;3;0"_s,
        u"M;Precision;N;80;8;2"_s,
        u"M;Category;A;88;3;0"_s,
        u"M;Created;D;91;8;0"_s,
        u"M;Global;L;99;1;0"_s,
        u"M;Offer;L;100;1;0"_s,
        u"M;Article list;N;101;12;2"_s,
        u"M;Work list;N;113;12;2"_s,
        u"M;Line count;N;125;4;0"_s,
        u"M;Sub article list;N;129;12;2"_s,
        u"M;Sub article net;N;141;12;2"_s,
        u"M;Sub article gross;N;153;12;2"_s,
        u"M;Sub work list;N;165;12;2"_s,
        u"M;Sub work net;N;177;12;2"_s,
        u"M;Sub work gross;N;189;12;2"_s,
        u"T;Record type;A;1;1;0"_s,
        u"T;Text;A;2;70;0"_s,
        u"U;Record type;A;1;1;0"_s,
        u"U;Text;A;2;70;0"_s,
        u"X;Record type;A;1;1;0"_s,
        u"X;Number;A;2;15;0"_s,
        u"X;Text;A;17;50;0"_s,
        u"X;Unit;A;67;3;0"_s,
        u"X;Source;A;70;7;0"_s,
        u"X;Discount group;A;77;6;0"_s,
        u"X;Article value;N;83;12;2"_s,
        u"X;Article percent;L;95;1;0"_s,
        u"X;Work value;N;96;12;2"_s,
        u"X;Work percent;L;108;1;0"_s,
        u"Y;Record type;A;1;1;0"_s,
        u"Y;Duty1;N;2;8;4"_s,
        u"Y;Duty2;N;10;8;4"_s,
        u"Y;Duty3;N;18;8;4"_s,
        u"Y;Duty4;N;26;8;4"_s,
        u"Y;Duty5;N;34;8;4"_s,
    };
    return Lines;
}

// Returned by reference so that a caller can assign another function. The function is static, so a
// replacement holds for all converters until it is set back.
std::function<QDateTime()>& TProjectConverter::Clock()
{
    static std::function<QDateTime()> Now = [] {
        return QDateTime::currentDateTime();
    };
    return Now;
}

TProjectConverter::TProjectConverter(TProject* Project)
    : FProject(Project)
{
}

// Defined here because the header only declares TTrenqoFlexFile, and the unique_ptr needs the
// complete type to delete it.
TProjectConverter::~TProjectConverter() = default;

void TProjectConverter::SetScrambled(bool Scrambled)
{
    FScrambled = Scrambled;
}

void TProjectConverter::SetFileName(const QString& FileName)
{
    FFileName = FileName;
}

// Creates the flex file on first use and sets its fixed properties once. The key and the name are
// set again on each call, so changes made through SetScrambled and SetFileName take effect at the
// next call. The field readers below use FFlexFile directly and need this method to have run
// before them.
TTrenqoFlexFile& TProjectConverter::FlexFile()
{
    if (!FFlexFile) {
        FFlexFile = std::make_unique<TTrenqoFlexFile>();
        FFlexFile->SetSchemeList(Scheme());
        FFlexFile->DateFormat = u"yyyymmdd"_s;
        FFlexFile->OEM = true;
    }
    FFlexFile->EncryptionKey = FScrambled ? u"quirly"_s : QString();
    FFlexFile->FileName = FFileName;
    return *FFlexFile;
}

// Reads from the current record, as Number and IsBlank do. Values needed after a call to Next must
// be taken before it.
QString TProjectConverter::Text(const QString& Field) const
{
    return FFlexFile->FieldByRecordName(Field).AsString();
}

double TProjectConverter::Number(const QString& Field) const
{
    return FFlexFile->FieldByRecordName(Field).AsFloat();
}

bool TProjectConverter::IsBlank(const QString& Field) const
{
    return FFlexFile->FieldByRecordName(Field).IsNull();
}

// At the end of the file the type found is the empty string, so a missing record raises the same
// error as a wrong one.
void TProjectConverter::CheckRecordType(const QString& Expected) const
{
    const QString Found = FFlexFile->Eof() ? QString() : FFlexFile->CurrentRecordType();
    if (Found != Expected)
        throw Exception(Format(u"Unexpected Record Type \"%s\" in line %d. Expected \"%s\"", Found,
                               FFlexFile->RecNo(), Expected));
}

// Returns false once the user has stopped, and keeps doing so until the next Load. Stopping raises
// no exception: the loops that ask here end, and Load returns normally with what has been read so
// far.
bool TProjectConverter::ReportProgress()
{
    if (FStopped)
        return false;
    // FCount comes from the header record. A count of zero or less reports nothing, which also
    // avoids the division by zero.
    if (FProject && FCount > 0) {
        bool Continue = true;
        // Record 50 of 200 gives 50 * 100 / 200 = 25 percent. The product is taken in 64 bits,
        // since an int would overflow beyond some 21 million records.
        FProject->DoProgress(int(qint64(FFlexFile->RecNo()) * 100 / FCount), Continue);
        FStopped = !Continue;
    }
    return !FStopped;
}

// Moves past at most MaxCount records in a row of the given type. With CheckFirst the first one
// must be there; without it, finding none is accepted.
void TProjectConverter::SkipRecords(const QString& RecordType, int MaxCount, bool CheckFirst)
{
    if (CheckFirst)
        CheckRecordType(RecordType);
    while (!FFlexFile->Eof() && MaxCount-- > 0 && FFlexFile->CurrentRecordType() == RecordType &&
           ReportProgress())
        FFlexFile->Next();
}

// Needs a project and a file name set beforehand. The results of an earlier load are dropped
// first, so that cached objects and collected groups do not carry over into this one.
void TProjectConverter::Load()
{
    FNotionlessGroups.clear();
    FCatalogue.clear();
    FStopped = false;
    TTrenqoFlexFile& File = FlexFile();
    File.ReadOnly = true;
    File.Open();
    // Closes the file on every way out, including the exceptions that the readers raise for
    // unexpected records.
    struct TCloser
    {
        TTrenqoFlexFile& File;
        ~TCloser() { File.Close(); }
    } Closer{File};
    File.First();
    // The prefetch moves through the records, to the end if all can be read, so the file must go
    // back to the first record before the real reading starts.
    PrefetchCatalogue();
    File.First();
    ReadHeaderRecord();
    // The outermost folder has an L record before its M record, as nested folders do. Here it must
    // be present, but its values are not used, because the project itself takes the place of the
    // folder.
    SkipRecords(u"L"_s, 1, true);
    // A further folder block is read into the same project: its number, title and units replace
    // the earlier ones and its lines are added. The one record between two blocks is passed over.
    while (!File.Eof() && ReportProgress()) {
        ReadFolderBlock(FProject, 0);
        if (!File.Eof())
            File.Next();
    }
    ApplyNotionlessGroups();
}

void TProjectConverter::ReadHeaderRecord()
{
    CheckRecordType(u"0"_s);
    FCount = int(Number(u"Count"_s));
    FFlexFile->Next();
}

// Reads an M record, then an optional note, factors and discount groups, in that order, and then
// as many line blocks as the M record announces. Nothing marks the end of a folder; the count
// alone decides which lines belong to it, and nested folders count their own.
void TProjectConverter::ReadFolderBlock(TFolder* Folder, int Depth)
{
    CheckRecordType(u"M"_s);
    Folder->SetNumber(Text(u"Number"_s));
    Folder->SetText(Text(u"Title"_s));
    Folder->SetUnits(Number(u"Module count"_s));
    Folder->SetUnitName(Text(u"Module unit"_s));
    // Taken before Next, because afterwards the fields belong to another record.
    const int LineCount = int(Number(u"Line count"_s));
    FFlexFile->Next();
    if (const QString Note = ReadNoteText(); !Note.isEmpty())
        Folder->Note()->SetText(Note);
    ReadFactorRecord(Folder);
    ReadDiscountGroupRecords(Folder);
    for (int I = 0; I < LineCount && ReportProgress(); ++I)
        ReadLineBlock(Folder, Depth);
}

// Gives an empty string when no T record is next. No Next follows the call, and the callers go
// straight on to other record types, so ReadMemoText has to leave the file behind the note.
QString TProjectConverter::ReadNoteText()
{
    QString Note;
    if (!FFlexFile->Eof() && FFlexFile->CurrentRecordType() == u"T"_s)
        FFlexFile->ReadMemoText(u"Text"_s, Note);
    return Note;
}

// Takes one U record at most. In a line block it comes before the T records, so it has to be read
// before the note.
QString TProjectConverter::ReadUserText()
{
    if (FFlexFile->Eof() || FFlexFile->CurrentRecordType() != u"U"_s)
        return {};
    const QString UserText = Text(u"Text"_s);
    FFlexFile->Next();
    return UserText;
}

// The F record is optional. Only the fields in the table become details; its factor, currency and
// VAT fields are not taken over.
void TProjectConverter::ReadFactorRecord(TFolder* Folder)
{
    if (FFlexFile->Eof() || FFlexFile->CurrentRecordType() != u"F"_s)
        return;
    // The table lists the cost fields of a scope before its gross fields. The check for an empty
    // Cost level below thus sees the costs this record brings, and adds the zero placeholder only
    // if there are none.
    for (const TLegacyFactorField& Field : LegacyFactorFields) {
        // Blank and zero differ: a blank field makes no detail, a zero makes one with the value 0.
        if (IsBlank(Field.Field))
            continue;
        TAbacusFactor* Factor = Folder->EnsureFactor(Field.Scope, Field.Level);
        try {
            Factor->EnsureDetail(Field.Detail)->SetValue(Number(Field.Field));
            // A Gross level over a Cost level without details would not follow the costs.
            if (Field.Level == lvGross)
                if (TAbacusFactor* Cost = Folder->EnsureFactor(Field.Scope, lvCost);
                    Cost->DetailCount() == 0)
                    Cost->EnsureDetail(CostsDetail)->SetValue(0);
        } catch (...) {
            // A factor that already has details from earlier fields stays; only one left empty is
            // taken out again before the error goes on.
            if (Factor->DetailCount() == 0)
                Folder->RemoveFactor(Factor);
            throw;
        }
    }
    FFlexFile->Next();
}

// Turns each D record in a row into factors of the folder for one discount group. Records that set
// none of the three values, or whose supplier or group is unknown, are passed over without an
// error.
void TProjectConverter::ReadDiscountGroupRecords(TFolder* Folder)
{
    for (; !FFlexFile->Eof() && FFlexFile->CurrentRecordType() == u"D"_s; FFlexFile->Next()) {
        if (IsBlank(u"Discount"_s) && IsBlank(u"Factor"_s) && IsBlank(u"Notions"_s))
            continue;
        const TInstantPtr<TSupplier> Supplier = GlobalObjects().FindSupplier(Text(u"Source"_s));
        const TInstantPtr<TDiscountGroup> Group =
            Supplier ? Supplier->FindDiscountGroup(Text(u"Group"_s)) : nullptr;
        if (!Group)
            continue;
        const auto AddFactor = [&](TAbacusLevel Level, const QString& Detail, double Value) {
            auto Factor = InstantCreate<TDiscountGroupFactor>();
            Factor->SetDiscountGroup(Group.get());
            Factor->SetLevel(Level);
            Factor->EnsureDetail(Detail)->SetValue(Value);
            Folder->AddFactor(Factor);
        };
        // The discount is stored as a positive number and becomes a negative percentage: 35 gives
        // a detail of -35 on the net level.
        if (!IsBlank(u"Discount"_s))
            AddFactor(lvNet, u"Rabat"_s, -Number(u"Discount"_s));
        if (!IsBlank(u"Factor"_s)) {
            // A factor multiplies while the detail is a percentage: 1.25 gives (1.25 - 1) * 100 =
            // 25. The zero on the cost level gives the gross level costs to follow, as in
            // ReadFactorRecord.
            AddFactor(lvGross, u"Avance"_s, (Number(u"Factor"_s) - 1) * 100);
            AddFactor(lvCost, CostsDetail, 0);
        }
        // Only an explicit false counts; a blank field says nothing about notions. The group is
        // kept for ApplyNotionlessGroups, since its products may come from lines not yet read.
        if (!IsBlank(u"Notions"_s) && !FFlexFile->FieldByRecordName(u"Notions"_s).AsBoolean())
            FNotionlessGroups.push_back(Group);
    }
}

// Reads an L record with its optional U and T records, and then what the subject type calls for: a
// folder block, a local X record or nothing more. Text and note come before those records in the
// file, so they are held until the node exists.
void TProjectConverter::ReadLineBlock(TFolder* Folder, int Depth)
{
    CheckRecordType(u"L"_s);
    const int Type = int(Number(u"Subject type"_s));
    const QString Id = Text(u"Subject id"_s);
    double Amount = Number(u"Amount"_s);
    // The second amount multiplies the first: 2 and 3 give a quantity of 6. Zero means that there
    // is none and leaves the amount as it is.
    if (const double Ext = Number(u"Amount ext"_s); Ext != 0)
        Amount *= Ext;
    // Kept for the error below, which should name the L record and not the one the file has
    // reached by then.
    const int LineNumber = FFlexFile->RecNo();
    FFlexFile->Next();
    const QString UserText = ReadUserText();
    const QString NoteText = ReadNoteText();
    TAbacusNode* Node = nullptr;
    switch (Type) {
    case 0:
        // Type 0 has two meanings: without an id a folder block follows in the file, with an id
        // the line refers to a catalogue module.
        if (Id.isEmpty()) {
            // The project is at depth 0, so a folder at depth 256 is still read and one at 257 is
            // refused.
            if (Depth + 1 > MaxFolderDepth)
                throw Exception(Format(u"Folders are nested deeper than %d levels in line %d",
                                       MaxFolderDepth, LineNumber));
            auto Sub = InstantCreate<TFolder>();
            Sub->SetQuantity(Amount);
            Folder->Add(Sub.get());
            // The folder joins its parent before it is read. If reading fails, each level takes
            // its own folder out again while the exception passes, so no half-read folder stays in
            // the tree.
            try {
                ReadFolderBlock(Sub.get(), Depth + 1);
            } catch (...) {
                Folder->Remove(Sub.get());
                throw;
            }
            Node = Sub.get();
        } else {
            Node = AddCatalogueLine(Folder, u"TModule"_s, Id, Amount);
        }
        break;
    case 1:
        Node = AddCatalogueLine(Folder, u"TProduct"_s, Id, Amount);
        break;
    case 2:
        Node = AddCatalogueLine(Folder, u"TLabour"_s, Id, Amount);
        break;
    case 3:
        Node = AddAssemblyLine(Folder, Id, Amount);
        break;
    case 4:
        Node = ReadLocalLine(Folder, Amount);
        break;
    default:
        break;
    }
    // A subject type outside 0 to 4 adds nothing, but its U and T records have been passed, so the
    // next line can be read.
    if (!Node)
        return;
    if (!NoteText.isEmpty())
        Node->Note()->SetText(NoteText);
    // Comes after the folder block was read, so for a folder this text replaces the title from its
    // M record, just as the note above replaces the folder's own.
    if (!UserText.isEmpty())
        Node->SetText(UserText);
}

// The catalogue class and id of the subject of each L record, as ReadLineBlock looks them up.
void TProjectConverter::CollectCatalogueIds(QHash<QString, QStringList>& Ids) const
{
    const int Type = int(Number(u"Subject type"_s));
    const QString Id = Text(u"Subject id"_s);
    // An empty id is a nested folder or a line without a catalogue subject, so there is nothing to
    // fetch.
    if (Id.isEmpty())
        return;
    switch (Type) {
    case 0:
        Ids[u"TModule"_s] << Id;
        break;
    case 1:
        Ids[u"TProduct"_s] << Id;
        break;
    case 2:
        Ids[u"TLabour"_s] << Id;
        break;
    case 3:
        // Cut as in AddAssemblyLine; another length would give keys that the later lookup never
        // asks for.
        Ids[u"TProduct"_s] << Id.left(13);
        break;
    default:
        break;
    }
}

// One pass over the records gathers the ids that the lines name, and a few bound queries fetch
// their subjects, where one query per id would cost most of the load. Only what is sure to be
// what the single lookup gives is kept: an object whose id is spelled as the line spells it.
// Anything else, and every id the pass misses (it stops at a record it cannot read, leaving the
// error to the reading), is looked up on its own.
void TProjectConverter::PrefetchCatalogue()
{
    TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
    if (!Catalogue || !Catalogue->IsConnected())
        return;
    QHash<QString, QStringList> Ids;
    try {
        for (; !FFlexFile->Eof(); FFlexFile->Next())
            if (FFlexFile->CurrentRecordType() == u"L"_s)
                CollectCatalogueIds(Ids);
    } catch (const Exception&) {
    }
    for (auto Class = Ids.cbegin(); Class != Ids.cend(); ++Class) {
        // The set drops repeated ids, so a product named by many lines is asked for once.
        const QSet<QString> Wanted(Class.value().cbegin(), Class.value().cend());
        for (TInstantPtr<TInstantObject>& Object : Catalogue->RetrieveObjects(Class.key(), Wanted.values()))
            if (Wanted.contains(Object->Id()))
                FCatalogue.insert(Class.key() + u'/' + Object->Id(), std::move(Object));
    }
}

// Looks in the cache first and then in the catalogue. The key must be built as in
// PrefetchCatalogue, or the prefetched objects are not found. The cache holds a reference, so the
// returned pointer stays valid until the next Load clears it or the converter goes.
TInstantObject* TProjectConverter::CatalogueObject(const QString& ClassName, const QString& Id)
{
    const QString Key = ClassName + u'/' + Id;
    // An entry may hold null. That is a remembered miss and is returned as such, without another
    // query.
    if (const auto Found = FCatalogue.constFind(Key); Found != FCatalogue.constEnd())
        return Found->get();
    TInstantPtr<TInstantObject> Object;
    TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
    if (Catalogue && Catalogue->IsConnected() && !Id.isEmpty())
        Object = Catalogue->RetrieveObject(ClassName, Id);
    return FCatalogue.insert(Key, Object)->get();
}

// Adds a line with the subject or, when that is null, with a reference made of class, id and code.
// A line is thus kept with its quantity even when the catalogue is not connected or does not know
// the id.
TAbacusNode* TProjectConverter::AddLine(TFolder* Folder, TSubject* Subject, const QString& ClassName,
                                        const QString& Id, const QString& Code, double Amount)
{
    auto Line = InstantCreate<TLine>();
    if (Subject)
        Line->SetSubject(Subject);
    else
        Line->ReferenceSubject(ClassName, Id, Code);
    Line->SetQuantity(Amount);
    Folder->Add(Line.get());
    return Line.get();
}

TAbacusNode* TProjectConverter::AddCatalogueLine(TFolder* Folder, const QString& ClassName,
                                                 const QString& Id, double Amount)
{
    return AddLine(Folder, InstantCast<TSubject>(CatalogueObject(ClassName, Id)), ClassName, Id, QString(),
                   Amount);
}

TAbacusNode* TProjectConverter::AddAssemblyLine(TFolder* Folder, const QString& Id, double Amount)
{
    // The id joins a product number of 13 characters and an assembly code of 2: "123456789012345"
    // gives product "1234567890123" and code "45". If either is not found, the line keeps both
    // parts as a reference.
    const QString ProductNumber = Id.left(13);
    const QString Code = Id.mid(13, 2);
    TAssembly* Assembly = nullptr;
    if (auto* Product = InstantCast<TProduct>(CatalogueObject(u"TProduct"_s, ProductNumber)))
        Assembly = Product->FindAssembly(Code);
    return AddLine(Folder, Assembly, u"TProduct"_s, ProductNumber, Code, Amount);
}

// Reads the X record of a local line, if there is one. Without it the line is still added, with
// its quantity only.
TAbacusNode* TProjectConverter::ReadLocalLine(TFolder* Folder, double Amount)
{
    auto Line = InstantCreate<TLine>();
    Line->SetQuantity(Amount);
    if (!FFlexFile->Eof() && FFlexFile->CurrentRecordType() == u"X"_s) {
        QString LocalNumber = Text(u"Number"_s);
        // One percent flag is enough to make the whole record an addition, and both values are
        // then taken as percentages.
        const bool IsPercent = FFlexFile->FieldByRecordName(u"Article percent"_s).AsBoolean() ||
                               FFlexFile->FieldByRecordName(u"Work percent"_s).AsBoolean();
        // An addition exists only as a subject of the project and so needs a number; one is made
        // when the record has none. Other records without a number stay free lines with their own
        // text and values.
        if (IsPercent && LocalNumber.isEmpty())
            LocalNumber = FProject->MakeUniqueLocalNumber(STo.toString(), 1);
        // These fields carry the record's values to LocalSubjectOfRecord and
        // FindOrCreateLocalProduct, so they must be filled before the call below.
        FRecordText = Text(u"Text"_s);
        FRecordSource = Text(u"Source"_s);
        FRecordDiscountGroup = Text(u"Discount group"_s);
        FRecordArticleValue = Number(u"Article value"_s);
        const double WorkValue = Number(u"Work value"_s);
        if (TSubject* Subject =
                LocalNumber.isEmpty() ? nullptr : LocalSubjectOfRecord(LocalNumber, IsPercent))
            Line->SetSubject(Subject);
        if (!Line->GetSubject()) {
            Line->SetText(FRecordText);
            Line->SetArticleValue(FRecordArticleValue);
            Line->SetLabourValue(WorkValue);
        }
        FFlexFile->Next();
        // A Y record after the X record is passed over unread; left in place, it would fail the
        // record type check of the next line.
        if (!FFlexFile->Eof() && FFlexFile->CurrentRecordType() == u"Y"_s)
            FFlexFile->Next();
    }
    Folder->Add(Line.get());
    return Line.get();
}

// The local subject an X record names, found or made by what its values say it is.
TSubject* TProjectConverter::LocalSubjectOfRecord(const QString& LocalNumber, bool IsPercent)
{
    if (TSubject* Existing = FProject->FindLocalSubject(LocalNumber))
        return Existing;
    const double WorkValue = Number(u"Work value"_s);
    if (IsPercent) {
        auto Addition = InstantCreate<TAddition>();
        Addition->SetNumber(LocalNumber);
        Addition->SetText(FRecordText);
        Addition->SetArticlePercent(FRecordArticleValue);
        Addition->SetLabourPercent(WorkValue);
        FProject->AddSubject(Addition.get());
        return Addition.get();
    }
    if (FRecordArticleValue == 0) {
        auto Labour = InstantCreate<TLabour>();
        Labour->SetNumber(LocalNumber);
        Labour->SetText(FRecordText);
        Labour->SetPrice(WorkValue);
        FProject->AddSubject(Labour.get());
        return Labour.get();
    }
    // The last two digits of the number are the assembly code: "ABC12" gives product "ABC" with
    // assembly "12". A number that does not end in two digits is the product's whole number, and
    // its assembly gets "00".
    if (WorkValue != 0) {
        QString Code = LocalNumber.right(2);
        QString Base = LocalNumber;
        const bool Digits = Code.size() == 2 && Code[0].isDigit() && Code[1].isDigit();
        if (Digits)
            Base.chop(2);
        else
            Code = u"00"_s;
        TProduct* Product = FindOrCreateLocalProduct(Base);
        // A second line of the same assembly uses the one the first made.
        if (TAssembly* Existing = Product->FindAssembly(Code))
            return Existing;
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Code);
        Product->AddAssembly(Assembly);
        Assembly->SetLabourPrice(WorkValue);
        return Assembly.get();
    }
    // A trailing "00" is dropped, so that "ABC00" without a work value and "ABC12" with one share
    // the product "ABC".
    return FindOrCreateLocalProduct(LocalNumber.endsWith(u"00"_s) ? LocalNumber.chopped(2) : LocalNumber);
}

// The first record that names a product sets its text, supplier, discount code and price; later
// ones get that product unchanged.
TProduct* TProjectConverter::FindOrCreateLocalProduct(const QString& LocalNumber)
{
    if (auto* Existing = InstantCast<TProduct>(FProject->FindLocalSubject(LocalNumber)))
        return Existing;
    auto Product = InstantCreate<TProduct>();
    Product->SetNumber(LocalNumber);
    Product->SetText(FRecordText);
    auto Article = InstantCreate<TArticle>();
    Article->SetSupplierId(FRecordSource);
    Article->SetDiscountCode(FRecordDiscountGroup);
    Article->SetPrice(FRecordArticleValue);
    Product->AddArticle(Article);
    FProject->AddSubject(Product.get());
    return Product.get();
}

// Switches notions off for the project's products whose discount group was collected from the D
// records. It has to run after the last line, because reading the lines is what adds local
// products.
void TProjectConverter::ApplyNotionlessGroups()
{
    if (FNotionlessGroups.empty())
        return;
    for (int I = 0; I < FProject->GetSubjectCount(); ++I) {
        auto* Product = InstantCast<TProduct>(FProject->GetSubjects(I));
        if (!Product)
            continue;
        const TInstantPtr<TDiscountGroup> Group = Product->GetDiscountGroup();
        // Groups are compared by id, so two objects that stand for the same group still match. A
        // product without a group is left alone.
        for (const TInstantPtr<TDiscountGroup>& Notionless : FNotionlessGroups)
            if (Group && Group->Id() == Notionless->Id()) {
                FProject->SetNotionEnabled(Product, false);
                break;
            }
    }
}
