// What the engine's classes publish, as the XML content and the JSON of their objects show it.
#include "Common/EngineModel.h"
#include "foundation/Json.h"

#include <QMetaEnum>
#include <QMetaProperty>

namespace {

QVariant Read(TInstantObject* Object, const char* Name)
{
    const QMetaObject* Meta = Object->metaObject();
    return Meta->property(Meta->indexOfProperty(Name)).readOnGadget(Object);
}

// Every enumeration a registered class publishes is one to the property walks: the XML content
// writes its identifier and the JSON its ordinal.
TEST(AbacusPublished, EveryPublishedEnumerationIsWrittenAsOne)
{
    int Seen = 0;
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes()) {
        // TTestAbacus publishes itself, which the JSON writer would follow without end.
        if (Class->IsAbstract() || Class->Name() == u"TTestAbacus"_s)
            continue;
        TInstantPtr<TInstantObject> Object(Class->CreateObject());
        auto* Abacus = InstantCast<TAbacusObject>(Object.get());
        const QMetaObject* Meta = Object->metaObject();
        for (int I = 0; I < Meta->propertyCount(); ++I) {
            const QMetaProperty Property = Meta->property(I);
            if (!(Property.metaType().flags() & QMetaType::IsEnumeration))
                continue;
            const QString Where = Class->Name() + u'.' + QLatin1StringView(Property.name());
            ASSERT_TRUE(Property.isEnumType()) << Where.toStdString();
            if (!Property.isWritable())
                continue;
            const QMetaEnum Enum = Property.enumerator();
            const int Value = Enum.value(Enum.keyCount() - 1);
            ASSERT_TRUE(Property.writeOnGadget(Object.get(), Value)) << Where.toStdString();
            const QString Name = QLatin1StringView(Property.name());
            EXPECT_TRUE(ObjectToJson(Object.get()).contains(u"\"%1\":%2"_s.arg(Name).arg(Value)))
                << Where.toStdString();
            if (Abacus)
                EXPECT_TRUE(Abacus->GetAsXML().contains(
                    u"<%1>%2</%1>"_s.arg(Name, QLatin1StringView(Enum.valueToKey(Value)))))
                    << Where.toStdString();
            ++Seen;
        }
    }
    EXPECT_GE(Seen, 3) << "the note's kind and severity and the factor's level at least";
}

TEST(AbacusPublished, FactorLevelReadsMinusOneForATextNamingNoLevel)
{
    TInstantPtr<TTestFactor> Factor = InstantCreate<TTestFactor>();
    Factor->SetLevel(lvNet);
    EXPECT_EQ(Read(Factor.get(), "Level").toInt(), int(lvNet));
    Factor->AttributeByName(u"Level"_s).SetAsVariant(u"Lisst"_s);
    EXPECT_EQ(Read(Factor.get(), "Level").toInt(), -1);
    EXPECT_TRUE(Factor->GetAsXML().contains(u"<Level>-1</Level>"_s)) << Factor->GetAsXML().toStdString();
}

// The XML content names the object's Caption (and its Id once set); the JSON of a persistent
// object holds neither.
TEST(AbacusPublished, XmlContentHasCaptionAndIdWhichTheJsonLeavesOut)
{
    TInstantPtr<TTestSubject> Subject = InstantCreate<TTestSubject>();
    Subject->SetText(u"Kabel"_s);
    EXPECT_TRUE(Subject->GetAsXML().contains(u"<Caption>Kabel</Caption>"_s));
    EXPECT_FALSE(Subject->GetAsXML().contains(u"<Id>"_s)) << "no Id while none is set";
    Subject->SetId(u"S1"_s);
    EXPECT_TRUE(Subject->GetAsXML().contains(u"<Id>S1</Id>"_s));
    const QString Json = ObjectToJson(Subject.get());
    EXPECT_FALSE(Json.contains(u"\"Id\""_s)) << Json.toStdString();
    EXPECT_FALSE(Json.contains(u"\"Caption\""_s)) << Json.toStdString();
}

TEST(AbacusPublished, NodesPublishTheirNoteWithoutMakingOne)
{
    TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
    EXPECT_FALSE(Read(Line.get(), "Note").value<TAbacusNote*>());
    EXPECT_FALSE(ObjectToJson(Line.get()).contains(u"\"Note\""_s));
    Line->Note()->SetText(u"Husk"_s);
    EXPECT_EQ(Read(Line.get(), "Note").value<TAbacusNote*>(), Line->Note());
    EXPECT_TRUE(ObjectToJson(Line.get()).contains(u"\"Note\":{"_s));
}

} // namespace
