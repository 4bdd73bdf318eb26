#pragma once

#include "Common/Trenqo/SystemClipboard.h"

// The desktop's clipboard for the node clipboard.
class TDesktopClipboard : public ISystemClipboard
{
public:
    bool HasFormats() const override;
    QString Text() const override;
    void Clear() override;
};
