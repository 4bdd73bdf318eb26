/*
 * Turns a folder's product summary into an order and sends it as XML through an extension.
 * UploadOrder has TOrder copy each top entry into a line, adds the folder's id and caption, and
 * returns the extension's answer.
 */
#include "Common/Summaries/OrderUpload.h"

#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/SubjectSummary.h"
#include "foundation/Extensibility.h"
#include "foundation/utils/Utility.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

QString TExtensionObject::GetElementName() const
{
    // Drops the first character of the class name: TOrderLine is written as "OrderLine".
    return ClassName().mid(1);
}

TInstantPtr<TOrderLine> TOrderLine::Create(TSubjectSummaryEntry& Entry)
{
    TInstantPtr<TOrderLine> Line = InstantCreate<TOrderLine>();
    Line->SetNumber(Entry.GetNumber());
    Line->SetText(Entry.GetText());
    Line->SetQuantity(Entry.Quantity());
    Line->SetUnitName(Entry.GetSubjectUnitName());
    Line->SetNetUnitPrice(Entry.NetUnitPrice());
    Line->SetSupplierName(Entry.GetSupplierShortName());
    return Line;
}

TInstantPtr<TOrder> TOrder::Create(TAbacusSummary& Summary)
{
    TInstantPtr<TOrder> Order = InstantCreate<TOrder>();
    for (int I = 0; I < Summary.Count(); ++I) {
        auto* Entry = InstantCast<TSubjectSummaryEntry>(Summary.Entry(I));
        // One entry of another kind abandons the whole order, so no partial order is returned.
        if (!Entry)
            throw Exception(u"Invalid class typecast"_s);
        Order->AddLine(TOrderLine::Create(*Entry));
    }
    return Order;
}

QString TOrder::Caption() const
{
    return u"%1: %2"_s.arg(FOrderNumber, FTitle);
}

void TOrder::WriteXMLContent(QXmlStreamWriter& Producer)
{
    TExtensionObject::WriteXMLContent(Producer);
    // The element is written for an order without lines too, then empty.
    Producer.writeStartElement(u"OrderLines"_s);
    for (const TInstantPtr<TOrderLine>& Line : FLines)
        Line->WriteXML(Producer);
    Producer.writeEndElement();
}

QString UploadOrder(TExtension& Extension, TAbacusSummary& ProductSummary, TFolder& Folder)
{
    THourglass Busy;
    TInstantPtr<TOrder> Order = TOrder::Create(ProductSummary);
    // The id names the order at the wholesaler from now on: a project closed without saving it
    // would send the next upload as a new order.
    const bool NewId = Folder.ExternalId().isEmpty();
    // NewId had to be read before this call, which gives a folder without an id one. Only a new id
    // marks the project as changed; repeated uploads reuse the old one.
    Order->SetId(Folder.GetExternalIdEnsured());
    if (TProject* Project = Folder.GetProject(); NewId && Project)
        Project->Changed();
    Order->SetTitle(Folder.Caption());
    return Extension.UploadOrder(Order->GetAsXML());
}
