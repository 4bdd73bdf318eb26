#pragma once

#include "Common/Model/files/ProjectFiler.h"
#include "exchange/projects/TreeTracker.h"

class TCsvWriter;
class TTransportFolder;
class TTransportNode;

// The project tree as a flat table for spreadsheets: a row per folder and per line with its
// position and its unit and total prices at four levels. Nothing reads it back, so the format
// saves only: the open dialog does not offer it, and opening a file of it is refused, so that
// no empty project takes the file's name and overwrites it at the next save.
class TCsvProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    TFilerCapabilities GetCapabilities() const override { return fcWrite; }
    // "Formatet understøttes ikke: %s".
    void LoadFromStream(QIODevice& Stream) override;
    void SaveToStream(QIODevice& Stream) override;

private:
    void WriteChildren(TCsvWriter& Writer, const TTransportFolder& Folder);
    void WriteNode(TCsvWriter& Writer, const TTransportNode& Node);
    void WriteRow(TCsvWriter& Writer, const TTransportNode& Node, const QString& Number,
                  double UnitsPerItem);

    TTreeTracker FTracker;
};
