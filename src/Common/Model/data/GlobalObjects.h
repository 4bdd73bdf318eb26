#pragma once

#include "foundation/Messaging.h"
#include "platform/persistence/InstantTypes.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Exception;
class TClipBoard;
class TDataProvider;
class TDefaults;
class TGlobalStatus;
class TInstantSelector;
class TIntelJournal;
class TPreferences;
class TPriority;
class TProject;
class TPublicDataContext;
class TRecentFileList;
class TSubject;
class TSupplier;
class TTextSchemeCollection;
class TUserDataContext;

// The one application-wide state: the preferences, both databases, the clipboard, the
// recent files, the defaults, the journal and the open projects. Members are made on first
// use and live until the state is freed at the end of the run.
class TGlobalObjects : public TMessagePublisher
{
    Q_OBJECT

public:
    // Progress of the start-up, Position from 0 to 1; -1.0 means finished.
    using TProgressEvent = std::function<void(TGlobalObjects& Sender, const QString& Text, double Position)>;
    // Reads the price book file into a new project; installed by the project file formats.
    using TPriceBookLoader = std::function<TInstantPtr<TProject>(const QString& FileName)>;

    // ProgramFolder holds the files beside the program (ini, defaults, price book); the
    // program's own folder unless a caller names another.
    explicit TGlobalObjects(const QString& ProgramFolder = QString());
    ~TGlobalObjects() override;

    bool Debug = false;
    bool SimulateProjectSaveError = false;
    TProgressEvent OnProgress;
    static void SetPriceBookLoader(TPriceBookLoader Loader);

    // The start-up: SynchronizeData, then InitAssemblyType. Errors pass to the caller, which
    // shows them and ends the program.
    void Initialize();
    void InitAssemblyType();

    // Connects both databases and brings the user database in step with the catalogue: a new
    // one is filled (as is the one built in place of a damaged one, which first gets what can be
    // read of the damaged one), an empty or half-filled one rebuilt, else the suppliers are
    // copied and refreshed (unless a master installation manages the user database). A user
    // database path that cannot take a database (a folder, a file the user may not read and
    // write) is left as it is, and the error says why.
    void SynchronizeData();
    // A legacy agreements file newer than the user database: asks whether to load it in place
    // of the present agreements (the user database is then moved aside), with "Nej" as the
    // default when this very file failed last time; otherwise moves the legacy file to a
    // backup name.
    void CheckLegacyDiscountFile();
    // Converts the legacy agreements file into a new user database and copies and refreshes
    // its suppliers, then ends the progress. A file that cannot be converted gets back what
    // was moved for it: after the user asked for it the error passes on (the start ends),
    // otherwise it is shown and the database is filled without it.
    void FillUserDatabase();
    // Moves the user database aside, builds a new one and fills it.
    void RebuildUserDatabase();
    // A stored supplier for each data provider without one, then every supplier the user has
    // not customised refreshed, in one transaction: a failure stores nothing.
    void UpdateSuppliers();
    void CopyDataProviders();
    void SyncDataProviders();
    // A new supplier (not stored) copied from Provider with its groups stored, not customised.
    TInstantPtr<TSupplier> CopyDataProviderAsSupplier(TDataProvider& Provider);
    // The legacy agreements file converted into the user database, which is replaced only
    // when the whole conversion succeeded; the file then moves to its backup name. A failure
    // leaves the file and the user database as they were, so that the next start tries again.
    void ConvertPrivateData();
    void BackupPrivateData();
    void RestorePrivateData();
    // The system update brings the user database from a master installation: no supplier is
    // copied or refreshed at start-up.
    bool IsUserDatabaseManaged();

    TPreferences& GetPreferences();
    TClipBoard& GetClipboard();
    TDefaults& Defaults();
    TIntelJournal& GetJournal();
    TDataProvider* GetLocalDataProvider();
    TSupplier* GetLocalSupplier();
    // Nothing while the file is missing; asked again on the next call.
    TProject* GetPriceBook();
    TDataProvider* GetStandardDataProvider();
    TPublicDataContext& GetPublicDataContext();
    TUserDataContext& GetUserDataContext();
    TRecentFileList& GetRecentFiles();
    TTextSchemeCollection& GetTextSchemes();
    TGlobalStatus& GetStatus();
    TInstantSelector& GetSupplierSelector();
    // The supplier priorities of the ".pri" file beside the program.
    TPriority& GetPriorities();

    // A file beside the program: the program's base name with Extension (".def").
    QString ProgramFileName(const QString& Extension) const;
    QString GetPublicDatabasePath();
    QString GetUserDatabasePath();
    QString GetPrivateDataFileName();
    QString GetDatabaseBackupFileName();
    QString GetSystemDatabaseFolder();
    QString GetJournalFileName() const;
    // Moves the (disconnected) user database out of the way as "<name>.bak1", or the first
    // number not taken, never over an earlier one; answers the name used, empty when there was
    // no file. Raises when it cannot be moved.
    QString BackupUserDatabase();
    // "<Path>.bak1", or the first number not taken.
    static QString FreeBackupName(const QString& Path);

    TInstantPtr<TSupplier> FindSupplier(const QString& Id);
    TInstantPtr<TSupplier> FindOrCreateSupplier(const QString& Id, const QString& Name);
    TInstantPtr<TDataProvider> FindOrCreateDataProvider(const QString& Id, const QString& Name);
    // The defaults' hour price, else the catalogue's; 0 while no catalogue is connected.
    double GetLabourHourPrice();
    QString GetDatabaseVersion();
    // Labour given as money in old project formats, in minutes at the legacy hour price; 0
    // without an hour price.
    double LegacyAmountToMinutes(double Amount);
    bool HasPriceBook() { return GetPriceBook() != nullptr; }
    // Kind 1 (changing the catalogue) is refused while the catalogue is read-only.
    bool IsSubjectAllowed(const TSubject* Subject, int Kind);

    void AddOpenProject(TProject* Project);
    // Also takes the project's nodes off the clipboard.
    void RemoveOpenProject(TProject* Project);
    int OpenProjectCount() const { return int(FOpenProjects.size()); }
    TProject* GetOpenProject(int Index) const { return FOpenProjects.at(size_t(Index)); }

    bool UseRounding();
    bool IsSecondEdition() const;
    bool GetStartWizard();
    bool GetAnalyticsEnabled();
    bool IsDatabaseUpdateEnabled();
    bool IsWindowsBefore7() { return IsWindowsBefore(u"7"); }
    bool IsWindowsBefore8() { return IsWindowsBefore(u"8"); }
    // [Connection] ReadOnly of the program ini; read-only unless it says otherwise.
    bool IsDatabaseReadOnly();

    std::array<int, 4> GetProgramVersion() const;
    QString GetProgramVersionText() const;

    void AddLogEntry(const QString& Text);
    void LogEntry(const QString& Text, const QString& Details = QString(), bool ShowDetails = false);
    void ClearLogs();
    void SaveLogs();

    void DoProgress(const QString& Text, double Position);
    // The news page in the news reader; BringToFront then raises the calling window.
    void ShowNews(const std::function<void()>& BringToFront, bool Forced);
    // Publishes "DataChange" with the preferences as data.
    void PreferencesChanged();
    // Invalidates every open project that calculates by itself.
    void PrioritiesChanged();

private:
    // What was moved for a conversion of the legacy agreements, to be put back when it fails.
    struct TConversionMoves
    {
        // Where the user database was moved; empty when it was not.
        QString UserDatabase;
        // The legacy file was taken back from its backup name (a rebuild).
        bool LegacyFromBackup = false;
        // The user asked for the conversion.
        bool Asked = false;
    };

    // Connects the user database; a damaged one is kept aside under its backup name and a new
    // one built with what can be read of it.
    void ConnectUserDatabase();
    // Carries what can be read of the damaged database Kept into the new one and tells the user
    // how much, and where the damaged file lies; Details says what the check found.
    void RecoverUserData(const QString& Kept, QString Details);
    void UndoConversion(const TConversionMoves& Moves, const Exception& Error);
    bool IsWindowsBefore(QStringView Version);
    void BuildDefaults(TDefaults& Defaults);
    // Runs one step of the shutdown; a failure is reported and the shutdown goes on.
    void ShutdownStep(const QString& What, const std::function<void()>& Step);

    QString FProgramFolder;
    std::unique_ptr<TPreferences> FPreferences;
    std::unique_ptr<TClipBoard> FClipboard;
    TInstantPtr<TDefaults> FDefaults;
    TInstantPtr<TIntelJournal> FJournal;
    TInstantPtr<TDataProvider> FLocalDataProvider;
    TInstantPtr<TSupplier> FLocalSupplier;
    TInstantPtr<TProject> FPriceBook;
    std::unique_ptr<TPriority> FPriorities;
    TInstantPtr<TDataProvider> FStandardDataProvider;
    bool FStandardDataProviderRead = false;
    std::vector<TProject*> FOpenProjects;
    std::unique_ptr<TPublicDataContext> FPublicDataContext;
    std::unique_ptr<TUserDataContext> FUserDataContext;
    std::unique_ptr<TRecentFileList> FRecentFiles;
    std::unique_ptr<TTextSchemeCollection> FTextSchemes;
    std::unique_ptr<TGlobalStatus> FStatus;
    std::unique_ptr<TInstantSelector> FSupplierSelector;
    TConversionMoves FConversionMoves;
};

// The state, made on the first call.
TGlobalObjects& GlobalObjects();
// Whether the state exists; objects that outlive it ask before they reach it.
bool HasGlobalObjects();
// Frees the state (at the end of the run).
void ReleaseGlobalObjects();
// Makes State the application state in place of the present one (tests run one over a folder
// of their own).
void InstallGlobalObjects(std::unique_ptr<TGlobalObjects> State);
