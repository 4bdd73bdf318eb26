#pragma once

#include "foundation/Pipes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// What the bridge client takes from the preferences: the folder of the bridge program
// (empty: the program folder) and the Windows version override.
struct TBridgeSettings
{
    QString ExtensibilityBridgePath;
    QString WindowsVersion;
};

// The client of the outside bridge program: starts it when its pipe is missing, talks to it
// over the pipe "Quorva.Extensibility.Bridge.<process id>" and ends only the process it
// started itself. Every call blocks the calling thread until the bridge answers or its
// time-out passes.
class TExtensibilityBridge
{
public:
    // The bridge program's file name: the Windows name without ".exe", as for the launcher.
    static constexpr auto BridgeFileName = "Quorva.Bridge";
    // How long a file conversion may take; other calls take TPipeClient's default.
    static constexpr int ConvertTimeout = 600000;

    explicit TExtensibilityBridge(QString PipeName);
    ~TExtensibilityBridge();
    TExtensibilityBridge(const TExtensibilityBridge&) = delete;
    TExtensibilityBridge& operator=(const TExtensibilityBridge&) = delete;

    // The preferences are read through Provider at each start (until the application state
    // installs one, both values are empty).
    void SetSettingsProvider(std::function<TBridgeSettings()> Provider);
    TBridgeSettings Settings() const;

    QString GetBridgePath() const;
    const TPipeClient& PipeClient() const { return FPipeClient; }
    bool Started() const { return FStarted; }

    // Raises "<path> is missing" or "Unable to start <path>".
    void Start();
    // Ends the process that Start started, if any.
    void Stop();
    void StartIfNeeded();
    // Raises "Failed to connect to bridge" when a restarted bridge does not answer in time.
    void EnsureConnected();

    // One remote call; a bridge error answer raises Exception with the bridge's text. A pipe
    // failure before the request went out reconnects and tries once more; one after it is
    // raised, since the bridge may already have done the work.
    QString Call(const QString& Method, const QStringList& Args,
                 int Timeout = TPipeClient::DefaultResponseTimeout);

    QStringList GetExtensionNames();
    QString GetExtensionTitle(const QString& Name);
    QString GetExtensionTypeId(const QString& Name);
    QString GetExtensionIcon16Data(const QString& Name);
    QString GetExtensionIcon32Data(const QString& Name);
    QStringList GetExtensionSettingKeys(const QString& Name);
    QString GetExtensionSettingValue(const QString& Name, const QString& Key);
    void SetExtensionSettingValue(const QString& Name, const QString& Key, const QString& Value);
    QString ConvertFile(const QString& Name, const QString& Conversion, const QString& Source,
                        const QString& Target);
    QString SendMail(const QString& Name, const QString& Subject, const QString& Body,
                     const QString& Recipient);
    QString UploadOrder(const QString& Name, const QString& OrderText);
    QString LookupComponents(const QString& Name, const QString& Caption, const QString& Text);
    QString ShowComponentDetails(const QString& Name, const QString& Caption, const QString& Text,
                                 bool Flag);
    QString ShopForComponents(const QString& Name, const QString& Caption);

private:
    bool ProcessRunning() const;
    QString Send(const QByteArray& Request, int Timeout);

    bool FStarted = false;
    TPipeClient FPipeClient;
    std::unique_ptr<QProcess> FProcess;
    std::function<TBridgeSettings()> FSettingsProvider;
};

// "Quorva.Extensibility.Bridge." followed by this process's id.
QString BridgePipeName();
// The one bridge client of the run, made on first use.
TExtensibilityBridge& ExtensibilityBridge();
