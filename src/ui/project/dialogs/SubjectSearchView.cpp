/*
 * Keeps the maker in a function-local static, built on first use, so that installing it does not
 * depend on the order of static initialization.
 */
#include "ui/project/dialogs/SubjectSearchView.h"

namespace {

TSubjectSearchViewMaker& Installed()
{
    static TSubjectSearchViewMaker Maker;
    return Maker;
}

} // namespace

void InstallSubjectSearchView(TSubjectSearchViewMaker Maker)
{
    Installed() = std::move(Maker);
}

bool HasSubjectSearchView()
{
    return bool(Installed());
}

std::unique_ptr<TSubjectSearchView> MakeSubjectSearchView(QWidget* Parent)
{
    return Installed() ? Installed()(Parent) : nullptr;
}
