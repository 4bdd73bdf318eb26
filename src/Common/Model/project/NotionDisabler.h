#pragma once

#include "platform/persistence/InstantObject.h"

// A subject whose fastening supplement a project has switched off.
class TNotionDisabler : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString SubjectId READ SubjectId WRITE SetSubjectId)

public:
    // The subject's base number.
    const QString& SubjectId() const { return FSubjectId.Value(); }
    void SetSubjectId(const QString& Value) { FSubjectId.SetValue(this, Value); }

private:
    TInstantString FSubjectId{this, "SubjectId", 0};
};
