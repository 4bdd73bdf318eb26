/*
 * Keeps the one installed maker in a function-local static, constructed at first use whatever the
 * order of static initialisation.
 */
#include "ui/catalogue/LocalSubjectView.h"

namespace {

TLocalSubjectViewMaker& Installed()
{
    static TLocalSubjectViewMaker Maker;
    return Maker;
}

} // namespace

void InstallLocalSubjectView(TLocalSubjectViewMaker Maker)
{
    Installed() = std::move(Maker);
}

TSubjectViewForm* MakeLocalSubjectView(QWidget* Parent)
{
    return Installed() ? Installed()(Parent) : nullptr;
}
