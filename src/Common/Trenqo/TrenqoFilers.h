#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QObject;
class TRegistry;
class TCustomIniFile;

// A small key-value store through which settings objects move their properties.
class TTrenqoFiler
{
public:
    virtual ~TTrenqoFiler() = default;

    virtual void DeleteValue(const QString& Name) = 0;
    virtual int GetDataSize(const QString& Name) = 0;
    virtual QByteArray ReadBinaryData(const QString& Name) = 0;
    virtual bool ReadBoolean(const QString& Name) = 0;
    virtual QDateTime ReadDateTime(const QString& Name) = 0;
    virtual double ReadFloat(const QString& Name) = 0;
    virtual int ReadInteger(const QString& Name) = 0;
    virtual QString ReadString(const QString& Name) = 0;
    virtual bool ValueExists(const QString& Name) = 0;
    virtual void WriteBinaryData(const QString& Name, const QByteArray& Value) = 0;
    virtual void WriteBoolean(const QString& Name, bool Value) = 0;
    virtual void WriteDateTime(const QString& Name, const QDateTime& Value) = 0;
    virtual void WriteFloat(const QString& Name, double Value) = 0;
    virtual void WriteInteger(const QString& Name, int Value) = 0;
    virtual void WriteString(const QString& Name, const QString& Value) = 0;

    // Whose property values count as defaults when the written object has no defaults of
    // its own (not owned).
    const QObject* Defaults = nullptr;
};

// One section of an ini file (not owned). Missing or unreadable values read as 0, false,
// 0.0, no date or empty text.
class TTrenqoIniFileFiler : public TTrenqoFiler
{
public:
    TTrenqoIniFileFiler(TCustomIniFile& IniFile, const QString& Section);

    void DeleteValue(const QString& Name) override;
    int GetDataSize(const QString& Name) override;
    QByteArray ReadBinaryData(const QString& Name) override;
    bool ReadBoolean(const QString& Name) override;
    QDateTime ReadDateTime(const QString& Name) override;
    double ReadFloat(const QString& Name) override;
    int ReadInteger(const QString& Name) override;
    QString ReadString(const QString& Name) override;
    bool ValueExists(const QString& Name) override;
    void WriteBinaryData(const QString& Name, const QByteArray& Value) override;
    void WriteBoolean(const QString& Name, bool Value) override;
    void WriteDateTime(const QString& Name, const QDateTime& Value) override;
    void WriteFloat(const QString& Name, double Value) override;
    void WriteInteger(const QString& Name, int Value) override;
    void WriteString(const QString& Name, const QString& Value) override;

private:
    TCustomIniFile& FIniFile;
    QString FSection;
};

// The open key of a registry object (not owned). Numbers and switches are 32-bit integers,
// floats and dates 8-byte blocks of the double (dates as days since 30 December 1899). A
// value of the wrong type raises EConvertError; a missing text reads as empty.
class TTrenqoRegistryFiler : public TTrenqoFiler
{
public:
    explicit TTrenqoRegistryFiler(TRegistry& Registry);

    void DeleteValue(const QString& Name) override;
    int GetDataSize(const QString& Name) override;
    QByteArray ReadBinaryData(const QString& Name) override;
    bool ReadBoolean(const QString& Name) override;
    QDateTime ReadDateTime(const QString& Name) override;
    double ReadFloat(const QString& Name) override;
    int ReadInteger(const QString& Name) override;
    QString ReadString(const QString& Name) override;
    bool ValueExists(const QString& Name) override;
    void WriteBinaryData(const QString& Name, const QByteArray& Value) override;
    void WriteBoolean(const QString& Name, bool Value) override;
    void WriteDateTime(const QString& Name, const QDateTime& Value) override;
    void WriteFloat(const QString& Name, double Value) override;
    void WriteInteger(const QString& Name, int Value) override;
    void WriteString(const QString& Name, const QString& Value) override;

private:
    void Check(bool Written, const QString& Name) const;

    TRegistry& FRegistry;
};

// A point in time as the Windows program counted it: days since 30 December 1899, the time
// of day as the fraction. 0 stands for "no date" (an invalid QDateTime).
double DateTimeToDays(const QDateTime& Value);
QDateTime DaysToDateTime(double Days);
