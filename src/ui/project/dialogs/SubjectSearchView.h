#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TSubject;

// The catalogue's search view as the project window's dialogs embed it. The catalogue forms
// lie above these dialogs, so they install the maker at start; without one the dialogs offer
// no search.
class TSubjectSearchView
{
public:
    virtual ~TSubjectSearchView() = default;

    // The view itself, a child of the host it was made for.
    virtual QWidget* Widget() = 0;
    // One bit per search mode: 0 text, 1 trade groups, 2 product groups, 3 labour groups.
    virtual void SetOfferedModes(int Modes) = 0;
    virtual void SetSearchMode(int Mode) = 0;
    // The subject under the cursor; none when nothing is shown.
    virtual TSubject* FocusedSubject() const = 0;
    virtual int NavigationWidth() const = 0;
    virtual void SetNavigationWidth(int Width) = 0;
    // Reads the group trees of the navigation panel.
    virtual void ReadNavigation() = 0;
    // Makes the search text the active control with its whole text selected.
    virtual void FocusSearchText() = 0;

    // Raised when the search text gains or loses the focus, and when the navigation panel
    // changes its width.
    std::function<void()> OnSearchEnter;
    std::function<void()> OnSearchExit;
    std::function<void()> OnNavigationResize;
};

// Makes a search view for Parent, with its status filters, subject changes and multi-select
// switched off.
using TSubjectSearchViewMaker = std::function<std::unique_ptr<TSubjectSearchView>(QWidget* Parent)>;

// Installs (or, with none, removes) the maker of the search views.
void InstallSubjectSearchView(TSubjectSearchViewMaker Maker);
bool HasSubjectSearchView();
// A new search view for Parent; none while no maker is installed.
std::unique_ptr<TSubjectSearchView> MakeSubjectSearchView(QWidget* Parent);
