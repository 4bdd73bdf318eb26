/*
 * Puts the explorer and a status bar in one form that can be used in two ways. ShowObjectInspector
 * owns the form itself and runs it modally, while Embedded leaves it to its parent as a child
 * widget. Either way InspectObject hands the object on to the explorer.
 */
#include "ui/catalogue/ObjectInspectorForm.h"

#include "ui/catalogue/InstantExplorer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TObjectInspectorForm::TObjectInspectorForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FExplorer(new TInstantExplorer(this))
    , FStatusBar(new QStatusBar(this))
{
    setWindowTitle(u"Object Inspector"_s);
    resize(521, 348);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FExplorer, 1);
    Layout->addWidget(FStatusBar);
    connect(FExplorer, &TInstantExplorer::NodeChanged, FStatusBar, &QStatusBar::clearMessage);
}

TObjectInspectorForm* TObjectInspectorForm::Embedded(QWidget* Parent)
{
    auto* Form = CreateForm<TObjectInspectorForm>(Parent).release();
    // A form may be a window even with a parent; this flag makes it a plain child the layout can
    // place. Changing the flags hides a widget, hence the show below.
    Form->setWindowFlags(Qt::Widget);
    auto* Layout = Parent->layout() ? Parent->layout() : new QVBoxLayout(Parent);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Form);
    Form->show();
    return Form;
}

void TObjectInspectorForm::InspectObject(TInstantObject* Object)
{
    FExplorer->SetObject(Object);
}

QSize ObjectInspectorSize(const QSize& Screen)
{
    // Dividing first drops the odd pixels: a screen of 1366 x 768 gives 136 * 5 = 680 by 76 * 7 =
    // 532.
    return {Screen.width() / 10 * 5, Screen.height() / 10 * 7};
}

void ShowObjectInspector(const QString& Title, TInstantObject* Object)
{
    const std::unique_ptr<TObjectInspectorForm> Form = CreateForm<TObjectInspectorForm>();
    Form->setAccessibleDescription(Title);
    Form->InspectObject(Object);
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Form->resize(ObjectInspectorSize(Screen->size()));
    Form->exec();
}
