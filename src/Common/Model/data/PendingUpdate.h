#pragma once

// A system update from a master installation is waiting: automatic update is on, the update
// folder is set and one of the update files there is newer than the user database. The
// suppliers are then read-only, as the update will replace the user database.
bool HasPendingUpdateFiles();
