#pragma once

#include "Common/Model/project/Folder.h"

// A folder that stands for several folders at once in the folder editor.
class TFolderDelegate : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT
};
