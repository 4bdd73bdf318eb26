#pragma once

#include "Common/Model/files/ProjectFiler.h"

// The standard format: the project tree as the binary object stream. Mode 1, the piecework
// variant, marks the project labour-only when it is attached.
class TNativeProjectFiler : public TProjectFiler
{
public:
    static constexpr quint8 StandardMode = 0;
    static constexpr quint8 PieceworkMode = 1;

    TNativeProjectFiler(TFilers& Collection, TProjectFilerRow Row, quint8 Mode);

    quint8 Mode() const { return FMode; }
    bool IsNative() const override { return true; }
    QString GetExtension() const override;
    QString GetDescription() const override;
    // The prj extension, and the backups' extensions: ".bk" and at least one more character.
    bool CanHandle(const QString& FileName) const override;
    void LoadFromStream(QIODevice& Stream) override;
    void SaveToStream(QIODevice& Stream) override;

protected:
    void ProjectAssigned() override;

private:
    quint8 FMode;
};
