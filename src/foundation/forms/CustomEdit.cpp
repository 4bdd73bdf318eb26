/*
 * Runs modal edit forms over one object and finds the form for a given class. A show call looks up
 * the registry, creates the form, completes it with AfterConstruction, hands it the object, sets
 * auto-apply and read-only, and then blocks in exec. Edits reach the object through the subject
 * exposer: OK goes through Apply and closes only if that succeeds, while Cancel reverts the
 * exposer and closes. The registry is one shared list, so a form class must be registered before
 * objects of its class are opened.
 */
#include "foundation/forms/CustomEdit.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCustomEditForm::TCustomEditForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FEditPanel(new QWidget(this))
    , FButtonPanel(new QWidget(this))
    , FOkButton(new QPushButton(u"&OK"_s, FButtonPanel))
    , FCancelButton(new QPushButton(u"Annuller"_s, FButtonPanel))
    , FSubjectExposer(new TInstantExposer(this))
{
    setWindowTitle(u"Rediger"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(375, 271);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FEditPanel, 1);
    Layout->addWidget(FButtonPanel);
    FButtonPanel->setFixedHeight(32);
    auto* Buttons = new QHBoxLayout(FButtonPanel);
    Buttons->setContentsMargins(0, 4, 2, 3);
    Buttons->setSpacing(5);
    Buttons->addStretch();
    for (QPushButton* Button : {FOkButton, FCancelButton}) {
        Button->setFixedSize(75, 25);
        Buttons->addWidget(Button, 0, Qt::AlignTop);
    }
    FOkButton->setDefault(true);
    SetModalResult(FOkButton, mrOk, false);
    SetModalResult(FCancelButton, mrCancel, false);
    SetCancelButton(FCancelButton);
    // done comes after Apply, so an exception thrown there skips it and the form stays open.
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        RunCommand([this] {
            Apply();
            done(mrOk);
        });
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] {
        RunCommand([this] {
            CancelChanges();
            done(mrCancel);
        });
    });
    FSubjectExposer->OnFieldError = [this](TInstantExposer&, const Exception& Error, TInstantField*,
                                           bool& Handled) {
        SubjectExposerFieldError(Error, Handled);
    };
}

TCustomEditForm::~TCustomEditForm() = default;

bool TCustomEditForm::CanApply()
{
    return GetSubject() != nullptr;
}

void TCustomEditForm::CancelChanges()
{
    FSubjectExposer->Revert();
}

TInstantObject* TCustomEditForm::DoGetSubject()
{
    return FSubjectExposer->CurrentObject();
}

void TCustomEditForm::SetSubject(TInstantObject* Object)
{
    // The exposer's class is narrowed to the object's own only while it is still the general base;
    // a more specific class set earlier stays. This precedes SetSubject, so the class is in place
    // when the object arrives.
    if (Object && FSubjectExposer->ObjectClass() == &TInstantObject::staticMetaObject)
        FSubjectExposer->SetObjectClass(InstantInstanceOf(Object).MetaObject);
    FSubjectExposer->SetSubject(Object);
    FSubjectExposer->Open();
    // Remembered before the controls are filled, since Prepare calls UpdateControls only after
    // this.
    if (Object && ChangesBeforeApply())
        FSubjectExposer->RememberState();
}

void TCustomEditForm::ApplyChanges()
{
    FSubjectExposer->ApplyChanges();
}

void TCustomEditForm::SetAutoApply(bool Value)
{
    // The search is recursive and covers the subject exposer, which is a child of the form. An
    // exposer created after this call does not get the value.
    for (TInstantExposer* Exposer : findChildren<TInstantExposer*>())
        Exposer->SetAutoApply(Value);
    FAutoApply = Value;
}

bool TCustomEditForm::GetReadOnly() const
{
    return FSubjectExposer->ReadOnly();
}

void TCustomEditForm::SetReadOnly(bool Value)
{
    if (Value == GetReadOnly())
        return;
    // With OK hidden, the second button takes over as default and reads "&Luk"; a click on it
    // still goes through CancelChanges and gives mrCancel.
    FSubjectExposer->SetReadOnly(Value);
    FOkButton->setVisible(!Value);
    FOkButton->setDefault(!Value);
    FCancelButton->setDefault(Value);
    FCancelButton->setText(Value ? u"&Luk"_s : u"Annuller"_s);
}

void TCustomEditForm::Prepare(TInstantObject* Object)
{
    const THourglass Hourglass;
    SetSubject(Object);
    UpdateControls();
}

void TCustomEditForm::Apply()
{
    // SaveControls stands outside the try block, so a key violation it raises is not reworded.
    // ChangesApplied is reached only when all three steps have returned.
    SaveControls();
    try {
        ApplyChanges();
        ValidateChanges();
    } catch (const EInstantKeyViolation&) {
        TInstantObject* Subject = GetSubject();
        throw Exception(Format(SSubjectExists, Subject ? Subject->Id() : QString()));
    }
    ChangesApplied();
}

void TCustomEditForm::UpdateActions()
{
    FOkButton->setEnabled(CanApply());
}

void TCustomEditForm::SubjectExposerFieldError(const Exception& Error, bool& Handled)
{
    UserInteraction().ShowError(Error.Message());
    Handled = true;
}

std::vector<TCustomEditForm::TRegistration>& TCustomEditForm::Registry()
{
    // Built on first use, so registrations made during static initialisation work whatever order
    // the source files are initialised in.
    static std::vector<TRegistration> Registrations;
    return Registrations;
}

void TCustomEditForm::Register(const TRegistration& Registration)
{
    for (const TRegistration& Existing : Registry()) {
        if (Existing.FormClass == Registration.FormClass)
            return;
    }
    Registry().push_back(Registration);
}

const TCustomEditForm::TRegistration* TCustomEditForm::FindRegistration(const QMetaObject* ObjectClass)
{
    // Walks from the object's class up through its ancestors. If Leaf derives from Middle and
    // Middle from Base, with forms for Middle and Base, a Leaf object finds nothing at Leaf, then
    // Middle's form, and Base is not tried. The walk ends before QObject, and a null edited class
    // can't match. The returned pointer goes into the vector, so it must not be kept across a
    // later Register.
    for (const QMetaObject* Class = ObjectClass; Class && Class != &QObject::staticMetaObject;
         Class = Class->superClass()) {
        for (const TRegistration& Registration : Registry()) {
            if (Registration.EditedClass == Class)
                return &Registration;
        }
    }
    return nullptr;
}

const QMetaObject* TCustomEditForm::FindEditFormClass(const QMetaObject* ObjectClass)
{
    if (const TRegistration* Registration = FindRegistration(ObjectClass))
        return Registration->FormClass;
    throw Exception(u"No edit form registered for "_s +
                    (ObjectClass ? QString::fromLatin1(ObjectClass->className()) : QString()));
}

std::unique_ptr<TCustomEditForm> TCustomEditForm::CreateEditForm(TInstantObject* Object, QWidget* Owner)
{
    return CreateFormFor(InstantInstanceOf(Object).MetaObject, Owner);
}

std::unique_ptr<TCustomEditForm> TCustomEditForm::CreateFormFor(const QMetaObject* ObjectClass,
                                                                QWidget* Owner)
{
    // Called for its exception: once it returns, the lookup below can't give null.
    FindEditFormClass(ObjectClass);
    std::unique_ptr<TCustomEditForm> Form = FindRegistration(ObjectClass)->Create();
    // Passing the flags keeps the form a separate dialog window; setParent with the owner alone
    // would reset them and embed the form.
    if (Owner)
        Form->setParent(Owner, Form->windowFlags());
    Form->AfterConstruction();
    return Form;
}

int TCustomEditForm::ShowEditForm(TInstantObject* Object, bool Editable, bool AutoApply)
{
    if (!Object)
        return 0;
    std::unique_ptr<TCustomEditForm> Form = CreateEditForm(Object);
    Form->Prepare(Object);
    // Set after Prepare, so exposers created while the subject and controls are being set up are
    // included.
    Form->SetAutoApply(AutoApply);
    Form->SetReadOnly(!Editable);
    return Form->exec();
}

bool TCustomEditForm::EditObject(TInstantObject* Object, bool AutoApply)
{
    return ShowEditForm(Object, true, AutoApply) == mrOk;
}

int TCustomEditForm::ViewObject(TInstantObject* Object)
{
    return ShowEditForm(Object, false, false);
}

void TCustomEditForm::PrepareObject(QObject* Object)
{
    throw Exception(QString::fromLatin1(metaObject()->className()) + u" cannot edit "_s +
                    QString::fromLatin1(Object->metaObject()->className()));
}

int TCustomEditForm::ShowObjectEditForm(QObject* Object, bool Editable, bool AutoApply)
{
    if (!Object)
        return 0;
    std::unique_ptr<TCustomEditForm> Form = CreateFormFor(Object->metaObject(), nullptr);
    Form->PrepareObject(Object);
    Form->SetAutoApply(AutoApply);
    Form->SetReadOnly(!Editable);
    return Form->exec();
}

TCustomPagedEditForm::TCustomPagedEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , FPageControl(new QTabWidget(EditPanel()))
    , FGeneralSheet(new QWidget)
{
    auto* Layout = new QVBoxLayout(EditPanel());
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->addWidget(FPageControl);
    // addTab gives the page its parent, and the tab must exist before it can be hidden by index.
    FPageControl->addTab(FGeneralSheet, u"Generelt"_s);
    FPageControl->tabBar()->setTabVisible(0, false);
}
