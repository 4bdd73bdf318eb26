#pragma once

#include "platform/persistence/InstantObject.h"

class TLine;
class TProduct;
class TSubject;
class TSupplier;

// How the summary kinds key a line. A line's article price counts unless IgnoreArticlePrice
// is set; its article value is its own ArticleValue.

// The line's product subject; none when the article price is ignored or the subject is no
// product.
TProduct* GetSupplierSummaryProduct(TLine* Line);
// The product's discount group; for a line without subject but with an article value the
// default group of the defaults' supplier; none otherwise.
TInstantPtr<TInstantObject> GetDiscountGroupSummaryKey(TLine* Line);
// The application's local supplier for a local subject, the subject's supplier for a
// catalogue subject; for a line without subject but with minutes of its own the defaults'
// supplier; none otherwise and for a module.
TInstantPtr<TInstantObject> GetLabourProviderSummaryKey(TLine* Line);
// The subject of an assembly, labour or addition line; none otherwise.
TInstantObject* GetLabourSummaryKey(TLine* Line);

// The line's subject has a catalogue product whose Id begins with "99": such products stand
// for no material and are left out of article summaries.
bool IsReservedProductLine(TLine* Line);
// The supplier a subject is bought from: a product's current article's supplier (else the
// defaults' supplier), the supplier of another element's data provider (the defaults' data
// provider when it names none); none otherwise.
TInstantPtr<TSupplier> SubjectSupplier(TSubject* Subject);
// The defaults' supplier.
TSupplier* DefaultSupplier();
