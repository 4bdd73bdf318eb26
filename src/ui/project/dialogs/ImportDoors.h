#pragma once

#include <QString>

#include <functional>

class QWidget;
class TAbacusNode;
class TSupplier;

// The doors from the project windows and the catalogue forms into the import wizards, which
// live in a layer above both: the wizards' layer sets them once at program start. A door not
// set leaves the command behind it disabled.
struct TImportDoors
{
    // The discount import wizard for the supplier's agreement; true when it ended with OK.
    std::function<bool(QWidget* Parent, TSupplier& Supplier)> ImportAgreement;
    // The folder import wizard over pasted text; true when it added folders to Target.
    std::function<bool(QWidget* Parent, TAbacusNode& Target, const QString& Text)> ImportFolderRows;
};

TImportDoors& ImportDoors();
