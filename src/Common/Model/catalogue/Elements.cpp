// Catalogue elements and products: numbers, keywords and change logs (declared in Subjects.h).
#include "Common/Model/catalogue/Subjects.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/KeywordList.h"

void TElement::AddChangeLogEntry(const QString& Entry, const QDateTime& When)
{
    FChangeLog.SetValue(this, AppendChangeLogEntry(ChangeLog(), Entry, When));
}

void TElement::UpdateKeywords()
{
    TKeywordList List;
    List.AddText(Text());
    SetKeywords(List.GetText());
}

void TElement::BeforeStore()
{
    TSubject::BeforeStore();
    FUpdateTime.SetValue(this, QDateTime::currentDateTime());
    UpdateKeywords();
}

void TProduct::SetNumber(const QString& Value)
{
    TElement::SetNumber(Value);
    FShortNumber.SetValue(this, Id().mid(7, 6));
}

double TProduct::GetArticleTaxValue() const
{
    const auto* Taxes = InstantCast<TTaxes>(FTaxes.Peek());
    return Taxes ? Taxes->Total() : 0;
}

void TProduct::UpdateKeywords()
{
    TKeywordList List;
    List.AddText(Text());
    for (int I = 0; I < FArticles.Count(); ++I)
        if (const auto* Article = InstantCast<TArticle>(FArticles.Items(I)))
            List.AddText(Article->Text());
    SetKeywords(List.GetText());
}
