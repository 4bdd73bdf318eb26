#pragma once

// Registers the project formats in their rows of the registry (once; later calls do nothing).
void RegisterProjectFilers();
