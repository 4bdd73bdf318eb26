#pragma once

#include "Common/Model/files/ProjectFiler.h"

// Projects of the electrical CAD program SEE Electrical Building (ebcx); load only. The outside
// converter "SeeImport" turns the file into an open-format project, which is then read.
class TCaddyProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    // The converter's name: it is looked for beside the program first, then on the PATH.
    static constexpr const char* ConverterName = "SeeImport";

    QString GetExtension() const override;
    QString GetDescription() const override;
    TFilerCapabilities GetCapabilities() const override { return fcRead; }
    // Each import has a fresh temporary folder, so that only a file this run of the converter
    // wrote is read; the folder goes in every case. The converter's exit code says nothing.
    void LoadFromFile(const QString& FileName) override;
};
