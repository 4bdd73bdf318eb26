/*
 * Keeps a note's property list in two forms: a string list built on demand in FProperties, and
 * delimited text in FPropertiesData. Properties() reads the list and SetProperties changes only
 * the list; the hooks that run before a store or a stream write then put it back into the text. A
 * refresh drops the list so that the next read parses the new text, while a stream read parses at
 * once. Two local helpers write and parse the delimited form.
 */
#include "Common/AbacusNote.h"

using namespace Qt::StringLiterals;

namespace {
const bool Registered = [] {
    TInstantClassMetadata& Note = InstantRegisterClass<TAbacusNote>();
    // WriteXMLContent leaves out an ordinal property that equals the default declared here.
    // Severity and NoteKind use the same values as the fields start with, so an untouched note
    // writes neither.
    Note.SetPropertyDefault(u"Severity"_s, int(seReminder));
    Note.SetPropertyDefault(u"NoteKind"_s, int(nkUser));
    Note.SetPropertyDefault(u"IsCompleted"_s, false);
    InstantRegisterClass<TAbacusCustomValue>();
    return true;
}();

constexpr QChar Delimiter = u';';
constexpr QChar Quote = u'"';

bool IsBlank(QChar C)
{
    return C.unicode() >= 1 && C.unicode() <= u' ';
}

// The classic delimited-text form of a string list: entries holding a blank, the quote or the
// delimiter are quoted, quotes inside doubled; a lone empty entry is written as "".
QString DelimitedText(const QStringList& List)
{
    // Without this case a list of one empty entry would become empty text, which reads back as no
    // entries at all.
    if (List.size() == 1 && List.first().isEmpty())
        return QString(2, Quote);
    QStringList Parts;
    for (const QString& Entry : List) {
        const bool NeedsQuotes = std::any_of(Entry.begin(), Entry.end(), [](QChar C) {
            return C.unicode() <= u' ' || C == Quote || C == Delimiter;
        });
        if (!NeedsQuotes) {
            Parts << Entry;
            continue;
        }
        QString Quoted = Entry;
        Quoted.replace(Quote, u"\"\""_s);
        Parts << Quote + Quoted + Quote;
    }
    return Parts.join(Delimiter);
}

// The reverse: blanks outside quotes separate entries as the delimiter does.
QStringList SplitDelimitedText(const QString& Text)
{
    QStringList List;
    const qsizetype N = Text.size();
    qsizetype P = 0;
    auto SkipBlanks = [&] {
        while (P < N && IsBlank(Text[P]))
            ++P;
    };
    SkipBlanks();
    while (P < N) {
        QString Entry;
        if (Text[P] == Quote) {
            ++P;
            while (P < N) {
                // A doubled quote stands for one quote and a single one ends the entry, so "a
                // ""b""" gives a "b". If the text ends first, the entry keeps what was read so
                // far.
                if (Text[P] == Quote) {
                    if (P + 1 < N && Text[P + 1] == Quote) {
                        Entry += Quote;
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                Entry += Text[P++];
            }
        } else {
            const qsizetype Start = P;
            while (P < N && Text[P].unicode() > u' ' && Text[P] != Delimiter)
                ++P;
            Entry = Text.mid(Start, P - Start);
        }
        List << Entry;
        SkipBlanks();
        if (P < N && Text[P] == Delimiter) {
            // A delimiter that ends the text stands for one more, empty entry: a; gives "a" and
            // "".
            if (P + 1 == N)
                List << QString();
            ++P;
            SkipBlanks();
        }
    }
    return List;
}
} // namespace

TAbacusNote::TAbacusNote() = default;

TAbacusNote::~TAbacusNote() = default;

QString TAbacusNote::Text() const
{
    return FText.Value().left(MaxTextLength);
}

void TAbacusNote::SetText(const QString& Value)
{
    FText.SetValue(this, Value.left(MaxTextLength));
}

QString TAbacusNote::Caption() const
{
    const QString Full = Text();
    const qsizetype Return = Full.indexOf(u'\r');
    return Return < 0 ? Full : Full.left(Return);
}

bool TAbacusNote::IsEmpty() const
{
    return Text().isEmpty() && !HasProperties();
}

bool TAbacusNote::HasProperties() const
{
    return !Properties().isEmpty();
}

const QStringList& TAbacusNote::Properties() const
{
    if (!FProperties)
        LoadProperties();
    return *FProperties;
}

void TAbacusNote::SetProperties(const QStringList& Value)
{
    // Besides taking the old text for the comparison, this call fills FProperties when it is
    // unset, so the assignment below has a list to write to.
    const QString Before = PropertiesText();
    *FProperties = Value;
    if (PropertiesText() != Before)
        Changed();
}

QString TAbacusNote::PropertiesText() const
{
    return DelimitedText(Properties());
}

void TAbacusNote::LoadProperties() const
{
    FProperties = std::make_unique<QStringList>(SplitDelimitedText(FPropertiesData.Value()));
}

void TAbacusNote::SaveProperties()
{
    // Without a cached list the stored text is still the truth.
    if (FProperties)
        FPropertiesData.SetValue(this, DelimitedText(*FProperties));
}

void TAbacusNote::BeforeStore()
{
    TAbacusObject::BeforeStore();
    SaveProperties();
}

void TAbacusNote::BeforeWriteToStream()
{
    TAbacusObject::BeforeWriteToStream();
    SaveProperties();
}

void TAbacusNote::AfterReadFromStream()
{
    TAbacusObject::AfterReadFromStream();
    LoadProperties();
}

void TAbacusNote::AfterRefresh()
{
    TAbacusObject::AfterRefresh();
    FProperties.reset();
}

void TAbacusNote::Finalize()
{
    FProperties.reset();
    TAbacusObject::Finalize();
}

// SetText cuts the message to MaxTextLength, so a longer one loses its end.
TInstantPtr<TAbacusNote> CreateErrorNote(const QString& Text)
{
    auto Note = InstantCreate<TAbacusNote>();
    Note->SetNoteKind(nkSystem);
    Note->SetSeverity(seError);
    Note->SetText(Text);
    return Note;
}
