#pragma once

class TInstantObject;

// The values the catalogue's grids show that the classes do not publish: a subject's alias and
// working status, a supplier's shown number, the short name of an article's supplier, an
// assembly's type and data provider, the texts of a substitution item's subjects. Registered
// once; repeated calls change nothing.
void RegisterCatalogueFields();

// The working status of an element (TElementStatus); 0 for any other object.
int ElementStatusOf(const TInstantObject* Object);
// Sets an element's working status; other objects are left alone.
void SetElementStatus(TInstantObject* Object, int Status);
