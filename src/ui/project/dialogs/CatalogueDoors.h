#pragma once

#include "platform/persistence/InstantObject.h"

#include <functional>

class QWidget;
class TSubject;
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
    // The lookup of one catalogue subject: the chosen subject, none when cancelled.
    std::function<TInstantPtr<TSubject>(QWidget* Parent)> PickSubject;
};

TCatalogueDoors& CatalogueDoors();
