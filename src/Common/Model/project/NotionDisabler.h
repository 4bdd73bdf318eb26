#pragma once

#include "platform/persistence/InstantObject.h"

// A subject whose fastening supplement a project has switched off.
class TNotionDisabler : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantString FSubjectId{this, "SubjectId", 0};
};
