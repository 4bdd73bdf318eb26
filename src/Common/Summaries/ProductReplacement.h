#pragma once

#include <functional>

class TAbacusNode;
class TSubject;

// Replaces one subject by another in every line below a node. The agents layer, which lies
// above the summaries, installs it at start.
using TSubjectReplacement = std::function<void(TAbacusNode* Root, TSubject* Old, TSubject* New)>;

void InstallSubjectReplacement(TSubjectReplacement Replacement);
// Raises a Danish error, and changes nothing, while no replacement is installed.
void ReplaceSubject(TAbacusNode* Root, TSubject* Old, TSubject* New);
