#pragma once

class QWidget;
class TInstantObject;

// The developer's object inspector embedded in a window of the project layer (the object
// explorer). The inspector lies in the catalogue layer above, which makes it through
// CatalogueDoors().MakeObjectInspectorPanel.
class TObjectInspectorPanel
{
public:
    virtual ~TObjectInspectorPanel() = default;

    // The inspector itself, a child of the host it was made for.
    virtual QWidget* Widget() = 0;
    // The object shown; none clears the inspector.
    virtual void InspectObject(TInstantObject* Object) = 0;
};
