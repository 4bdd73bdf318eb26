// TDocumentForm's shortcut bar (ui/project/document/DocumentForm.h).
#include "ui/project/document/DocumentForm.h"

#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/ShortcutBar.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"

#include <QAction>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// The windows that reload the bar another window saved do not save it in turn.
bool ReloadingShortcuts = false;

} // namespace

QString TDocumentForm::ShortcutsKey()
{
    return ProgramRegistryKey() + u"\\Shortcuts"_s;
}

void TDocumentForm::CreateShortcutBar()
{
    FShortcutBar->Load(ShortcutsKey());
    // Reached from the bar's own signals as well as from its commands: a failed save is
    // shown, never thrown through Qt.
    FShortcutBar->OnChanged = [this] {
        RunGuarded([this] { SaveShortcuts(); });
    };
    FShortcutBar->OnOpen = [this](const QString& FileName, bool InNewWindow) {
        OpenFile(FileName, InNewWindow);
    };
    FShortcutBar->OnHint = [this](const QString& Text) {
        ShowStatus(Text);
    };
    FShortcutBar->OnPickFile = [this] {
        return PickProjectFile();
    };
    SetShortcutsVisible(GlobalObjects().GetPreferences().ViewShortcuts());
}

void TDocumentForm::SaveShortcuts()
{
    if (ReloadingShortcuts)
        return;
    FShortcutBar->Save(ShortcutsKey());
    const QScopedValueRollback<bool> Reloading(ReloadingShortcuts, true);
    for (TDocumentForm* Window : DocumentWindows())
        if (Window != this)
            Window->FShortcutBar->Load(ShortcutsKey());
}

void TDocumentForm::SetShortcutsVisible(bool Visible)
{
    FActions->ViewShortcutsAction->setChecked(Visible);
    if (Visible == FShortcutsVisible)
        return;
    FShortcutsVisible = Visible;
    FShortcutBar->setVisible(Visible);
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    Preferences.SetViewShortcuts(Visible);
    Preferences.Save();
}
