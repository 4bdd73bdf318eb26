#pragma once

#include <functional>

// How a project filer opens a file through its project.
enum class TProjectOpenMode { Read = 0, Write = 1 };

// A project's progress handler during long loads and saves; clearing Continue cancels.
using TProjectProgressEvent = std::function<void(int Percent, bool& Continue)>;
