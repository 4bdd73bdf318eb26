#pragma once

#include <functional>

class QWidget;
class TDatabaseProfiles;

// The list of the user's database profiles as the preferences embed it. The profile forms lie
// in the catalogue layer above the project windows, which reach them through this interface
// (made by CatalogueDoors().MakeDatabaseProfilesPanel). The panel edits the collection it is
// given in place; Cancel puts back what it held when it was given.
class TDatabaseProfilesPanel
{
public:
    virtual ~TDatabaseProfilesPanel() = default;

    // The panel itself, a child of the host it was made for.
    virtual QWidget* Widget() = 0;
    // The collection to edit (not owned), or none.
    virtual void SetProfiles(TDatabaseProfiles* Profiles) = 0;
    // The selected profile becomes the current one.
    virtual void Apply() = 0;
    virtual void Cancel() = 0;
    virtual int ProfileCount() const = 0;

    // Raised after each change of the collection (a profile added, renamed or removed).
    std::function<void()> OnChanged;
};
