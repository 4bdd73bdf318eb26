/*
 * Reads or writes one object in a single call, choosing the binary or the XML classes by the
 * format given. Each call makes its own reader or writer on the device, so no symbols or other
 * state carry over to the next call. The hooks at the top give the stream classes access to an
 * object's own steps before writing and after reading.
 */
#include "platform/persistence/InstantStream.h"

#include "platform/persistence/InstantObject.h"

void TInstantStreamAccess::BeforeWrite(TInstantObject* Object)
{
    Object->BeforeWriteToStream();
}

void TInstantStreamAccess::AfterRead(TInstantObject* Object)
{
    Object->AfterReadFromStream();
    // Comes after the hook, so that what the hook sets does not count as a change either.
    Object->Unchanged();
}

void InstantWriteObject(QIODevice* Device, TInstantObject* Object, TInstantStreamFormat Format,
                        const TInstantStreamProgress& Progress)
{
    if (Format == TInstantStreamFormat::Binary) {
        TInstantBinaryWriter Writer(Device);
        // Has to precede the writing, since progress is reported from within it.
        Writer.SetOnProgress(Progress);
        Writer.WriteObject(Object);
    } else {
        TInstantXmlWriter Writer(Device);
        Writer.SetOnProgress(Progress);
        Writer.WriteObject(Object);
    }
}

void InstantReadObject(QIODevice* Device, TInstantObject* Object, TInstantStreamFormat Format,
                       const TInstantStreamProgress& Progress)
{
    if (Format == TInstantStreamFormat::Binary) {
        TInstantBinaryReader Reader(Device);
        Reader.SetOnProgress(Progress);
        Reader.ReadObject(Object);
    } else {
        TInstantXmlReader Reader(Device);
        Reader.SetOnProgress(Progress);
        Reader.ReadObject(Object);
    }
}

// Creates the object from the class named in the stream, where the overload above fills one the
// caller already has.
TInstantPtr<TInstantObject> InstantReadObject(QIODevice* Device, TInstantStreamFormat Format,
                                              const TInstantStreamProgress& Progress)
{
    if (Format == TInstantStreamFormat::Binary) {
        TInstantBinaryReader Reader(Device);
        Reader.SetOnProgress(Progress);
        return Reader.ReadObject();
    }
    TInstantXmlReader Reader(Device);
    Reader.SetOnProgress(Progress);
    return Reader.ReadObject();
}
