// Catalogue elements: keywords and change logs (declared in Element.h).
#include "Common/Model/catalogue/Element.h"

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
