/*
 * Checks that persistent objects survive being written as XML or JSON text and read back, and that
 * bad input ends in a clear error. A small family of classes with a common prefix is registered
 * before the tests run, since the reader finds classes by element name. The fixture's Write and
 * Read pass objects through memory buffers, and Sample supplies a filled journal. Further tests
 * cover the choice of class for an element, the position in error messages and cancelling from the
 * progress handler.
 */
#include "foundation/StructuredText.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantStream.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A family of streamed classes with the prefix TIntel, as the number-mapping journal has.
class TIntelObject : public TTextStreamableObject
{
    // The derived classes inherit this class info through their meta-object, so the prefix is
    // declared once. It is what gets left out of element names: TIntelJournal becomes <Journal>.
    Q_GADGET
    INSTANT_OBJECT
    Q_CLASSINFO("ClassPrefix", "TIntel")
};

class TIntelEntry : public TIntelObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Factor READ Factor WRITE SetFactor)
public:
    double Factor() const { return FFactor.Value(); }
    void SetFactor(double Value) { FFactor.SetValue(this, Value); }

    // The attribute is built with its owner and the name under which it is streamed; the setter
    // passes the owner again so that the change is made on its behalf.
    TInstantFloat FFactor{this, "Factor"};
};

class TIntelJournal : public TIntelObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double Total READ Total WRITE SetTotal)
public:
    QString Name() const { return FName.Value(); }
    void SetName(const QString& Value) { FName.SetValue(this, Value); }
    double Total() const { return FTotal.Value(); }
    void SetTotal(double Value) { FTotal.SetValue(this, Value); }

    TInstantString FName{this, "Name", 40};
    TInstantFloat FTotal{this, "Total"};
    // Value() yields an entry although none was assigned, which Sample relies on. The tests
    // therefore look with Peek(), where null would mean that no part was read.
    TInstantPartOf<TIntelEntry> FLast{this, "Last"};
};

// A class registered under the short name that a TIntel element also has.
class Note : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
};

// Its name without the prefix is also Note, so <Note> could mean either class and the reader has
// to choose.
class TIntelNote : public TIntelObject
{
    Q_GADGET
    INSTANT_OBJECT
};

namespace {

// The initializer runs the registration during static initialization, before a test can stream one
// of these classes.
const bool Registered = [] {
    InstantRegisterClass<TIntelObject>();
    InstantRegisterClass<TIntelEntry>();
    InstantRegisterClass<TIntelJournal>();
    InstantRegisterClass<Note>();
    InstantRegisterClass<TIntelNote>();
    return true;
}();

class StructuredTextTest : public ::testing::Test
{
protected:
    // Some tests change the default locale of the whole process, so it is set to the C locale
    // after each test.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QByteArray Write(TInstantObject* Obj, unsigned char Format)
    {
        QBuffer Buffer;
        Buffer.open(QIODevice::WriteOnly);
        WriteObjectAsText(Obj, &Buffer, Format);
        return Buffer.data();
    }
    // Text is taken by value because QBuffer works on a byte array it does not own, which has to
    // live as long as the buffer.
    void Read(TInstantObject* Obj, QByteArray Text, unsigned char Format)
    {
        QBuffer Buffer(&Text);
        Buffer.open(QIODevice::ReadOnly);
        ReadObjectAsText(Obj, &Buffer, Format);
    }
    // 1234.5 and 0.125 are exact in binary, so the tests may compare them for equality after a
    // round trip. The name has letters outside ASCII to exercise the encoding.
    static TInstantPtr<TIntelJournal> Sample()
    {
        TInstantPtr<TIntelJournal> Journal(new TIntelJournal);
        Journal->SetName(u"Ærø Elektro"_s);
        Journal->SetTotal(1234.5);
        Journal->FLast.Value()->SetFactor(0.125);
        return Journal;
    }
};

TEST_F(StructuredTextTest, XmlLeavesThePrefixOutAndReadsBackWhateverTheDecimalSeparator)
{
    // The text is written under a locale with a decimal comma and read under one with a point, so
    // a locale-dependent conversion would show up on either side.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    const QByteArray Xml = Write(Sample().get(), TTextStreamer::Xml);
    EXPECT_TRUE(Xml.contains("<Journal")) << Xml.constData();
    EXPECT_TRUE(Xml.contains("<Entry")) << Xml.constData();
    EXPECT_FALSE(Xml.contains("TIntel"));
    EXPECT_TRUE(Xml.contains("1234.5"));
    EXPECT_TRUE(Xml.contains("0.125"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TInstantPtr<TIntelJournal> Copy(new TIntelJournal);
    Read(Copy.get(), Xml, TTextStreamer::Xml);
    EXPECT_EQ(Copy->Name(), u"Ærø Elektro"_s);
    EXPECT_EQ(Copy->Total(), 1234.5);
    ASSERT_NE(Copy->FLast.Peek(), nullptr);
    EXPECT_EQ(Copy->FLast.Peek()->Factor(), 0.125);
}

TEST_F(StructuredTextTest, JsonFormatUsesTheCompactWriter)
{
    const QByteArray Json = Write(Sample().get(), TTextStreamer::Json);
    // The compact writer puts out Æ and ø as single bytes, \xC6 and \xF8, not as UTF-8, and leaves
    // out the Last part. That is why the copy is checked for name and total alone.
    EXPECT_EQ(Json, QByteArray("{\"Name\":\"\xC6r\xF8 Elektro\",\"Total\":1234.5}"));
    TInstantPtr<TIntelJournal> Copy(new TIntelJournal);
    Read(Copy.get(), Json, TTextStreamer::Json);
    EXPECT_EQ(Copy->Name(), u"Ærø Elektro"_s);
    EXPECT_EQ(Copy->Total(), 1234.5);
}

// A file names only classes of the reader's family: a class of another family under the
// element's own name is passed over for the family's.
TEST_F(StructuredTextTest, ElementsNameOnlyClassesOfTheFamily)
{
    // Converts the XML to the binary format, reads the object back from it and returns its class
    // name. Target tells the converter which family the elements belong to.
    const auto Converted = [](QByteArray Xml) {
        QBuffer Input(&Xml);
        Input.open(QIODevice::ReadOnly);
        QBuffer Binary;
        Binary.open(QIODevice::ReadWrite);
        TInstantPtr<TIntelJournal> Target(new TIntelJournal);
        ConvertXmlToBinary(&Input, &Binary, Target.get());
        // The conversion leaves the buffer positioned after the written data, so reading must
        // first return to the start.
        Binary.seek(0);
        return InstantReadObject(&Binary, TInstantStreamFormat::Binary)->ClassName();
    };
    EXPECT_EQ(Converted("<Note/>"), u"TIntelNote"_s);
    EXPECT_EQ(Converted("<TIntelNote/>"), u"TIntelNote"_s);
}

TEST_F(StructuredTextTest, ConversionFailuresNameThePosition)
{
    TInstantPtr<TIntelJournal> Target(new TIntelJournal);
    // The first text names a class that is not registered, the second has an end tag that does not
    // match; both must be reported with a position.
    for (const QByteArray& Text : {QByteArray("<Unknown/>"), QByteArray("<Journal><Name>x</Journal>")}) {
        try {
            Read(Target.get(), Text, TTextStreamer::Xml);
            ADD_FAILURE() << "no error for " << Text.constData();
        } catch (const Exception& E) {
            EXPECT_TRUE(E.Message().startsWith(u"Stream conversion failed at position "_s))
                << E.Message().toStdString();
        }
    }
    // A format number that is not supported raises an error instead of producing some default
    // output.
    EXPECT_THROW(Write(Target.get(), 2), Exception);
}

TEST_F(StructuredTextTest, CancellingInTheProgressHandlerStopsSilently)
{
    const QByteArray Xml = Write(Sample().get(), TTextStreamer::Xml);
    TTextStreamer Streamer(TTextStreamer::Xml);
    QList<int> Percents;
    Streamer.OnProgress = [&Percents](TTextStreamer&, int Percent, bool& Continue) {
        Percents.append(Percent);
        // Clearing Continue makes the streamer raise EAbort, the exception that by convention is
        // not shown to the user. One recorded percentage below 100 proves that reading stopped at
        // the first report and not at the end.
        Continue = false;
    };
    QByteArray Text = Xml;
    QBuffer Buffer(&Text);
    Buffer.open(QIODevice::ReadOnly);
    TInstantPtr<TIntelJournal> Copy(new TIntelJournal);
    EXPECT_THROW(Streamer.ReadObject(Copy.get(), &Buffer), EAbort);
    ASSERT_EQ(Percents.size(), 1);
    EXPECT_GE(Percents.front(), 0);
    EXPECT_LT(Percents.front(), 100);
}

} // namespace

#include "StructuredTextTest.moc"
