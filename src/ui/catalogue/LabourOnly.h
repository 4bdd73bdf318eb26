#pragma once

// Whether a project that prices labour only is open, the price book aside: the catalogue's
// windows then show no material prices.
bool LabourOnlyProjectOpen();
