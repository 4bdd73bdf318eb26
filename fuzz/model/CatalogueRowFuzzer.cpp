// Fills one row of a catalogue table with hostile values (any storage class in any column: texts,
// blobs, numbers beyond their attribute's range, nulls) and reads it as the program reads the
// catalogue: the object with every attribute, its references and parts. The first byte picks the
// table; each column then takes a kind byte and a value of up to 255 bytes. Reading must give an
// object or raise an error, never harm.
#include "Common/Model/data/ModelClasses.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"
#include "support/FuzzSupport.h"

#include <QTemporaryDir>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct TCatalogue
{
    QTemporaryDir Folder;
    std::vector<const TInstantClassMetadata*> Classes;
    std::unique_ptr<TInstantSQLiteConnector> Connector;
};

TCatalogue& Catalogue()
{
    static TCatalogue* Instance = [] {
        EnsureFuzzApplication();
        RegisterModelClasses();
        auto* Made = new TCatalogue;
        for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes())
            if (Class->IsStored() && !Class->IsAbstract())
                Made->Classes.push_back(Class);
        Made->Connector = std::make_unique<TInstantSQLiteConnector>(Made->Folder.filePath(u"fuzz.qdb"_s));
        Made->Connector->SetModel(Made->Classes);
        Made->Connector->BuildDatabase();
        Made->Connector->SetStatementTimeLimit(2000);
        return Made;
    }();
    return *Instance;
}

// The next value of the input: a kind byte, then a length byte and that many bytes.
QVariant NextValue(const uint8_t*& Data, const uint8_t* End)
{
    if (Data >= End)
        return QVariant();
    const uint8_t Kind = *Data++;
    size_t Length = 0;
    if (Data < End) {
        const uint8_t Wanted = *Data++;
        Length = std::min<size_t>(Wanted, size_t(End - Data));
    }
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Length));
    Data += Length;
    switch (Kind % 5) {
    case 0:
        return QVariant();
    case 1:
        return QString::fromUtf8(Bytes);
    case 2:
        return Bytes;
    case 3: {
        qint64 Value = 0;
        std::memcpy(&Value, Bytes.constData(), std::min<size_t>(Length, sizeof(Value)));
        return Value;
    }
    default: {
        double Value = 0;
        std::memcpy(&Value, Bytes.constData(), std::min<size_t>(Length, sizeof(Value)));
        return Value;
    }
    }
}

void ReadWhole(TInstantObject& Object)
{
    for (int Index = 0; Index < Object.AttributeCount(); ++Index) {
        const TInstantAttribute Attribute = Object.AttributeAt(Index);
        Attribute.AsVariant();
        Attribute.IsDefault();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    TCatalogue& Each = Catalogue();
    const TInstantClassMetadata& Class = *Each.Classes[Data[0] % Each.Classes.size()];
    const uint8_t* Next = Data + 1;
    const uint8_t* End = Data + Size;
    TInstantSQLiteConnector& Connector = *Each.Connector;
    Connector.Connect();
    try {
        const TInstantTableSchema Table = TInstantSchema::TableOf(Class);
        QStringList Columns, Marks;
        QVariantList Values;
        for (const TInstantColumnSchema& Column : Table.Columns) {
            Columns << TInstantSqlDialect::Quote(Column.Name);
            Marks << u"?"_s;
            if (Column.Name == u"Id")
                Values << u"row"_s;
            else if (Column.Name == u"Class")
                Values << (Next < End && (*Next & 0x80) ? NextValue(Next, End) : QVariant(Class.Name()));
            else
                Values << NextValue(Next, End);
        }
        const QString Name = TInstantSqlDialect::Quote(Table.Name);
        Connector.ExecSQL(u"DELETE FROM %1"_s.arg(Name));
        Connector.ExecSQL(
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Name, Columns.join(u", "_s), Marks.join(u", "_s)),
            Values);
        if (TInstantPtr<TInstantObject> Object = Connector.RetrieveObject(Class.Name(), u"row"_s))
            ReadWhole(*Object);
    } catch (const Exception&) {
    }
    Connector.Disconnect();
    return 0;
}
