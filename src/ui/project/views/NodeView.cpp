/*
 * Gives pages that show a node their frame, the node itself and a refresh that rebuilds data just
 * when it is needed. SetNode stores the node and tells the page through NodeChanged; Refresh runs
 * DoRefresh while the page is not valid and RefreshView in either case. Events for the host go out
 * through optional callbacks, so a page without a host still works.
 */
#include "ui/project/views/NodeView.h"

#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "foundation/utils/Utility.h"

#include <QFrame>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The Windows colour of an application's empty work space.
const QColor AppWorkSpaceColor(0xAB, 0xAB, 0xAB);

QFrame* NewPanel(QWidget* Parent, const QString& Name)
{
    auto* Panel = new QFrame(Parent);
    Panel->setObjectName(Name);
    Panel->setFrameShape(QFrame::NoFrame);
    return Panel;
}

} // namespace

TNodeViewForm::TNodeViewForm(QWidget* Parent)
    : TTrenqoForm(Parent)
{
    setWindowTitle(u"Node View"_s);
    resize(530, 398);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    FBackPanel = NewPanel(this, u"BackPanel"_s);
    FBackPanel->setFrameShape(QFrame::Box);
    Layout->addWidget(FBackPanel);
    auto* BackLayout = new QVBoxLayout(FBackPanel);
    BackLayout->setContentsMargins(0, 0, 0, 0);
    BackLayout->setSpacing(0);
    FTopPanel = NewPanel(FBackPanel, u"TopPanel"_s);
    FTopPanel->setFixedHeight(33);
    // A child widget does not paint its own background by default, so without this the palette
    // colour set below would not show.
    FTopPanel->setAutoFillBackground(true);
    QPalette Palette = FTopPanel->palette();
    Palette.setColor(QPalette::Window, AppWorkSpaceColor);
    FTopPanel->setPalette(Palette);
    BackLayout->addWidget(FTopPanel);
    FClientPanel = NewPanel(FBackPanel, u"ClientPanel"_s);
    BackLayout->addWidget(FClientPanel, 1);
}

TNodeViewForm::~TNodeViewForm() = default;

// Moves the view into Page, giving Page a layout without margins if it has none. Changing the
// parent hides a widget, hence the show() at the end.
void TNodeViewForm::HostIn(QWidget* Page)
{
    setParent(Page, Qt::Widget);
    if (!Page->layout()) {
        auto* Layout = new QVBoxLayout(Page);
        Layout->setContentsMargins(0, 0, 0, 0);
    }
    Page->layout()->addWidget(this);
    show();
}

void TNodeViewForm::SetNode(TAbacusNode* Node)
{
    if (Node == FNode.get())
        return;
    // The old node is held until NodeChanged has returned, so a page can still finish its work on
    // it even if this was the last reference. FNode is already the new node by then.
    TInstantPtr<TAbacusNode> Previous = std::exchange(FNode, TInstantPtr<TAbacusNode>(Node));
    NodeChanged();
}

void TNodeViewForm::Refresh()
{
    if (FValid) {
        RefreshView();
        return;
    }
    const QString Name = ViewClassName();
    TLapTimer Timer;
    GlobalObjects().LogEntry(u"--- REFRESH START: %1 ---"_s.arg(Name));
    DoRefresh(Timer);
    Timer.BeginLap(u"RefreshView"_s);
    RefreshView();
    Timer.EndLap();
    GlobalObjects().LogEntry(u"--- REFRESH END: %1 ---"_s.arg(Name), Timer.Report(u"Refresh "_s + Name),
                             true);
    // Set last, so that an exception in DoRefresh or RefreshView leaves the page invalid and the
    // next Refresh does the whole work again.
    FValid = true;
}

void TNodeViewForm::RequestInvalidateAll()
{
    if (OnInvalidateAllRequested)
        OnInvalidateAllRequested(*this);
}

bool TNodeViewForm::IsActive()
{
    // A view with no handler counts as active; a handler starts from true and may clear it.
    bool Active = true;
    if (OnIsActive)
        OnIsActive(*this, Active);
    return Active;
}

void TNodeViewForm::RaiseNodeUpdated()
{
    if (OnNodeUpdated)
        OnNodeUpdated(*this);
}

TProject* TNodeViewForm::Project() const
{
    if (!FNode)
        return nullptr;
    // A node owned directly by a subject belongs to that subject's owner, and the answer is null
    // if this is not a project. Other nodes are searched upwards, starting with the node itself,
    // so a project node finds itself.
    if (auto* Subject = InstantCast<TSubject>(FNode->Owner()))
        return InstantCast<TProject>(Subject->Owner());
    for (TAbacusNode* Node = FNode.get(); Node; Node = Node->GetParent())
        if (auto* Found = InstantCast<TProject>(Node))
            return Found;
    return nullptr;
}

void TNodeViewForm::DoChanged()
{
    if (OnChanged)
        OnChanged(*this);
}

void TNodeViewForm::DoGotoNode(TAbacusNode* Node)
{
    if (OnGotoNode)
        OnGotoNode(*this, Node);
}

void TNodeViewForm::DoNodeDeleted(TAbacusNode* Node)
{
    if (OnNodeDeleted)
        OnNodeDeleted(*this, Node);
}

void TNodeViewForm::DoShowStatus(const QString& Text)
{
    if (OnShowStatus)
        OnShowStatus(*this, Text);
}

QString TNodeViewForm::ViewClassName() const
{
    // The meta object names the actual page class and not this base, which tells the pages apart
    // in the log.
    return QString::fromLatin1(metaObject()->className());
}
