#pragma once

#include <QPixmap>

// The state pictures of the product editor's assembly grid, painted once in the size of a
// small icon: a discontinued assembly (shown beside its type) and a locked one.
enum class TAssemblyStateImage { Discontinued, Locked };

const QPixmap& AssemblyStateImage(TAssemblyStateImage Image);
