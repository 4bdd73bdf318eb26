#pragma once

#include "Common/AbacusObject.h"

#include <vector>

class TAbacusSummary;
class TExtension;
class TFolder;
class TSubjectSummaryEntry;

// A calculation object handed to an extension: never stored, written as XML under its class
// name without the leading "T".
class TExtensionObject : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QString GetElementName() const override;
};

// One material of an order: number, text, quantity, unit, net unit price and supplier.
class TOrderLine : public TExtensionObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Number READ Number WRITE SetNumber)
    Q_PROPERTY(double Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString UnitName READ UnitName WRITE SetUnitName)
    Q_PROPERTY(double NetUnitPrice READ NetUnitPrice WRITE SetNetUnitPrice)
    Q_PROPERTY(QString SupplierName READ SupplierName WRITE SetSupplierName)

public:
    // The line of a subject entry of a product summary.
    static TInstantPtr<TOrderLine> Create(TSubjectSummaryEntry& Entry);

    const QString& Number() const { return FNumber; }
    void SetNumber(const QString& Value) { FNumber = Value; }
    double Quantity() const { return FQuantity; }
    void SetQuantity(double Value) { FQuantity = Value; }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    const QString& UnitName() const { return FUnitName; }
    void SetUnitName(const QString& Value) { FUnitName = Value; }
    double NetUnitPrice() const { return FNetUnitPrice; }
    void SetNetUnitPrice(double Value) { FNetUnitPrice = Value; }
    const QString& SupplierName() const { return FSupplierName; }
    void SetSupplierName(const QString& Value) { FSupplierName = Value; }

private:
    QString FNumber;
    double FQuantity = 0;
    QString FText;
    QString FUnitName;
    double FNetUnitPrice = 0;
    QString FSupplierName;
};

// The material list of a folder as an order for an order-upload extension: one line per top
// entry of the folder's product summary.
class TOrder : public TExtensionObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString OrderNumber READ OrderNumber WRITE SetOrderNumber)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    // Raises for an entry that is no subject entry.
    static TInstantPtr<TOrder> Create(TAbacusSummary& Summary);

    const QString& OrderNumber() const { return FOrderNumber; }
    void SetOrderNumber(const QString& Value) { FOrderNumber = Value; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }

    void AddLine(TInstantPtr<TOrderLine> Line) { FLines.push_back(std::move(Line)); }
    int LineCount() const { return static_cast<int>(FLines.size()); }
    TOrderLine* GetLine(int Index) const { return FLines.at(Index).get(); }

    // "OrderNumber: Title".
    QString Caption() const override;
    // The order's own values, then its lines in "OrderLines".
    void WriteXMLContent(QXmlStreamWriter& Producer) override;

private:
    QString FOrderNumber;
    QString FTitle;
    std::vector<TInstantPtr<TOrderLine>> FLines;
};

// Sends the order of Folder's product summary, with the folder's external id and caption,
// through Extension, and returns the extension's answer. The answer is outside input: the
// caller shows it (ShowExtensionAnswer), never opens it unchecked.
QString UploadOrder(TExtension& Extension, TAbacusSummary& ProductSummary, TFolder& Folder);
