// The defaults of TGlobalObjects: the defaults file, or the built-in values without one.
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/suppliers/Contacts.h"

using namespace Qt::StringLiterals;

// Loaded on first use and then kept. FDefaults is set last, so an exception while loading or
// building leaves it empty and the next call tries again. For the same reason BuildDefaults must
// work on its parameter and not call Defaults(), which would start over.
TDefaults& TGlobalObjects::Defaults()
{
    if (!FDefaults) {
        TInstantPtr<TDefaults> Loaded = InstantCreate<TDefaults>();
        if (!Loaded->LoadFromFile(ProgramFileName(u".def"_s)))
            BuildDefaults(*Loaded);
        FDefaults = Loaded;
    }
    return *FDefaults;
}

void TGlobalObjects::BuildDefaults(TDefaults& Defaults)
{
    Defaults.SetDefaultSupplier(FindOrCreateSupplier(u"0000001"_s, u"Quorva"_s).get());
    Defaults.SetDefaultDataProvider(FindOrCreateDataProvider(u"0000001"_s, u"Quorva"_s).get());
    Defaults.SetEnvironmentTypeFactor(1.0);
    // Zero means no price of its own: GetLabourHourPrice then takes the catalogue's.
    Defaults.SetLabourHourPrice(0);
    TDefaultFactors* Factors = Defaults.GetFactors();
    Factors->SetDetailTexts(u"AC"_s, u"Fastpristillæg;Befæstigelse;Svind;Mat.omkostninger, variable"_s);
    Factors->SetDetailTexts(u"AG"_s, u"Avance*;Mat.omkostninger, faste*"_s);
    Factors->SetDetailTexts(u"LC"_s, u"Fastpristillæg;Sociale ydelser;Arb.omkostninger, variable"_s);
    Factors->SetDetailTexts(u"LG"_s, u"Avance*;Arb.omkostninger, faste*"_s);
    for (TAbacusScope Scope : {scArticle, scLabour}) {
        for (TAbacusLevel Level : {lvBase, lvList, lvNet, lvCost, lvGross}) {
            TFolderFactor* Factor = Factors->Part(Scope, Level);
            // A scope need not have a factor at each level.
            if (!Factor)
                continue;
            // List and net get the neutral factor 1.0 and no details.
            if (Level == lvList || Level == lvNet) {
                Factor->SetValue(1.0);
                continue;
            }
            QStringList Texts;
            Factors->GetDetailTexts(Scope, Level, Texts);
            for (QString Text : Texts) {
                TInstantPtr<TAbacusFactorDetail> Detail = InstantCreate<TAbacusFactorDetail>();
                // The trailing star is a mark and not part of the text: "Avance*" becomes the
                // contribution "Avance", while "Svind" is kept as it is and is no contribution.
                Detail->SetIsContribution(Text.endsWith(u'*'));
                if (Detail->IsContribution())
                    Text.chop(1);
                Detail->SetText(Text);
                Detail->SetValue(0);
                Factor->AddDetail(Detail);
            }
        }
    }
}
