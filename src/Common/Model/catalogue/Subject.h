#pragma once

#include "Common/AbacusSubject.h"

#include <vector>

// Anything a line can take a quantity of; its number is its Id.
class TSubject : public TAbacusSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The second number under which the subject is found; elements store one.
    virtual QString GetAlias() { return {}; }
    virtual void SetAlias(const QString& Value) { Q_UNUSED(Value); }
};

// Subjects handed on by the lookups and searches, one reference each.
using TSubjectList = std::vector<TInstantPtr<TSubject>>;
