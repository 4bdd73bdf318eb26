#pragma once

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantStream.h"

#include <functional>

class QIODevice;

// A persistent object streamed as readable text. Each family of such classes declares its
// common class-name prefix with Q_CLASSINFO("ClassPrefix", "TIntel"); XML element names leave
// it out, so that an object of class TIntelJournal is the element Journal.
class TTextStreamableObject : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QString GetClassPrefix() const { return ClassPrefixOf(metaObject()); }
    // The prefix a class declares; raises when a streamable class declares none.
    static QString ClassPrefixOf(const QMetaObject* MetaObject);
};

// Writes and reads objects as XML (Format 0, through the binary object stream) or as
// compact JSON (Format 1).
class TTextStreamer
{
public:
    enum TFormat : unsigned char { Xml = 0, Json = 1 };
    // Percent of the binary stream done; clearing Continue cancels silently (EAbort).
    using TProgressEvent = std::function<void(TTextStreamer& Sender, int Percent, bool& Continue)>;

    explicit TTextStreamer(unsigned char Format)
        : FFormat(Format)
    {
    }

    unsigned char Format() const { return FFormat; }
    TProgressEvent OnProgress;

    void WriteObject(TInstantObject* Obj, QIODevice* Stream);
    void ReadObject(TInstantObject* Obj, QIODevice* Stream);

private:
    void CheckFormat() const;
    void Progress(qint64 Position, qint64 Size, bool& Continue);

    unsigned char FFormat;
};

// The binary object stream in Input as XML text in Output, "." as decimal separator.
void ConvertBinaryToXml(QIODevice* Input, QIODevice* Output);
// XML text back to the binary object stream; element names without a registered class of
// their own are looked up under Obj's class prefix. Failures name the position in Input.
void ConvertXmlToBinary(QIODevice* Input, QIODevice* Output, const TTextStreamableObject* Obj);
// Obj as the XML text that ConvertBinaryToXml makes of its binary object stream, written
// without the binary stream in between.
void WriteObjectAsXml(TInstantObject* Obj, QIODevice* Output, const TInstantStreamProgress& Progress = {});
// The XML text into Obj, as ConvertXmlToBinary and reading its binary output into Obj would
// fill it, with the same errors, without the binary stream in between.
void ReadObjectFromXml(QIODevice* Input, TTextStreamableObject* Obj,
                       const TInstantStreamProgress& Progress = {});

void WriteObjectAsText(TInstantObject* Obj, QIODevice* Stream, unsigned char Format);
void ReadObjectAsText(TInstantObject* Obj, QIODevice* Stream, unsigned char Format);
