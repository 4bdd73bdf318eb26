/*
 * Checks how calculation objects write themselves as XML, duplicate, store, copy attributes and
 * notify dependents, how notes keep text and properties, and how a reference splits a value into a
 * stored object and a key. The tests' own classes are registered during static initialisation,
 * before a test creates one. TTestHolder keeps the key that its TTestReference reads and writes
 * through the reference's owner. The reference tests share a fixture in which a product owns an
 * assembly, and they count resolutions and connector retrievals to tell a cached answer from a new
 * search.
 */
#include "Common/AbacusObject.h"
#include "Common/AbacusNote.h"
#include "Common/AbacusReference.h"

#include "platform/persistence/InstantPart.h"
#include "support/MemoryConnector.h"

#include <QHash>
#include <QLocale>
#include <QXmlStreamWriter>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class TTestReference;

// A calculation object of the tests' own, with a published property of each kind the XML
// content treats apart.
class TTestAbacus : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Price READ Price WRITE SetPrice)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(TTestKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(TTestOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TTestAbacus* Self READ Self)

public:
    enum TTestKind { tkPlain, tkFancy };
    // Gives the kinds names at run time, so the XML content can write tkFancy where the attribute
    // holds 1.
    Q_ENUM(TTestKind)
    enum TTestOption { toBold = 1, toWide = 2 };
    // The options are separate bits, so a set of both is stored as 1 | 2 = 3 and written as
    // toBold,toWide.
    Q_DECLARE_FLAGS(TTestOptions, TTestOption)
    Q_FLAG(TTestOptions)

    double Price() const { return FPrice.Value(); }
    void SetPrice(double V) { FPrice.SetValue(this, V); }
    QString Name() const { return FName.Value(); }
    void SetName(const QString& V) { FName.SetValue(this, V); }
    bool Flag() const { return FFlag.Value(); }
    void SetFlag(bool V) { FFlag.SetValue(this, V); }
    int Count() const { return FCount.Value(); }
    void SetCount(int V) { FCount.SetValue(this, V); }
    TTestKind Kind() const { return TTestKind(FKind.Value()); }
    void SetKind(TTestKind V) { FKind.SetValue(this, V); }
    TTestOptions Options() const { return TTestOptions(FOptions.Value()); }
    void SetOptions(TTestOptions V) { FOptions.SetValue(this, int(V)); }
    TTestAbacus* Self() { return this; }

    TInstantFloat FPrice{this, "Price"};
    TInstantString FName{this, "Name", 40};
    TInstantBoolean FFlag{this, "Flag"};
    // The 3 has to agree with the default declared for Count at registration; if just one of them
    // changes, a new object no longer leaves Count out of its XML.
    TInstantInteger FCount{this, "Count", 3};
    TInstantInteger FKind{this, "Kind"};
    TInstantInteger FOptions{this, "Options"};
    // The note and the children are parts, which a duplicate copies, while FLink is a reference,
    // of which a duplicate keeps the class name and id.
    TInstantPartOf<TAbacusNote> FNote{this, "Note"};
    TInstantPartsOf<TAbacusObject> FChildren{this, "Children"};
    TInstantReferenceOf<TTestAbacus> FLink{this, "Link"};

    // Ids are recorded instead of pointers because the object is going away when the call comes;
    // its id must still be readable then.
    QStringList Destroyed;
    void DependencyDestroyed(TAbacusObject* Object) override { Destroyed << Object->Id(); }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTestAbacus::TTestOptions)

// Resolves a loaded object with a key to the loaded object's child of that id; the key is the
// holder's.
class TTestReference : public TAbacusReference
{
public:
    using TAbacusReference::TAbacusReference;
    // Counts the calls of ResolveObject, which lets a test see that a repeated Value() was
    // answered from the cache.
    int Resolutions = 0;

protected:
    // Defined below TTestHolder, like SetKey, because the bodies need its complete type.
    QString GetKey() override;
    void SetKey(const QString& Key) override;
    // Reverses TranslateValue by searching the children in order for the first with the key as its
    // id. No match gives null, which leaves the reference broken. The cast is unchecked, so Object
    // has to be a TTestAbacus, the class FTarget is declared with.
    TInstantObject* ResolveObject(TInstantObject* Object, const QString& Key) override
    {
        ++Resolutions;
        auto* Owner = static_cast<TTestAbacus*>(Object);
        for (int I = 0; I < Owner->FChildren.Count(); ++I)
            if (Owner->FChildren.Items(I)->Id() == Key)
                return Owner->FChildren.Items(I);
        return nullptr;
    }
    // Splits a value into what is stored: for assembly "01" owned by product "P", Stored becomes
    // the product and Key "01".
    bool TranslateValue(TInstantObject* Value, TInstantObject*& Stored, QString& Key) override
    {
        // Null and objects without an owner have no such split; false is returned with Stored and
        // Key untouched.
        if (!Value || !Value->Owner())
            return false;
        Stored = Value->Owner();
        Key = Value->Id();
        return true;
    }
};

// The key lives here, beside the reference and not in it. TTestReference casts its owner to this
// class unchecked, so it can be a member of no other class.
class TTestHolder : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TTestReference FTarget{this, "Target", "TTestAbacus"};
    QString Key;
};

QString TTestReference::GetKey()
{
    return static_cast<TTestHolder*>(Owner())->Key;
}

void TTestReference::SetKey(const QString& Key)
{
    static_cast<TTestHolder*>(Owner())->Key = Key;
}

namespace {
// The initialiser runs for its side effect: both classes are registered before the tests start,
// and the value itself carries nothing.
const bool Registered = [] {
    TInstantClassMetadata& Class = InstantRegisterClass<TTestAbacus>(TInstantStorageKind::Stored);
    // Declared defaults are what let Count and Kind drop out of the XML. Flag and Options get none
    // on purpose, which the first test relies on.
    Class.SetPropertyDefault(u"Count"_s, 3);
    Class.SetPropertyDefault(u"Kind"_s, 0);
    InstantRegisterClass<TTestHolder>();
    return true;
}();

// No document start or root element is written, so the result is the bare run of property
// elements, which GetAsXML wraps in the class name.
QString Content(TAbacusObject* Object)
{
    QString Text;
    QXmlStreamWriter Producer(&Text);
    Object->WriteXMLContent(Producer);
    return Text;
}

TEST(AbacusObject, XmlContentLeavesDefaultsOutAndSortsByName)
{
    TInstantPtr<TTestAbacus> Object = InstantCreate<TTestAbacus>();
    // Count 3 and Kind 0 equal their declared defaults, and the zero Price and empty Name, Id and
    // Caption are left out without one.
    EXPECT_EQ(Content(Object.get()), u"<Flag>False</Flag><Options></Options>"_s)
        << "a Boolean or set without declared default is always written";

    Object->SetPrice(2.5);
    Object->SetName(u"A & <B>"_s);
    Object->SetFlag(true);
    // Must differ from the default of 3, or the element would be missing below.
    Object->SetCount(7);
    Object->SetKind(TTestAbacus::tkFancy);
    Object->SetOptions(TTestAbacus::toBold | TTestAbacus::toWide);
    Object->SetId(u"9"_s);
    // Elements come in alphabetical order, not in the order of declaration. Caption appears
    // although it was never set, because it follows the Id here, and the markup characters in Name
    // are escaped.
    EXPECT_EQ(Content(Object.get()),
              u"<Caption>9</Caption><Count>7</Count><Flag>True</Flag><Id>9</Id><Kind>tkFancy</Kind>"
              "<Name>A &amp; &lt;B&gt;</Name><Options>toBold,toWide</Options>"
              "<Price>2.5</Price>"_s);
}

TEST(AbacusObject, XmlContentWritesAFullStopUnderACommaLocale)
{
    // Copies the default locale in force, which is global to the process. The checks in the loop
    // are EXPECTs, so a failing one still lets the last line restore it.
    const QLocale Saved;
    for (const QLocale& Locale : {QLocale(QLocale::Danish, QLocale::Denmark), QLocale::c()}) {
        QLocale::setDefault(Locale);
        TInstantPtr<TTestAbacus> Object = InstantCreate<TTestAbacus>();
        // Large enough to show grouping as well as the decimal sign: Danish formatting would give
        // 1.234,5.
        Object->SetPrice(1234.5);
        EXPECT_TRUE(Content(Object.get()).contains(u"<Price>1234.5</Price>"_s))
            << Locale.name().toStdString();
        EXPECT_EQ(QLocale().decimalPoint(), Locale.decimalPoint()) << "the locale stays as it was";
    }
    QLocale::setDefault(Saved);
}

TEST(AbacusObject, WriteXmlWrapsTheContentInTheElementName)
{
    TInstantPtr<TTestAbacus> Object = InstantCreate<TTestAbacus>();
    Object->SetCount(1);
    EXPECT_EQ(Object->GetAsXML(), u"<TTestAbacus><Count>1</Count><Flag>False</Flag><Options></Options>"
                                  "</TTestAbacus>"_s);
}

TEST(AbacusObject, DuplicateCopiesPartsDeepAndKeepsReferences)
{
    // Declared first so that it is destroyed last, after the objects created on it.
    TMemoryConnector Connector;
    TInstantPtr<TTestAbacus> Target = InstantCreate<TTestAbacus>(&Connector);
    Target->SetId(u"target"_s);
    Connector.Add(Target.get());

    TInstantPtr<TTestAbacus> Folder = InstantCreate<TTestAbacus>(&Connector);
    Folder->SetId(u"F"_s);
    Folder->SetName(u"folder"_s);
    // Value() supplies a note to write to although none was set on the folder.
    Folder->FNote.Value()->SetText(u"note"_s);
    TInstantPtr<TTestAbacus> Child = InstantCreate<TTestAbacus>();
    Child->SetId(u"child"_s);
    Child->FLink.SetValue(Target.get());
    Folder->FChildren.Add(Child);
    Folder->FLink.SetValue(Target.get());

    // Id, connector and attributes carry over, while the child and the note must be new instances.
    // The links are compared by class name and id, since the copy has not loaded their target.
    TInstantPtr<TAbacusObject> Copy = Folder->Duplicate();
    auto* Duplicate = InstantCast<TTestAbacus>(Copy.get());
    ASSERT_NE(Duplicate, nullptr);
    EXPECT_EQ(Duplicate->Id(), u"F"_s);
    EXPECT_EQ(Duplicate->OwnConnector(), &Connector);
    EXPECT_EQ(Duplicate->Name(), u"folder"_s);
    ASSERT_EQ(Duplicate->FChildren.Count(), 1);
    auto* ChildCopy = InstantCast<TTestAbacus>(Duplicate->FChildren.Items(0));
    EXPECT_NE(ChildCopy, Child.get());
    EXPECT_EQ(ChildCopy->Id(), u"child"_s);
    EXPECT_NE(Duplicate->FNote.Peek(), Folder->FNote.Peek());
    EXPECT_EQ(Duplicate->FNote.Peek()->Text(), u"note"_s);
    EXPECT_FALSE(Duplicate->FLink.HasValue()) << "the copy loads its own instance";
    EXPECT_EQ(Duplicate->FLink.ObjectId(), u"target"_s);
    EXPECT_EQ(Duplicate->FLink.ObjectClassName(), u"TTestAbacus"_s);
    EXPECT_EQ(ChildCopy->FLink.ObjectId(), u"target"_s);
}

TEST(AbacusObject, DependentsAreToldOnceWhenTheObjectGoes)
{
    TInstantPtr<TTestAbacus> Watcher = InstantCreate<TTestAbacus>();
    TInstantPtr<TTestAbacus> Other = InstantCreate<TTestAbacus>();
    TInstantPtr<TTestAbacus> Watched = InstantCreate<TTestAbacus>();
    Watched->SetId(u"w"_s);
    Watched->AddDependent(Watcher.get());
    Watched->AddDependent(Other.get());
    // A dependent taken off again must hear nothing, which the empty list of Other confirms at the
    // end.
    Watched->RemoveDependent(Other.get());
    EXPECT_EQ(Watched->DependentCount(), 1);
    EXPECT_EQ(Watched->Dependent(0), Watcher.get());
    // One dependent is left, so index 1 is just past the end and throws.
    EXPECT_THROW(Watched->Dependent(1), EInstantError);
    // Drops the sole pointer to the object, so it is destroyed here. Comparing the whole list then
    // proves one notification, not merely at least one.
    Watched.reset();
    EXPECT_EQ(Watcher->Destroyed, QStringList{u"w"_s});
    EXPECT_TRUE(Other->Destroyed.isEmpty());
}

TEST(AbacusObject, StoringMutualReferencesStoresEachOnce)
{
    TMemoryConnector Connector;
    // Storing writes the parts, and a part may refer back to its owner.
    Connector.OnStore = [](TInstantObject* Object) {
        // Plays the part of a connector that stores referenced objects along with the parts.
        // Storing "F" reaches child "c", whose link leads back to "F" and calls its Store() again;
        // without a guard in Store() this would recurse without end.
        if (auto* Abacus = InstantCast<TTestAbacus>(Object))
            for (int I = 0; I < Abacus->FChildren.Count(); ++I)
                if (auto* Child = InstantCast<TTestAbacus>(Abacus->FChildren.Items(I)))
                    if (Child->FLink.Value())
                        Child->FLink.Value()->Store();
    };
    TInstantPtr<TTestAbacus> Folder = InstantCreate<TTestAbacus>(&Connector);
    Folder->SetId(u"F"_s);
    TInstantPtr<TTestAbacus> Child = InstantCreate<TTestAbacus>();
    Child->SetId(u"c"_s);
    Child->FLink.SetValue(Folder.get());
    Folder->FChildren.Add(Child);

    Folder->Store();
    // The nested call for the folder must add no entry of its own.
    EXPECT_EQ(Connector.Stored.size(), 1);
    Folder->Store();
    EXPECT_EQ(Connector.Stored.size(), 2) << "the guard ends with the store";
    // Cuts the link from the child back to the folder, so that the two no longer refer to each
    // other when the pointers go.
    Child->FLink.SetToDefault();
}

TEST(AbacusObject, CopyAttributeValuesCopiesByName)
{
    TInstantPtr<TTestAbacus> Source = InstantCreate<TTestAbacus>();
    Source->SetName(u"n"_s);
    Source->SetCount(5);
    TInstantPtr<TAbacusCustomValue> Other = InstantCreate<TAbacusCustomValue>();
    TInstantPtr<TTestAbacus> Target = InstantCreate<TTestAbacus>();
    // The target starts with Count 3, so the 5 found afterwards can come from the copy alone.
    CopyAttributeValues(*Source, *Target);
    EXPECT_EQ(Target->Name(), u"n"_s);
    EXPECT_EQ(Target->Count(), 5);
    EXPECT_NO_THROW(CopyAttributeValues(*Source, *Other)) << "no shared names, nothing copied";
    EXPECT_EQ(Other->Value(), QString());
}

TEST(AbacusNote, TextCaptionAndEmptiness)
{
    TInstantPtr<TAbacusNote> Note = InstantCreate<TAbacusNote>();
    EXPECT_TRUE(Note->IsEmpty());
    EXPECT_EQ(Note->Severity(), seReminder);
    // Text is cut to 255 characters without an error.
    Note->SetText(QString(300, u'x'));
    EXPECT_EQ(Note->Text(), QString(255, u'x'));
    // The caption ends at the first carriage return, or is the whole text when there is none.
    Note->SetText(u"first\rsecond"_s);
    EXPECT_EQ(Note->Caption(), u"first"_s);
    Note->SetText(u"whole"_s);
    EXPECT_EQ(Note->Caption(), u"whole"_s);

    // With the text emptied, the property is the one thing left that can make the note count as
    // not empty.
    Note->SetText(QString());
    Note->SetProperties({u"one"_s});
    EXPECT_FALSE(Note->IsEmpty()) << "a property alone makes a note";
    EXPECT_TRUE(Note->HasProperties());

    // 0x83 is 131; masking with 0x7F drops the top bit and leaves 3.
    Note->SetSeverity(TAbacusSeverity(0x83));
    EXPECT_EQ(int(Note->Severity()), 3) << "kept to seven bits";
}

TEST(AbacusNote, PropertiesRoundTripThroughTheirDelimitedText)
{
    struct TCase
    {
        QStringList List;
        QString Text;
    };
    // Semicolons separate the items, and an item with a space, semicolon or quote is quoted, its
    // inner quotes doubled. A lone empty item is written as two quotes to tell it from an empty
    // list; after "a" the separator already shows it.
    const TCase Cases[] = {
        {{u"a"_s, u"b"_s}, u"a;b"_s},
        {{u"with space"_s, u"x;y"_s, u"say \"hi\""_s}, u"\"with space\";\"x;y\";\"say \"\"hi\"\"\""_s},
        {{QString()}, u"\"\""_s},
        {{u"a"_s, QString()}, u"a;"_s},
        {{}, QString()},
    };
    for (const TCase& Case : Cases) {
        TInstantPtr<TAbacusNote> Note = InstantCreate<TAbacusNote>();
        Note->SetProperties(Case.List);
        EXPECT_EQ(Note->PropertiesText(), Case.Text);
        // Transfers the list into the stored data; PropertiesText() gives the text before that.
        Note->SaveProperties();
        EXPECT_EQ(Note->PropertiesData(), Case.Text);
        TInstantPtr<TAbacusNote> Read = InstantCreate<TAbacusNote>();
        Read->SetPropertiesData(Case.Text);
        EXPECT_EQ(Read->Properties(), Case.List) << Case.Text.toStdString();
    }
}

TEST(AbacusNote, SettingEqualPropertiesIsNoChange)
{
    TInstantPtr<TAbacusNote> Note = InstantCreate<TAbacusNote>();
    Note->SetProperties({u"a"_s});
    // Clears the change mark left by the first assignment, so what follows is judged by itself.
    Note->Unchanged();
    Note->SetProperties({u"a"_s});
    EXPECT_FALSE(Note->IsChanged());
    Note->SetProperties({u"b"_s});
    EXPECT_TRUE(Note->IsChanged());
}

// A connector that lets its objects go when it disconnects, as the database connector does.
class TReconnectingConnector : public TMemoryConnector
{
public:
    void Disconnect() override { DetachAll(); }
};

// Product "P" owns assembly "01" and is known to the connector, so a reference to the assembly
// must go through the product. The connector is declared first and so outlives the objects.
class AbacusReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Product = InstantCreate<TTestAbacus>(&Connector);
        Product->SetId(u"P"_s);
        Assembly = InstantCreate<TTestAbacus>();
        Assembly->SetId(u"01"_s);
        Product->FChildren.Add(Assembly);
        Connector.Add(Product.get());
        Holder = InstantCreate<TTestHolder>(&Connector);
    }

    TReconnectingConnector Connector;
    TInstantPtr<TTestAbacus> Product, Assembly;
    TInstantPtr<TTestHolder> Holder;
};

TEST_F(AbacusReferenceTest, StoresAValueAsObjectPlusKeyAndResolvesItBack)
{
    Holder->FTarget.SetValue(Assembly.get());
    EXPECT_EQ(Holder->Key, u"01"_s);
    EXPECT_EQ(Holder->FTarget.ObjectId(), u"P"_s) << "the stored object is the assembly's product";
    EXPECT_EQ(Holder->FTarget.Value(), Assembly.get());

    // Lets go of the loaded instance but keeps the id and the key, from which the next Value()
    // starts.
    Holder->FTarget.Reset();
    EXPECT_FALSE(Holder->FTarget.HasValue());
    EXPECT_EQ(Holder->FTarget.Value(), Assembly.get()) << "resolved again through the key";
    // One call in total: neither SetValue nor the Value() before the reset had to resolve
    // anything.
    EXPECT_EQ(Holder->FTarget.Resolutions, 1);
    EXPECT_EQ(Holder->FTarget.Value(), Assembly.get());
    EXPECT_EQ(Holder->FTarget.Resolutions, 1) << "and cached";
}

TEST_F(AbacusReferenceTest, AKeyThatResolvesToNothingIsBroken)
{
    Holder->FTarget.ReferenceObject(u"TTestAbacus"_s, u"P"_s);
    // The product loads, but it has no child "99", so it is the key that fails and not the
    // retrieval.
    Holder->Key = u"99"_s;
    EXPECT_EQ(Holder->FTarget.Value(), nullptr);
    EXPECT_TRUE(Holder->FTarget.IsBroken());
    Holder->Key.clear();
    // Drops the remembered failure; otherwise the cleared key would not be tried.
    Holder->FTarget.RepairIfBroken();
    EXPECT_FALSE(Holder->FTarget.IsBroken());
    EXPECT_EQ(Holder->FTarget.Value(), Product.get()) << "without a key the loaded object itself";
}

TEST_F(AbacusReferenceTest, AssigningABrokenReferenceKeepsItsTarget)
{
    Holder->FTarget.ReferenceObject(u"TTestAbacus"_s, u"missing"_s);
    // Broken before Value() was ever called, so asking for the state performs the lookup itself.
    ASSERT_TRUE(Holder->FTarget.IsBroken());
    TInstantPtr<TTestHolder> Copy = InstantCreate<TTestHolder>(&Connector);
    Copy->FTarget.Assign(Holder->FTarget);
    EXPECT_EQ(Copy->FTarget.ObjectClassName(), u"TTestAbacus"_s);
    EXPECT_EQ(Copy->FTarget.ObjectId(), u"missing"_s);
}

// A target that is not there is asked for once, until something could have brought it.
TEST_F(AbacusReferenceTest, AMissingTargetIsLookedForAgainOnlyWhenItCouldHaveCome)
{
    // As a line of a project does, the holder reaches the connector as the default one.
    Holder->SetConnector(nullptr);
    // The default connector is global, while this one belongs to the fixture; it is taken back at
    // the end so that no later test meets a destroyed connector.
    TInstantConnector::SetDefaultConnector(&Connector);
    Holder->FTarget.ReferenceObject(u"TTestAbacus"_s, u"Q"_s);
    // Asks six times, three for the value and three for the state, and returns how many retrievals
    // that cost.
    const auto Lookups = [this] {
        Connector.Retrievals = 0;
        for (int I = 0; I < 3; ++I) {
            EXPECT_EQ(Holder->FTarget.Value(), nullptr);
            EXPECT_TRUE(Holder->FTarget.IsBroken());
        }
        return Connector.Retrievals;
    };
    EXPECT_EQ(Lookups(), 1);
    const TInstantPtr<TTestAbacus> Other = InstantCreate<TTestAbacus>(&Connector);
    Other->SetId(u"X"_s);
    struct TCase
    {
        const char* Name;
        std::function<void()> Edit;
        int ExpectedLookups;
    };
    // The cases run in order on one holder, each starting from the miss its predecessor left
    // remembered. Zero means that miss still holds, one that it was dropped and looked up once
    // more. The last case leaves "R" as the target for the check after the loop.
    const TCase Cases[] = {
        {"nothing happened", [] {}, 0},
        {"a store of another class", [this] { Holder->Store(); }, 0},
        {"a store of the class", [&] { Other->Store(); }, 1},
        {"a reconnect",
         [this] {
             Connector.Disconnect();
             Connector.Connect();
         },
         1},
        {"a reset", [this] { Holder->FTarget.Reset(); }, 1},
        {"a repair", [this] { Holder->FTarget.RepairIfBroken(); }, 1},
        {"the local subjects changed", [] { TAbacusReference::LookupSourcesChanged(); }, 1},
        {"another target named", [this] { Holder->FTarget.ReferenceObject(u"TTestAbacus"_s, u"R"_s); }, 1},
    };
    for (const TCase& Case : Cases) {
        Case.Edit();
        EXPECT_EQ(Lookups(), Case.ExpectedLookups) << Case.Name;
    }
    // "R" has just been missed, so finding it shows that storing an object of its class discards
    // the remembered miss.
    const TInstantPtr<TTestAbacus> Arrived = InstantCreate<TTestAbacus>(&Connector);
    Arrived->SetId(u"R"_s);
    Arrived->Store();
    EXPECT_EQ(Holder->FTarget.Value(), Arrived.get()) << "stored, the target is found";
    TInstantConnector::SetDefaultConnector(nullptr);
}

} // namespace

#include "AbacusObjectTest.moc"
