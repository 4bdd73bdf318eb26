/*
 * Holds the state the whole program shares: preferences, databases, journal, clipboard, price book
 * and the like. Nearly all of it is made on first use by its getter and then kept, so the getters
 * call each other as needed: the database contexts take their paths from the preferences, and the
 * supplier lookups go through the user database. One instance is reached through GlobalObjects();
 * it can be replaced or released, and its destructor saves the journal and recent files and closes
 * the databases. The getters do not connect a database, so code that reads from one must see to
 * that first or check IsConnected.
 */
#include "Common/Model/data/GlobalObjects.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/Priority.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"
#include "foundation/RecentFileList.h"
#include "foundation/TextSchemes.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A static inside a function is made on first use, so the loader can be set before any
// TGlobalObjects exists, and it outlives each of them.
TGlobalObjects::TPriceBookLoader& PriceBookLoader()
{
    static TGlobalObjects::TPriceBookLoader Loader;
    return Loader;
}

std::unique_ptr<TGlobalObjects>& Instance()
{
    static std::unique_ptr<TGlobalObjects> Objects;
    return Objects;
}

// A new, unsaved supplier or data provider.
template <class T>
TInstantPtr<T> NewParty(TInstantConnector* Connector, const QString& Id, const QString& CompanyName,
                        const QString& ShortName)
{
    TInstantPtr<T> Party = InstantCreate<T>(Connector);
    Party->SetId(Id);
    Party->SetCompanyName(CompanyName);
    Party->SetShortName(ShortName);
    return Party;
}

const QString LocalId = u"0000000"_s;
const QString LocalCompanyName = u"Lokale emner"_s;
const QString LocalShortName = u"Lokale"_s;

QString FolderOf(const QString& Path)
{
    return QFileInfo(Path).absolutePath() + u'/';
}

} // namespace

TGlobalObjects& GlobalObjects()
{
    if (!Instance())
        Instance() = std::make_unique<TGlobalObjects>();
    return *Instance();
}

bool HasGlobalObjects()
{
    return Instance() != nullptr;
}

void ReleaseGlobalObjects()
{
    // reset clears the pointer before it deletes the object, so HasGlobalObjects already answers
    // false while the destructor runs. Code called from there must not use GlobalObjects(), which
    // would make a new instance.
    Instance().reset();
}

void InstallGlobalObjects(std::unique_ptr<TGlobalObjects> State)
{
    // The old state goes first, so its files are saved and its databases closed before the new one
    // is in place; plain assignment would run the old destructor with the new state already
    // installed.
    Instance().reset();
    Instance() = std::move(State);
}

// The folder is kept with a trailing slash because ProgramFileName and GetPublicDatabasePath
// append to it directly: "/opt/q" becomes "/opt/q/".
TGlobalObjects::TGlobalObjects(const QString& ProgramFolder)
    : FProgramFolder(ProgramFolder.isEmpty() ? ExeFolder() : QDir(ProgramFolder).absolutePath() + u'/')
{
}

// Every member goes, in a fixed order, whatever fails before it: the recent files are saved
// and both databases closed even when the journal cannot be written.
TGlobalObjects::~TGlobalObjects()
{
    if (FJournal)
        ShutdownStep(u"UserInfo.dat"_s, [this] { FJournal->SaveToFile(GetJournalFileName()); });
    // The selector reads through the user database's connector and must be gone before that
    // context is.
    FSupplierSelector.reset();
    FJournal = nullptr;
    FClipboard.reset();
    FDefaults = nullptr;
    FPreferences.reset();
    FPriceBook = nullptr;
    FPriorities.reset();
    FOpenProjects.clear();
    if (FRecentFiles)
        ShutdownStep(u"Recent Files"_s, [this] {
            // Moving the list out leaves the member empty and destroys the list at the end of the
            // step, even when Save raises.
            const std::unique_ptr<TRecentFileList> RecentFiles = std::move(FRecentFiles);
            RecentFiles->Save();
        });
    FLocalSupplier = nullptr;
    FLocalDataProvider = nullptr;
    FStandardDataProvider = nullptr;
    FStatus.reset();
    FTextSchemes.reset();
    if (FPublicDataContext)
        ShutdownStep(u"catalogue"_s, [this] {
            // Disconnect is called on the whole object because the AfterDisconnect of a subclass
            // would no longer be reached from the base destructor.
            const std::unique_ptr<TPublicDataContext> Context = std::move(FPublicDataContext);
            Context->Disconnect();
        });
    if (FUserDataContext)
        ShutdownStep(u"user database"_s, [this] {
            const std::unique_ptr<TUserDataContext> Context = std::move(FUserDataContext);
            Context->Disconnect();
        });
}

// Keeps a failing step from stopping the ones after it, and from leaving the destructor as an
// exception, which would end the program. If showing the message fails too, it goes to the log.
void TGlobalObjects::ShutdownStep(const QString& What, const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& Error) {
        const QString Message = Format(u"Fejl ved lukning (%s):\r%s", What, QString::fromUtf8(Error.what()));
        try {
            UserInteraction().ShowError(Message);
        } catch (...) {
            qWarning("%s", qUtf8Printable(Message));
        }
    }
}

void TGlobalObjects::SetPriceBookLoader(TPriceBookLoader Loader)
{
    PriceBookLoader() = std::move(Loader);
}

void TGlobalObjects::Initialize()
{
    SynchronizeData();
    InitAssemblyType();
}

void TGlobalObjects::InitAssemblyType()
{
    // The state is recorded in the preferences, where IsSubjectAllowed reads it later; a read-only
    // catalogue is then left untouched.
    GetPreferences().SetDatabaseReadOnly(IsDatabaseReadOnly());
    if (GetPreferences().DatabaseReadOnly())
        return;
    TInstantSQLiteConnector* Catalogue = GetPublicDataContext().Connector();
    // A catalogue without the assembly type "00" is left as it is.
    if (TInstantPtr<TInstantObject> Standard = Catalogue->RetrieveObject(u"TAssemblyType"_s, u"00"_s)) {
        Standard->Changed();
        Standard->Store();
    }
}

TPreferences& TGlobalObjects::GetPreferences()
{
    if (!FPreferences) {
        FPreferences = std::make_unique<TPreferences>(ProgramFileName(u".ini"_s));
        // Connected after construction, so nothing the constructor itself sets is reported as a
        // change.
        connect(FPreferences.get(), &TPreferences::OnChange, this, [this] { PreferencesChanged(); });
    }
    return *FPreferences;
}

TClipBoard& TGlobalObjects::GetClipboard()
{
    if (!FClipboard)
        FClipboard = std::make_unique<TClipBoard>();
    return *FClipboard;
}

TIntelJournal& TGlobalObjects::GetJournal()
{
    if (!FJournal) {
        const QString FileName = GetJournalFileName();
        try {
            FJournal = TIntelJournal::LoadFromFile(FileName);
        } catch (const Exception&) {
            FJournal = nullptr;
        }
        // Reached for a file that is missing, unreadable or of a version below 1. A missing file
        // has size 0, so there is nothing to move aside.
        if (!FJournal || FJournal->JournalVersion() < 1) {
            // A journal that cannot be read is moved aside rather than overwritten by the new
            // one at the end: the mappings it holds may still be recovered.
            if (QFileInfo(FileName).size() > 0)
                QFile::rename(FileName, FreeBackupName(FileName));
            TIntelJournal::RegisterClasses();
            FJournal = InstantCreate<TIntelJournal>();
            // A journal saved with a lower version would be set aside again at the next load.
            FJournal->SetJournalVersion(1);
        }
    }
    return *FJournal;
}

TDataProvider* TGlobalObjects::GetLocalDataProvider()
{
    if (!FLocalDataProvider)
        FLocalDataProvider = NewParty<TDataProvider>(nullptr, LocalId, LocalCompanyName, LocalShortName);
    return FLocalDataProvider.get();
}

TSupplier* TGlobalObjects::GetLocalSupplier()
{
    if (!FLocalSupplier)
        FLocalSupplier = NewParty<TSupplier>(nullptr, LocalId, LocalCompanyName, LocalShortName);
    return FLocalSupplier.get();
}

TProject* TGlobalObjects::GetPriceBook()
{
    if (!FPriceBook) {
        const QString FileName = ProgramFileName(u".prb"_s);
        // No price book is a normal state, answered with null. It is not remembered, so a file
        // that appears later is found by the next call.
        if (!QFile::exists(FileName))
            return nullptr;
        if (!PriceBookLoader())
            throw Exception(Format(
                u"Prisbogen \"%s\" kan ikke indlæses: projektformatet er ikke installeret.", FileName));
        FPriceBook = PriceBookLoader()(FileName);
    }
    return FPriceBook.get();
}

TDataProvider* TGlobalObjects::GetStandardDataProvider()
{
    // The flag, not the pointer, tells that the row was looked up, so a catalogue without this
    // provider is not asked again on each call.
    if (!FStandardDataProviderRead) {
        TInstantPtr<TInstantObject> Found =
            GetPublicDataContext().Connector()->RetrieveObject(u"TDataProvider"_s, u"0000009"_s);
        FStandardDataProvider = InstantCast<TDataProvider>(Found.get());
        FStandardDataProviderRead = true;
    }
    return FStandardDataProvider.get();
}

TPublicDataContext& TGlobalObjects::GetPublicDataContext()
{
    // The context has no QObject owner because the unique_ptr deletes it. The path is read from
    // the preferences at this moment, so the profile must be right before the first call.
    if (!FPublicDataContext)
        FPublicDataContext =
            std::make_unique<TPublicDataContext>(nullptr, GetPublicDatabasePath(), false, Debug);
    return *FPublicDataContext;
}

TUserDataContext& TGlobalObjects::GetUserDataContext()
{
    if (!FUserDataContext)
        FUserDataContext = std::make_unique<TUserDataContext>(nullptr, GetUserDatabasePath(), Debug);
    return *FUserDataContext;
}

TRecentFileList& TGlobalObjects::GetRecentFiles()
{
    if (!FRecentFiles) {
        FRecentFiles = std::make_unique<TRecentFileList>(20);
        FRecentFiles->Load();
    }
    return *FRecentFiles;
}

TTextSchemeCollection& TGlobalObjects::GetTextSchemes()
{
    if (!FTextSchemes) {
        // Filled as a local first: if loading raises, the member stays empty and the next call
        // loads again instead of returning a half-read collection.
        auto Schemes = std::make_unique<TTextSchemeCollection>();
        LoadTextSchemes(*Schemes, ProgramFileName(u".sch"_s));
        FTextSchemes = std::move(Schemes);
    }
    return *FTextSchemes;
}

TGlobalStatus& TGlobalObjects::GetStatus()
{
    if (!FStatus)
        FStatus = std::make_unique<TGlobalStatus>(*this);
    return *FStatus;
}

TPriority& TGlobalObjects::GetPriorities()
{
    if (!FPriorities) {
        // The priorities look their suppliers up through FindSupplier, which gives nothing while
        // the user database is disconnected.
        auto Priorities =
            std::make_unique<TPriority>([this](const QString& Id) { return FindSupplier(Id); });
        Priorities->LoadFromFile(ProgramFileName(u".pri"_s));
        // Set after loading, so that reading the file does not count as a change by the user.
        Priorities->OnChange = [this](TPriority&) {
            PrioritiesChanged();
        };
        FPriorities = std::move(Priorities);
    }
    return *FPriorities;
}

TInstantSelector& TGlobalObjects::GetSupplierSelector()
{
    if (!FSupplierSelector) {
        auto Selector = std::make_unique<TInstantSelector>(GetUserDataContext().Connector());
        // Opened before it is kept, so a query that fails is tried again by the next call.
        Selector->SetCommand(u"SELECT * FROM TSupplier"_s);
        Selector->Open();
        FSupplierSelector = std::move(Selector);
    }
    return *FSupplierSelector;
}

QString TGlobalObjects::ProgramFileName(const QString& Extension) const
{
    return FProgramFolder + AppFileNamePart(Extension);
}

QString TGlobalObjects::GetPublicDatabasePath()
{
    QString Path = GetPreferences().GetCurrentDatabaseProfile().GetDatabasePath();
    if (Path.startsWith(u'.')) {
        // Profiles taken over from Windows name the program folder as ".\".
        Path.replace(u'\\', u'/');
        // With the program folder "/opt/q/", ".\Data\Quorva.qdb" becomes "/opt/q/Data/Quorva.qdb".
        // A path that does not start with a dot is returned unchanged.
        Path = QDir::cleanPath(FProgramFolder + Path);
    }
    return Path;
}

QString TGlobalObjects::GetUserDatabasePath()
{
    // The user database lies beside the catalogue, so switching to a profile in another folder
    // also means another user database.
    return FolderOf(GetPublicDatabasePath()) + AppFileNamePart(u".prvdb"_s);
}

QString TGlobalObjects::GetPrivateDataFileName()
{
    return FolderOf(GetPublicDatabasePath()) + AppFileNamePart(u".prv"_s);
}

QString TGlobalObjects::GetDatabaseBackupFileName()
{
    const QFileInfo Database(GetPublicDatabasePath());
    // completeBaseName drops just the last extension: "/data/Quorva.2.qdb" gives
    // "/data/Quorva.2.dbr".
    return Database.path() + u'/' + Database.completeBaseName() + u".dbr"_s;
}

QString TGlobalObjects::GetSystemDatabaseFolder()
{
    return FolderOf(GetPreferences().GetSystemDatabaseProfile().GetDatabasePath());
}

QString TGlobalObjects::GetJournalFileName() const
{
    return AppDataFileName(u"UserInfo.dat"_s);
}

TInstantPtr<TSupplier> TGlobalObjects::FindSupplier(const QString& Id)
{
    return GetUserDataContext().FindSupplier(Id);
}

TInstantPtr<TSupplier> TGlobalObjects::FindOrCreateSupplier(const QString& Id, const QString& Name)
{
    if (TInstantPtr<TSupplier> Found = FindSupplier(Id))
        return Found;
    // The new supplier is not stored here, so until someone stores it, a further call with the
    // same Id makes another object.
    return NewParty<TSupplier>(GetUserDataContext().Connector(), Id, Name, Name);
}

TInstantPtr<TDataProvider> TGlobalObjects::FindOrCreateDataProvider(const QString& Id, const QString& Name)
{
    TPublicDataContext& Catalogue = GetPublicDataContext();
    // A disconnected catalogue is not asked; the caller then gets a new provider just as when the
    // row is absent.
    if (Catalogue.IsConnected())
        if (TInstantPtr<TInstantObject> Found =
                Catalogue.Connector()->RetrieveObject(u"TDataProvider"_s, Id))
            return TInstantPtr<TDataProvider>(InstantCast<TDataProvider>(Found.get()));
    return NewParty<TDataProvider>(Catalogue.Connector(), Id, Name, Name);
}

double TGlobalObjects::GetLabourHourPrice()
{
    // The user's own price wins; 0 stands for none and falls back to the catalogue's.
    const double Own = Defaults().LabourHourPrice();
    if (Own != 0)
        return Own;
    // A project calculated without a catalogue (a test, a tool) has no hour price to inherit.
    TPublicDataContext& Catalogue = GetPublicDataContext();
    return Catalogue.IsConnected() ? Catalogue.GetSystem()->LabourHourPrice() : 0;
}

QString TGlobalObjects::GetDatabaseVersion()
{
    return GetPublicDataContext().GetDatabaseVersion();
}

double TGlobalObjects::LegacyAmountToMinutes(double Amount)
{
    const double HourPrice = GetPreferences().LegacyHourPrice();
    // An amount of 150 at an hour price of 300 is half an hour, 30 minutes. Without an hour price
    // the result is 0, which also avoids dividing by zero.
    return HourPrice != 0 ? Amount / HourPrice * 60 : 0;
}

bool TGlobalObjects::IsSubjectAllowed(const TSubject* Subject, int Kind)
{
    Q_UNUSED(Subject);
    // Kind 1 is refused while the database is read-only; other kinds are allowed, whatever the
    // subject.
    return !(Kind == 1 && GetPreferences().DatabaseReadOnly());
}

void TGlobalObjects::AddOpenProject(TProject* Project)
{
    // Adding a project twice keeps one entry, so a single RemoveOpenProject is enough to take it
    // out.
    if (std::find(FOpenProjects.begin(), FOpenProjects.end(), Project) == FOpenProjects.end())
        FOpenProjects.push_back(Project);
}

void TGlobalObjects::RemoveOpenProject(TProject* Project)
{
    const auto Found = std::find(FOpenProjects.begin(), FOpenProjects.end(), Project);
    if (Found == FOpenProjects.end())
        return;
    // The member is tested directly because GetClipboard would make a clipboard just to clear it.
    // For a project that is not in the list the clipboard is left alone.
    if (FClipboard)
        FClipboard->RemoveProjectNodes(Project);
    FOpenProjects.erase(Found);
}
