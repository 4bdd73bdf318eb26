// The texts a calculated project writes: the XML content, the JSON of its published properties
// and both object streams, pinned byte for byte.
#include "Common/EngineModel.h"
#include "foundation/Json.h"
#include "platform/persistence/InstantStream.h"
#include "support/GoldenFile.h"

#include <QBuffer>

namespace {

class AbacusGolden : public EngineTest
{
protected:
    // A root with factors, a folder with a priced line carrying a note and a custom value, and
    // a second line with a subject that has a tax.
    TInstantPtr<TTestFolder> Project()
    {
        TInstantPtr<TTestFolder> Root = NewFolder(u"Tilbud"_s);
        Root->SetId(u"P1"_s);
        AddFactor(Root.get(), scArticle, lvNet, 0.8);
        AddFactor(Root.get(), scLabour, lvGross, 1.25);
        TTestFolder* Kitchen = AddFolder(Root.get(), u"Køkken & bad"_s);
        Kitchen->SetQuantity(2);
        FCable = NewSubject(u"Kabel <3G1,5>"_s, 12.5, 3, 0.25);
        FSocket = NewSubject(u"Stikkontakt"_s, 44.95, 12);
        TTestLine* Cable = AddLine(Kitchen, FCable.get(), 7.5);
        Cable->Note()->SetText(u"Husk \"rør\""_s);
        Cable->Note()->SetSeverity(seWarning);
        TInstantPtr<TAbacusCustomValue> Value = InstantCreate<TAbacusCustomValue>();
        Value->SetValue(u"ø"_s);
        Cable->AddCustomValue(Value);
        AddLine(Kitchen, FSocket.get(), 3);
        Root->Price();
        return Root;
    }

    static QByteArray Stream(TInstantObject* Object, TInstantStreamFormat Format)
    {
        QBuffer Buffer;
        Buffer.open(QIODevice::WriteOnly);
        InstantWriteObject(&Buffer, Object, Format);
        return Buffer.data();
    }

    static QString Golden(const char* Name)
    {
        return QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(Name);
    }

    TInstantPtr<TTestSubject> FCable;
    TInstantPtr<TTestSubject> FSocket;
};

TEST_F(AbacusGolden, ProjectWritesItsGoldenTexts)
{
    TInstantPtr<TTestFolder> Root = Project();
    ExpectGolden(Golden("project-content.xml"), Root->GetAsXML().toUtf8());
    ExpectGolden(Golden("project.json"), ObjectToJson(Root.get()).toUtf8());
    ExpectGolden(Golden("project.bin"), Stream(Root.get(), TInstantStreamFormat::Binary));
    ExpectGolden(Golden("project.xml"), Stream(Root.get(), TInstantStreamFormat::Xml));
    TAbacusNode* Line = Root->GetNodes(0)->GetNodes(0);
    ExpectGolden(Golden("line-content.xml"), Line->GetAsXML().toUtf8());
    ExpectGolden(Golden("line.json"), ObjectToJson(Line).toUtf8());
}

} // namespace
