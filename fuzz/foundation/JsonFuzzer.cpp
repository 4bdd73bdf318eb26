// Feeds arbitrary text to the compact JSON reader, into an object with a property of every
// kind it fills. What it fills must write, read and write again to the same text.
#include "foundation/Json.h"
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"

#include <QDateTime>
#include <QObject>

namespace {

class TJsonTarget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(double Price MEMBER FPrice)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(qlonglong Big MEMBER FBig)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_PROPERTY(TKind Kind MEMBER FKind)
    Q_PROPERTY(QDateTime When MEMBER FWhen)
    Q_PROPERTY(TJsonTarget* Part READ Part)

public:
    enum TKind { First, Second, Third };
    Q_ENUM(TKind)

    explicit TJsonTarget(bool WithPart)
        : FPart(WithPart ? new TJsonTarget(false) : nullptr)
    {
        if (FPart)
            FPart->setParent(this);
    }
    TJsonTarget* Part() const { return FPart; }

private:
    QString FName;
    double FPrice = 0;
    int FCount = 0;
    qlonglong FBig = 0;
    bool FActive = false;
    TKind FKind = First;
    QDateTime FWhen;
    TJsonTarget* FPart;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TJsonTarget Target(true);
    try {
        ReadJsonObject(&Target, QString::fromUtf8(FuzzInput(Data, Size)));
    } catch (const Exception&) {
        return 0;
    }
    const QString Written = ObjectToJson(&Target);
    TJsonTarget Again(true);
    ReadJsonObject(&Again, Written);
    QUORVA_FUZZ_CHECK(ObjectToJson(&Again) == Written);
    return 0;
}

#include "JsonFuzzer.moc"
