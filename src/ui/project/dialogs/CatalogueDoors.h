#pragma once

#include "platform/persistence/InstantObject.h"

#include <functional>
#include <memory>

class QWidget;
class TSubjectShopper;
class TSupplier;

// The doors from the project windows into the catalogue forms, which live in a layer above
// them: the catalogue layer sets them once at program start. A door not set leaves the command
// behind it disabled.
struct TCatalogueDoors
{
    // The supplier browser for browsing and editing.
    std::function<void(QWidget* Parent)> BrowseSuppliers;
    // The supplier picker: the chosen supplier, none when cancelled.
    std::function<TInstantPtr<TSupplier>(QWidget* Parent)> PickSupplier;
    // A new subject shopper window owned by Owner (SubjectShopper.h).
    std::function<std::unique_ptr<TSubjectShopper>(QWidget* Owner)> MakeSubjectShopper;
};

TCatalogueDoors& CatalogueDoors();
