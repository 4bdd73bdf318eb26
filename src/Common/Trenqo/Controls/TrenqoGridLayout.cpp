/*
 * Writes a grid's header state and the field names of its visible columns to a registry key, and
 * reads them back. Loading goes in a fixed order: the header first, then the columns take over its
 * layout, then the stored names decide visibility, and ApplyColumns comes last to show the result.
 */
#include "Common/Trenqo/Controls/TrenqoGridLayout.h"

#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include "platform/rtl/Exceptions.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void RaiseRegistryError(const TRegistry& Registry, const QString& Key)
{
    throw Exception(u"Visningen kan ikke gemmes under \"%1\": %2"_s.arg(Key, Registry.LastError()));
}

} // namespace

void SaveGridLayout(const TTrenqoCustomGrid& Grid, TRegistryRoot Root, const QString& Key)
{
    TRegistry Registry(Root);
    // Removing the key first means no value of an earlier layout survives; OpenKey then creates it
    // anew.
    if (Registry.KeyExists(Key))
        Registry.DeleteKey(Key);
    if (!Registry.OpenKey(Key, true))
        RaiseRegistryError(Registry, Key);
    QStringList Visible;
    for (const TTrenqoGridColumn* Column : Grid.Columns()) {
        if (Column->Visible())
            Visible << Column->FieldName();
    }
    // The first step that fails skips the rest, so LastError still describes that step. Closing
    // the key counts as a step too.
    if (!Registry.WriteBinaryData(u"Header"_s, Grid.header()->saveState()) ||
        !Registry.WriteString(u"Visible"_s, Visible.join(u'\n')) || !Registry.CloseKey())
        RaiseRegistryError(Registry, Key);
}

void LoadGridLayout(TTrenqoCustomGrid& Grid, TRegistryRoot Root, const QString& Key)
{
    TRegistry Registry(Root);
    if (!Registry.OpenKeyReadOnly(Key))
        return;
    const std::optional<QByteArray> Header = Registry.ReadBinaryData(u"Header"_s);
    const std::optional<QString> Visible = Registry.ReadString(u"Visible"_s);
    // The header's state fits only a header of the same sections; the columns then take its
    // widths and order.
    if (Header && Grid.model() && Grid.header()->restoreState(*Header))
        Grid.TakeHeaderLayout();
    // A missing value leaves visibility as it was, while an empty one gives no names and hides
    // every column.
    if (Visible) {
        const QStringList Names = Visible->split(u'\n', Qt::SkipEmptyParts);
        for (TTrenqoGridColumn* Column : Grid.Columns())
            Column->SetVisible(Names.contains(Column->FieldName(), Qt::CaseInsensitive));
    }
    Grid.ApplyColumns();
}
