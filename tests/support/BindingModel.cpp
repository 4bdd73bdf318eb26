/*
 * Builds the lines and folders that the binding tests show, and works out a line's prices on
 * demand. An attribute change marks the line dirty, the next Price call recalculates and caches,
 * and Total scales that result by the quantity. NewBindFolder fills its folder through AddLine,
 * and ShowLines hands a folder to an exposer.
 */
#include "support/BindingModel.h"

#include "platform/binding/InstantExposer.h"

namespace {
// The variable exists for its initializer, which registers both classes without a call from the
// tests.
const bool Registered = [] {
    InstantRegisterClass<TBindLine>();
    InstantRegisterClass<TBindFolder>();
    return true;
}();
} // namespace

TBindPrice TBindLine::Price() const
{
    // The flag starts true, so the first read calculates too. A unit price of 10 gives 10 net and
    // 12.5 gross.
    if (FDirty) {
        ++Calculations;
        TBindValues Article;
        Article.SetNet(UnitPrice());
        Article.SetGross(UnitPrice() * 1.25);
        TBindValues Labour;
        Labour.SetNet(Minutes());
        Labour.SetGross(Minutes());
        FPrice.SetArticle(Article);
        FPrice.SetLabour(Labour);
        FDirty = false;
    }
    return FPrice;
}

TBindPrice TBindLine::Total() const
{
    // Reading through Price means that a total on a dirty line also adds one to Calculations.
    const TBindPrice Unit = Price();
    TBindValues Article;
    Article.SetNet(Unit.Article().Net() * Quantity());
    Article.SetGross(Unit.Article().Gross() * Quantity());
    TBindValues Labour;
    Labour.SetNet(Unit.Labour().Net() * Quantity());
    Labour.SetGross(Unit.Labour().Gross() * Quantity());
    TBindPrice Result;
    Result.SetArticle(Article);
    Result.SetLabour(Labour);
    return Result;
}

TBindLine* TBindFolder::AddLine(const QString& Number, double Quantity, double UnitPrice)
{
    TInstantPtr<TBindLine> Line = InstantCreate<TBindLine>();
    Line->SetNumber(Number);
    Line->SetQuantity(Quantity);
    Line->SetUnitPrice(UnitPrice);
    FLines.Add(Line);
    return Line.get();
}

TInstantPtr<TBindFolder> NewBindFolder(int Count)
{
    TInstantPtr<TBindFolder> Folder = InstantCreate<TBindFolder>();
    for (int I = 1; I <= Count; ++I)
        Folder->AddLine(QString::number(I), I, 10.0 * I);
    return Folder;
}

void SetParentIds(TBindFolder& Folder, std::initializer_list<const char*> Parents)
{
    int Index = 0;
    // Parents may hold no more entries than the folder has lines; lines past its end keep their
    // parent id.
    for (const char* Parent : Parents)
        Folder.Lines(Index++)->SetParentId(QString::fromLatin1(Parent));
}

void ShowLines(TInstantExposer& Exposer, TBindFolder* Folder)
{
    Exposer.SetObjectClass(&TBindLine::staticMetaObject);
    Exposer.SetMode(TInstantExposerMode::Content);
    Exposer.SetContainerName(QStringLiteral("Lines"));
    Exposer.SetSubject(Folder);
    Exposer.Open();
}
