#include "ui/catalogue/ArticlePricingGrid.h"

#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/rtl/EditMask.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

const QString TArticlePricingGrid::ProductIdMask = u"00.00000.000000;0;_"_s;

namespace {

enum TPricingStatus { psValid = 0, psArticleMissing = 1, psProductMissing = 2 };

QString NonZero(const QString& Pattern, double Value, const QString& Suffix = QString())
{
    return Value == 0 ? QString() : FormatFloat(Pattern, Value) + Suffix;
}

} // namespace

TArticlePricingGrid::TArticlePricingGrid(QWidget* Parent)
    : TTrenqoDBGrid(Parent)
{
    SetKeyFieldName(u"Id"_s);
    AddColumn(u"Status"_s, QString())->SetWidth(22);
    TTrenqoGridColumn* Ean = AddColumn(u"ProductId"_s, u"EAN nr."_s);
    Ean->SetWidth(120);
    Ean->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString& Text) {
        return FormatMaskText(ProductIdMask, Text);
    };
    AddColumn(u"DisplayText"_s, u"Tekst"_s)->SetWidth(220);
    AddColumn(u"EffectiveUnitName"_s, u"Enhed"_s)->SetWidth(50);
    for (const auto& [Field, Caption] : {std::pair(u"EffectiveListPrice"_s, u"Listepris"_s),
                                         std::pair(u"EffectiveDiscountRate"_s, u"Rabat"_s),
                                         std::pair(u"EffectiveNetPrice"_s, u"Nettopris"_s)}) {
        TTrenqoGridColumn* Column = AddColumn(Field, Caption);
        Column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const bool Rate = Field == u"EffectiveDiscountRate"_s;
        Column->OnGetText = [this, Rate](TTrenqoGridColumn&, const QModelIndex& Node, const QString&) {
            const double Value = Node.data(TInstantExposer::ValueRole).toDouble();
            return Rate ? NonZero(u"0.00"_s, Value, u"%"_s) : NonZero(u"0.00"_s, Value);
        };
    }
    ColumnByField(u"Status"_s)->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString&) {
        return QString();
    };
    OnCustomDrawCell = [this](TTrenqoCustomGrid&, TTrenqoCellDraw& Draw) {
        if (Draw.Selected)
            return;
        const QPalette& Palette = palette();
        Draw.Background =
            IsCellReadOnly(Draw.Node) ? Palette.color(QPalette::Button) : Palette.color(QPalette::Base);
        Draw.TextColor =
            IsCellReadOnly(Draw.Node) || IsOwnValue(Draw.Node) ? QColor(Qt::black) : QColor(0x808080);
    };
}

TArticlePricing* TArticlePricingGrid::PricingOf(const QModelIndex& Node) const
{
    return InstantCast<TArticlePricing>(ObjectOf(Node));
}

bool TArticlePricingGrid::IsOwnValue(const QModelIndex& Node) const
{
    TArticlePricing* Pricing = PricingOf(Node);
    const TTrenqoGridColumn* Column = ColumnAt(Node.column());
    if (!Pricing || !Column)
        return true;
    const QString& Field = Column->FieldName();
    if (Field == u"DisplayText"_s)
        return !Pricing->Text().isEmpty();
    if (Field == u"EffectiveUnitName"_s)
        return !Pricing->UnitName().isEmpty();
    if (Field == u"EffectiveDiscountRate"_s)
        return Pricing->DiscountRate() != 0;
    if (Field == u"EffectiveNetPrice"_s)
        return Pricing->NetPrice() != 0;
    if (Field == u"EffectiveListPrice"_s)
        return Pricing->ListPrice() != 0;
    return true;
}

bool TArticlePricingGrid::IsCellReadOnly(const QModelIndex& Node) const
{
    if (!CanEditCell(Node))
        return true;
    const TTrenqoGridColumn* Column = ColumnAt(Node.column());
    TArticlePricing* Pricing = PricingOf(Node);
    return Column && Pricing && Column->FieldName() == u"EffectiveListPrice"_s &&
           Pricing->Status() == psValid;
}

bool TArticlePricingGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    if (Trigger != QAbstractItemView::NoEditTriggers && IsCellReadOnly(Index))
        return false;
    return TTrenqoDBGrid::edit(Index, Trigger, Event);
}

void TArticlePricingGrid::DoAfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Node,
                                          int Column)
{
    TTrenqoDBGrid::DoAfterDrawCell(Canvas, Rect, Node, Column);
    const TTrenqoGridColumn* Shown = ColumnAt(Column);
    TArticlePricing* Pricing = PricingOf(Node);
    if (!Shown || !Pricing || Shown->FieldName() != u"Status"_s)
        return;
    static const QStyle::StandardPixmap Icons[] = {
        QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    const int Status = std::clamp(Pricing->Status(), 0, 2);
    const int Size = std::min(Rect.height(), 16);
    style()->standardIcon(Icons[Status]).paint(&Canvas, QRect(Rect.topLeft(), QSize(Size, Size)));
}
