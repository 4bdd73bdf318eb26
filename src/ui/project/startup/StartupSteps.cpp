/*
 * Carries old settings forward, loads the start-up switches and opens the application state. The
 * migration overloads without a parameter open the program's own files and pass them to the
 * overloads that do the work on a given ini. ApplyStartupOptions fills the process-wide switches
 * that ShowNewsletter reads, so it must run first. InitializeExtensions reports standard
 * exceptions and goes on, while the other steps let theirs reach the caller.
 */
#include "ui/project/startup/StartupSteps.h"
#include "ui/project/document/InstrumentationGateway.h"

#include "Common/AbacusValues.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppUtils.h"
#include "foundation/Extensibility.h"
#include "foundation/NetUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString ConnectionSection = u"Connection"_s;
const QString WebUpdateSection = u"WebUpdate"_s;
const QString OptionsSection = u"Options"_s;
const QString UpdateUrlKey = u"UpdateUrl"_s;
// The update server's addresses of the previous and of this version.
const QString PreviousUpdateUrl = u"https://update.tolvance.dk/Update/Quorva15"_s;
const QString CurrentUpdateUrl = u"https://update.tolvance.dk/Update/Quorva16"_s;

// An existing key keeps its value, even an empty one.
void EnsureIniValue(TCustomIniFile& Ini, const QString& Section, const QString& Key)
{
    if (!Ini.ValueExists(Section, Key))
        Ini.WriteString(Section, Key, QString());
}

// Moves the value of Path to DatabasePath, replacing what DatabasePath held. Deleting Path
// afterwards makes a second run do nothing.
void MigrateConnectionPath(TCustomIniFile& Ini)
{
    if (!Ini.ValueExists(ConnectionSection, u"Path"_s))
        return;
    Ini.WriteString(ConnectionSection, u"DatabasePath"_s, Ini.ReadString(ConnectionSection, u"Path"_s, {}));
    Ini.DeleteKey(ConnectionSection, u"Path"_s);
}

// Adds the proxy keys only to a section without keys. One that holds just UpdateUrl, for instance,
// is left as it is.
void EnsureProxyKeys(TCustomIniFile& Ini)
{
    if (!Ini.ReadSection(WebUpdateSection).isEmpty())
        return;
    for (const QString& Key : {u"ProxyServer"_s, u"ProxyPort"_s, u"ProxyUsername"_s, u"ProxyPassword"_s})
        EnsureIniValue(Ini, WebUpdateSection, Key);
}

// Only an exact match with the previous address is replaced, so an address set by hand survives.
void MigrateUpdateUrl(TCustomIniFile& Ini)
{
    if (Ini.ReadString(WebUpdateSection, UpdateUrlKey, {}) == PreviousUpdateUrl)
        Ini.WriteString(WebUpdateSection, UpdateUrlKey, CurrentUpdateUrl);
}

// The items of a delimited list: ";" and blanks separate unquoted items, a double quote
// encloses an item (two in a row stand for one).
QStringList SplitFileList(const QString& List)
{
    QStringList Items;
    int Pos = 0;
    const int Length = int(List.size());
    while (Pos < Length) {
        // A run of separators counts as one: "a;; b" gives two items. An empty item can only come
        // from a pair of quotes.
        while (Pos < Length && (List[Pos] == u' ' || List[Pos] == u';'))
            ++Pos;
        if (Pos >= Length)
            break;
        QString Item;
        if (List[Pos] == u'"') {
            ++Pos;
            while (Pos < Length) {
                if (List[Pos] == u'"') {
                    // This test must come before the closing-quote case, or a doubled quote would
                    // end the item. Inside quotes, a""b is read as a"b.
                    if (Pos + 1 < Length && List[Pos + 1] == u'"') {
                        Item += u'"';
                        Pos += 2;
                        continue;
                    }
                    // The closing quote ends the item even without a separator after it. If it is
                    // missing, the item runs to the end of the list.
                    ++Pos;
                    break;
                }
                Item += List[Pos++];
            }
        } else {
            // A quote that is not the first character is ordinary text here and is kept.
            while (Pos < Length && List[Pos] != u';' && List[Pos] != u' ')
                Item += List[Pos++];
        }
        Items << Item;
    }
    return Items;
}

// Quotes just the items that SplitFileList would otherwise cut or misread: b c becomes "b c", and
// a"b becomes "a""b".
QString JoinFileList(const QStringList& Items)
{
    QStringList Parts;
    for (const QString& Item : Items) {
        if (Item.contains(u' ') || Item.contains(u';') || Item.contains(u'"'))
            Parts << u'"' + QString(Item).replace(u"\""_s, u"\"\""_s) + u'"';
        else
            Parts << Item;
    }
    return Parts.join(u';');
}

} // namespace

TStartupSwitches& StartupSwitches()
{
    // Created with the struct's defaults on first use. Callers get a reference, so an assignment
    // through it is seen by later readers.
    static TStartupSwitches Switches;
    return Switches;
}

void RequireIniFile()
{
    const QString FileName = IniFileName();
    if (!QFileInfo::exists(FileName))
        throw Exception(Format(u"Filen \"%s\" mangler", FileName));
}

// The three changes share one UpdateFile call, which runs even when nothing changed.
void MigrateIniSettings(TCustomIniFile& Ini)
{
    MigrateConnectionPath(Ini);
    EnsureProxyKeys(Ini);
    MigrateUpdateUrl(Ini);
    Ini.UpdateFile();
}

void MigrateIniSettings()
{
    TOverlayIniFile Ini(IniFileName());
    MigrateIniSettings(Ini);
}

void MigrateUpdateFileList()
{
    TOverlayIniFile Ini(IniFileName());
    MigrateUpdateFileList(Ini);
}

void MigrateInfFileList()
{
    TIniFile Inf(InfFileName());
    MigrateInfFileList(Inf);
}

// Applied to a.prv b.txt with the extensions .prv and .prvdb, it gives a.prvdb;b.txt: a change
// rewrites the whole list with semicolons, while an unchanged list keeps its text. A second run
// finds nothing, since .prvdb does not end in .prv. Case must match, and an item that is nothing
// but the extension is left alone.
bool RenameFileListExtensions(QString& List, const QString& OldExtension, const QString& NewExtension)
{
    QStringList Items = SplitFileList(List);
    bool Changed = false;
    for (QString& Item : Items) {
        if (Item.endsWith(OldExtension, Qt::CaseSensitive) && Item.size() > OldExtension.size()) {
            Item = Item.left(Item.size() - OldExtension.size()) + NewExtension;
            Changed = true;
        }
    }
    if (Changed)
        List = JoinFileList(Items);
    return Changed;
}

void MigrateUpdateFileList(TCustomIniFile& Ini)
{
    QString List = Ini.ReadString(u"Settings"_s, u"UpdateFiles"_s, {});
    if (!RenameFileListExtensions(List, u".prv"_s, u".prvdb"_s))
        return;
    Ini.WriteString(u"Settings"_s, u"UpdateFiles"_s, List);
    Ini.UpdateFile();
}

// The names are read before the loop, which changes values and adds no keys. The file is updated
// once at the end, and only if some list changed.
void MigrateInfFileList(TCustomIniFile& Inf)
{
    bool Changed = false;
    for (const QString& Name : Inf.ReadSection(u"Files"_s)) {
        QString List = Inf.ReadString(u"Files"_s, Name, {});
        if (RenameFileListExtensions(List, u".prv"_s, u".prvdb"_s)) {
            Inf.WriteString(u"Files"_s, Name, List);
            Changed = true;
        }
    }
    if (Changed)
        Inf.UpdateFile();
}

// A missing key takes its default from the struct's own initialisers, so news and updates are on
// and Debug is off unless the ini says otherwise.
TStartupSwitches ReadDebugOptions(const TCustomIniFile& Ini)
{
    const TStartupSwitches Defaults;
    TStartupSwitches Switches;
    Switches.Debug = Ini.ReadBool(OptionsSection, u"Debug"_s, Defaults.Debug);
    Switches.DisplayNews = Ini.ReadBool(OptionsSection, u"DisplayNews"_s, Defaults.DisplayNews);
    Switches.Internet.IgnoreInternetConnection = Ini.ReadBool(OptionsSection, u"IgnoreInternetConnection"_s,
                                                              Defaults.Internet.IgnoreInternetConnection);
    Switches.Internet.AvoidInternetConnection = Ini.ReadBool(OptionsSection, u"AvoidInternetConnection"_s,
                                                             Defaults.Internet.AvoidInternetConnection);
    Switches.AllowUpdate = Ini.ReadBool(OptionsSection, u"AllowUpdate"_s, Defaults.AllowUpdate);
    Switches.SimulateProjectSaveError =
        Ini.ReadBool(OptionsSection, u"SimulateProjectSaveError"_s, Defaults.SimulateProjectSaveError);
    return Switches;
}

void ApplyStartupOptions()
{
    TGlobalObjects& Globals = GlobalObjects();
    AbacusSettings().SetRounding(Globals.UseRounding());
    // Replaces the whole set, so switches changed before this call are lost. It must precede the
    // lines below, which copy from it; later changes to the switches do not reach those copies.
    StartupSwitches() = ReadDebugOptions(TOverlayIniFile(IniFileName()));
    InternetSwitches() = StartupSwitches().Internet;
    Globals.Debug = StartupSwitches().Debug;
    Globals.SimulateProjectSaveError = StartupSwitches().SimulateProjectSaveError;
}

void ShowNewsletter()
{
    // The connection is tested only when news is wanted.
    if (StartupSwitches().DisplayNews && IsInternetAvailable())
        GlobalObjects().ShowNews({}, false);
}

void InitializeExtensions()
{
    // The gateway serves product pages too: it starts whether or not the bridge answered.
    for (void (*Start)() : {&LoadExtensions, &StartGateway}) {
        // The try block is inside the loop, so an error from LoadExtensions is shown and
        // StartGateway still runs. If both fail, the user gets two messages.
        try {
            Start();
        } catch (const std::exception& Error) {
            UserInteraction().ShowError(u"Error initializing extensions: "_s +
                                        QString::fromUtf8(Error.what()));
        }
    }
}

void OpenApplicationState(const std::function<void(const QString& Text, double Position)>& Progress)
{
    TGlobalObjects& Globals = GlobalObjects();
    // The callback holds Progress by reference, so it is valid only until this function returns.
    Globals.OnProgress = [&Progress](TGlobalObjects&, const QString& Text, double Position) {
        Progress(Text, Position);
    };
    // The destructor clears the callback on return and also when Initialize throws; otherwise
    // later progress would call through a dangling reference.
    struct TRemoveCallback
    {
        TGlobalObjects& Globals;
        ~TRemoveCallback() { Globals.OnProgress = nullptr; }
    } Remove{Globals};
    Globals.Initialize();
}
