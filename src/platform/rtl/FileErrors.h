#pragma once

#include <QString>

// Why a system call on a file failed, as a user reads it: Danish for what users meet most
// ("Disken er fuld", "Adgang nægtet"), the system's own text otherwise.
QString FileErrorText(int Error);
