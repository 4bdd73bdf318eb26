/*
 * Supplies the installation's fallback factors, detail texts, supplier and data provider, and
 * loads them from an XML file. TDefaultFactors holds one part per scope and level above base, and
 * groups the parts into a factor set per scope that is built on first use and then kept. The
 * detail texts share one memo with a "key=word;word" line for each scope and level. Reading a file
 * can change the parts under the sets, so LoadFromFile resets the sets afterwards.
 */
#include "Common/Model/project/Defaults.h"

#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantStream.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QStringList TextLines(const QString& Texts)
{
    // Accepts all three line-end styles. Blank lines are dropped, so they are also gone once
    // SetDetailTexts has written the memo back.
    static const QRegularExpression LineBreak(u"\r\n|\r|\n"_s);
    return Texts.split(LineBreak, Qt::SkipEmptyParts);
}

} // namespace

TDefaultFactors::TDefaultFactors() = default;
TDefaultFactors::~TDefaultFactors() = default;

TFolderFactor* TDefaultFactors::Part(TAbacusScope Scope, TAbacusLevel Level)
{
    // Any scope other than scArticle selects the labour parts; GetFactor turns other scopes away
    // before they get this far.
    const bool Article = Scope == scArticle;
    TFolderFactor* Factor = nullptr;
    switch (Level) {
    case lvBase:
        return nullptr;
    case lvList:
        Factor = Article ? FArticleList.Value() : FLabourList.Value();
        break;
    case lvNet:
        Factor = Article ? FArticleNet.Value() : FLabourNet.Value();
        break;
    case lvCost:
        Factor = Article ? FArticleCost.Value() : FLabourCost.Value();
        break;
    case lvGross:
        Factor = Article ? FArticleGross.Value() : FLabourGross.Value();
        break;
    }
    // TFolderFactor::Matches compares exactly these two values, so they are set from the arguments
    // on each call to agree with the slot the part was taken from.
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    return Factor;
}

const TAbacusFactors& TDefaultFactors::Factors(TAbacusScope Scope)
{
    std::unique_ptr<TAbacusFactors>& Set = Scope == scArticle ? FArticleFactors : FLabourFactors;
    // Built once per scope. The base level gets no factor, as Part has none for it.
    if (!Set) {
        Set = std::make_unique<TAbacusFactors>();
        Set->SetListFactor(Part(Scope, lvList));
        Set->SetNetFactor(Part(Scope, lvNet));
        Set->SetCostFactor(Part(Scope, lvCost));
        Set->SetGrossFactor(Part(Scope, lvGross));
    }
    return *Set;
}

void TDefaultFactors::ResetFactorSets()
{
    FArticleFactors.reset();
    FLabourFactors.reset();
}

TAbacusFactor* TDefaultFactors::GetFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    if (Scope != scArticle && Scope != scLabour)
        return nullptr;
    return Factors(Scope).GetFactor(Level);
}

QString TDefaultFactors::DetailTextKey(TAbacusScope Scope, TAbacusLevel Level)
{
    // Indexed by the numeric value of the level, so the letters must stay in the order of
    // TAbacusLevel. Labour at cost level gives "LC".
    static const QString LevelLetters = u"BLNCG"_s;
    return QString(Scope == scLabour ? u'L' : u'A') + LevelLetters.at(Level);
}

void TDefaultFactors::GetDetailTexts(TAbacusScope Scope, TAbacusLevel Level, QStringList& Strings) const
{
    Strings.clear();
    // The equals sign belongs to the prefix, so a longer key that starts with the same letters
    // does not match. The first matching line is used: "AC=x; y;;" gives "x" and "y", with the
    // empty pieces dropped.
    const QString Prefix = DetailTextKey(Scope, Level) + u'=';
    for (const QString& Line : TextLines(Texts())) {
        if (!Line.startsWith(Prefix))
            continue;
        for (const QString& Word : Line.mid(Prefix.size()).split(u';'))
            if (!Word.trimmed().isEmpty())
                Strings.append(Word.trimmed());
        return;
    }
}

void TDefaultFactors::SetDetailTexts(const QString& Key, const QString& Value)
{
    QStringList Lines = TextLines(Texts());
    const QString Entry = Key + u'=' + Value;
    // Replaces the first line with this key, the same one GetDetailTexts reads, and leaves the
    // other lines in their order. An unknown key is added at the end.
    auto Found = std::find_if(Lines.begin(), Lines.end(),
                              [&](const QString& Line) { return Line.startsWith(Key + u'='); });
    if (Found != Lines.end())
        *Found = Entry;
    else
        Lines.append(Entry);
    SetTexts(Lines.join(u"\r\n"_s));
}

TDefaults::TDefaults() = default;
TDefaults::~TDefaults() = default;

TDataProvider* TDefaults::GetDefaultDataProvider()
{
    // Setting null through the setter brings this back into play: the next read creates a fresh
    // object. The default supplier works the same way.
    if (!FDefaultDataProvider)
        FDefaultDataProvider = InstantCreate<TDataProvider>();
    return FDefaultDataProvider.get();
}

void TDefaults::SetDefaultDataProvider(TDataProvider* Value)
{
    FDefaultDataProvider = Value;
}

TSupplier* TDefaults::GetDefaultSupplier()
{
    if (!FDefaultSupplier)
        FDefaultSupplier = InstantCreate<TSupplier>();
    return FDefaultSupplier.get();
}

void TDefaults::SetDefaultSupplier(TSupplier* Value)
{
    FDefaultSupplier = Value;
}

bool TDefaults::LoadFromFile(const QString& FileName)
{
    FFileName = FileName;
    QFile File(FileName);
    if (!File.exists())
        return false;
    try {
        // Raised inside the try block so that a failure to open gets the same message, with the
        // file name, as a failure to parse.
        if (!File.open(QIODevice::ReadOnly))
            throw Exception(File.errorString());
        InstantReadObject(&File, this, TInstantStreamFormat::Xml);
        // Sets built before the read could still refer to the earlier parts; dropping them makes
        // the next GetFactor collect the parts just read.
        GetFactors()->ResetFactorSets();
    } catch (const Exception& Error) {
        throw Exception(
            Format(u"Standardværdierne i \"%s\" kan ikke læses:\r%s", FileName, Error.Message()));
    }
    return true;
}
