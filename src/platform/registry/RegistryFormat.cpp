/*
 * Turns a registry tree into the text of its file and back. Writing walks the tree depth first,
 * each key ahead of its sub keys; reading goes line by line and puts a value under the section
 * seen last. The two directions must change together: what Quote and DataText produce has to come
 * back unchanged through Unquote and ParseData.
 */
#include "platform/registry/RegistryStore.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps a text on one line, as the reader splits the file at line breaks. Control characters
// without a short form get exactly two hex digits, so 1 becomes \x01, because Unquote reads two.
QString Quote(const QString& Text)
{
    QString Result = u"\""_s;
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case '\\':
            Result += u"\\\\"_s;
            break;
        case '"':
            Result += u"\\\""_s;
            break;
        case '\r':
            Result += u"\\r"_s;
            break;
        case '\n':
            Result += u"\\n"_s;
            break;
        case '\t':
            Result += u"\\t"_s;
            break;
        default:
            if (C.unicode() < 0x20)
                Result += u"\\x"_s + QString::number(C.unicode(), 16).rightJustified(2, u'0');
            else
                Result += C;
        }
    }
    return Result + u'"';
}

// Reads a quoted text starting at Pos (on the opening quote); Pos ends behind the closing quote.
bool Unquote(const QString& Line, qsizetype& Pos, QString& Text)
{
    if (Pos >= Line.size() || Line[Pos] != u'"')
        return false;
    Text.clear();
    for (++Pos; Pos < Line.size(); ++Pos) {
        const QChar C = Line[Pos];
        if (C == u'"') {
            ++Pos;
            return true;
        }
        if (C != u'\\') {
            Text += C;
            continue;
        }
        if (++Pos >= Line.size())
            return false;
        switch (Line[Pos].unicode()) {
        case 'r':
            Text += u'\r';
            break;
        case 'n':
            Text += u'\n';
            break;
        case 't':
            Text += u'\t';
            break;
        case 'x': {
            bool Ok = false;
            const int Code = Line.mid(Pos + 1, 2).toInt(&Ok, 16);
            if (!Ok)
                return false;
            Text += QChar(Code);
            // Pos stands on the x: two steps reach the last digit, and the loop's own step goes
            // past it.
            Pos += 2;
            break;
        }
        default:
            // Takes back the escaped backslash and quote; an unknown escape yields its own
            // character.
            Text += Line[Pos];
        }
    }
    return false;
}

QString DataText(const TRegistryData& Data)
{
    if (const auto* Text = std::get_if<QString>(&Data))
        return u"sz:"_s + Quote(*Text);
    // The unsigned cast gives negative numbers eight digits as well: -1 becomes ffffffff, which
    // ParseData casts back to -1.
    if (const auto* Number = std::get_if<qint32>(&Data))
        return u"dword:"_s + QString::number(quint32(*Number), 16).rightJustified(8, u'0');
    return u"hex:"_s + QString::fromLatin1(std::get<QByteArray>(Data).toHex());
}

std::optional<TRegistryData> ParseData(const QString& Line, qsizetype Pos)
{
    const QString Rest = Line.mid(Pos);
    if (Rest.startsWith(u"sz:"_s)) {
        // Counts within Line, not Rest, since Unquote gets the whole line.
        qsizetype At = Pos + 3;
        QString Text;
        if (Unquote(Line, At, Text))
            return TRegistryData(Text);
    } else if (Rest.startsWith(u"dword:"_s)) {
        bool Ok = false;
        const quint32 Number = Rest.mid(6).toUInt(&Ok, 16);
        if (Ok)
            return TRegistryData(qint32(Number));
    } else if (Rest.startsWith(u"hex:"_s)) {
        const QByteArray Hex = Rest.mid(4).toLatin1();
        const QByteArray Bytes = QByteArray::fromHex(Hex);
        // fromHex also accepts an odd number of digits, so the sizes are compared: "abc" gives 2
        // bytes, and 4 is not 3. An empty block passes with 0.
        if (Bytes.size() * 2 == Hex.size())
            return TRegistryData(Bytes);
    }
    return std::nullopt;
}

void WriteNode(const TRegistryNode& Node, const QString& Path, QString& Out)
{
    // A key without values still gets its section, or it would be gone after the next load. The
    // root has no name and gets an empty [] only when it holds values.
    if (!Path.isEmpty() || !Node.Values.empty()) {
        Out += u'[' + Path + u"]\n"_s;
        for (const auto& [Name, Data] : Node.Values)
            Out += Quote(Name) + u'=' + DataText(Data) + u'\n';
        Out += u'\n';
    }
    for (const auto& Entry : Node.SubKeys) {
        const TRegistryNode& Sub = *Entry.second;
        WriteNode(Sub, Path.isEmpty() ? Sub.Name : Path + u'\\' + Sub.Name, Out);
    }
}

} // namespace

QByteArray SerializeRegistry(const TRegistryNode& Root)
{
    QString Out;
    WriteNode(Root, QString(), Out);
    return Out.toUtf8();
}

std::unique_ptr<TRegistryNode> ParseRegistry(const QByteArray& Text)
{
    auto Root = std::make_unique<TRegistryNode>();
    // Values ahead of the first section belong to the root. The pointer survives the adding of
    // keys, since each node is allocated on its own.
    TRegistryNode* Current = Root.get();
    for (const QString& Raw : QString::fromUtf8(Text).split(u'\n')) {
        const QString Line = Raw.trimmed();
        if (Line.startsWith(u'[') && Line.endsWith(u']')) {
            const QStringList Path = Line.mid(1, Line.size() - 2).split(u'\\', Qt::SkipEmptyParts);
            Current = Root->FindOrCreate(Path);
            continue;
        }
        qsizetype Pos = 0;
        QString Name;
        if (!Unquote(Line, Pos, Name) || Pos >= Line.size() || Line[Pos] != u'=')
            continue;
        if (const auto Data = ParseData(Line, Pos + 1))
            Current->SetValue(Name, *Data);
    }
    return Root;
}
