#pragma once

// Registers the project formats in their rows of the registry, and the reader of the price
// book; later calls change nothing.
void RegisterProjectFilers();
