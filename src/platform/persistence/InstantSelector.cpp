/*
 * Runs a command through a connector and keeps the objects found until the selector is closed or
 * opened again.
 */
#include "platform/persistence/InstantSelector.h"

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

TInstantSelector::TInstantSelector(TInstantConnector* Connector)
    : FConnector(Connector)
{
}

void TInstantSelector::Open()
{
    // Dropping the former result first means that a failed query leaves the selector empty and
    // inactive.
    Close();
    // Looked up at each opening, so the default connector may be set after the selector is made.
    TInstantConnector* Connector = FConnector ? FConnector : TInstantConnector::DefaultConnector();
    if (!Connector)
        throw EInstantError(u"No connector for the query %1"_s.arg(FCommand));
    FObjects = Connector->ExecuteQuery(FCommand, FParameters, FMaxCount);
    FActive = true;
}

void TInstantSelector::Close()
{
    FObjects.clear();
    FActive = false;
}

TInstantObject* TInstantSelector::Objects(int Index) const
{
    if (Index < 0 || Index >= ObjectCount())
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
    return FObjects[Index].get();
}
