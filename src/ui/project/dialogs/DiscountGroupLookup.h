#pragma once

#include "platform/persistence/InstantTypes.h"

#include <functional>

class QWidget;
class TDiscountGroup;

// The catalogue's discount-group lookup as the project window's dialogs open it. The catalogue
// forms lie above these dialogs, so they install it at start; without one no group is chosen.
// The lookup starts at Group and answers true when the user chose another, then in Group.
using TDiscountGroupLookup = std::function<bool(QWidget* Parent, TInstantPtr<TDiscountGroup>& Group)>;

// Installs (or, with none, removes) the lookup.
void InstallDiscountGroupLookup(TDiscountGroupLookup Lookup);
bool HasDiscountGroupLookup();
bool LookupDiscountGroup(QWidget* Parent, TInstantPtr<TDiscountGroup>& Group);
