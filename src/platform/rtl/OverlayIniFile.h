#pragma once

#include "platform/rtl/IniFile.h"

// An ini file of an installation whose folder may be read-only for the user. While the file
// can be written, changes go to it. Otherwise they go to an overlay file of the same name in
// the user's config folder ("Tolvance/<name>"), whose values take precedence over the
// installation's; a key removed from the overlay while the installation's file still holds
// it is remembered there, so that the installation's value does not come back.
class TOverlayIniFile : public TCustomIniFile
{
public:
    explicit TOverlayIniFile(const QString& FileName);
    TOverlayIniFile(const QString& FileName, const QString& OverlayFileName);

    // The overlay of FileName: GenericConfigLocation + "/Tolvance/" + its file name.
    static QString OverlayFileNameFor(const QString& FileName);
    // True when changes go to the overlay.
    bool UsesOverlay() const { return FUseOverlay; }

    QString FileName() const override { return FBase.FileName(); }
    QStringList ReadSections() const override;
    QStringList ReadSection(const QString& Section) const override;
    QStringList ReadSectionValues(const QString& Section) const override;
    bool ValueExists(const QString& Section, const QString& Key) const override;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const override;
    void WriteString(const QString& Section, const QString& Key, const QString& Value) override;
    void DeleteKey(const QString& Section, const QString& Key) override;
    void EraseSection(const QString& Section) override;
    void UpdateFile() override;

protected:
    TOverlayIniFile(const QString& FileName, const QString& OverlayFileName, bool UseOverlay);

private:
    static QString RemovedSection(const QString& Section);
    bool IsRemoved(const QString& Section, const QString& Key) const;

    TIniFile FBase;
    TIniFile FOverlay;
    bool FUseOverlay;
};
