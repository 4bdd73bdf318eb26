#pragma once

// Registers the summary classes with the class registry, so that summaries can be made by
// class and grids can name them. The program calls it at start, after the model's classes.
void RegisterSummaryClasses();
