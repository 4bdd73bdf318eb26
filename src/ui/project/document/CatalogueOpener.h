#pragma once

#include "ui/project/document/InstrumentationGateway.h"

#include <QString>

// The component catalogue of the extensions, searching for Query: Handlers are registered with
// the shopping gateway first, so that what the user picks there reaches them, and the
// extension's answer is shown. False without such an extension.
bool ShowComponentCatalog(const QString& Query, const TShoppingHandlers& Handlers);
// The web catalogues of the component-shop extension, the same way; false without one.
bool ShowWebCatalogs(const TShoppingHandlers& Handlers);
