#pragma once

#include "platform/persistence/InstantObject.h"

#include <functional>
#include <memory>

class QString;
class QWidget;
class TDatabaseProfiles;
class TDatabaseProfilesPanel;
class TObjectInspectorPanel;
class TSubject;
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
    // The start-up's choice among several database profiles: true when the user confirmed one.
    std::function<bool(TDatabaseProfiles& Profiles)> PickDatabaseProfile;
    // The developer's inspector over an object; Title names what it is ("Node", "Linje").
    std::function<void(const QString& Title, TInstantObject* Object)> ShowObjectInspector;
    // The same inspector as a child of Parent, for a window that shows it beside other things.
    std::function<TObjectInspectorPanel*(QWidget* Parent)> MakeObjectInspectorPanel;
    // The list of the user's database profiles as a child of Parent (DatabaseProfilesPanel.h).
    std::function<TDatabaseProfilesPanel*(QWidget* Parent)> MakeDatabaseProfilesPanel;
    // The lookup of one catalogue subject: the chosen subject, none when cancelled.
    std::function<TInstantPtr<TSubject>(QWidget* Parent)> PickSubject;
    // A new subject shopper window owned by Owner (SubjectShopper.h).
    std::function<std::unique_ptr<TSubjectShopper>(QWidget* Owner)> MakeSubjectShopper;
};

TCatalogueDoors& CatalogueDoors();
