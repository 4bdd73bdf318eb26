#pragma once

#include "Common/Model/project/Folder.h"

// The folder a subject's content is copied into when a line expands it.
class TSubjectContent : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT
};
