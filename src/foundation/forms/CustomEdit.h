#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <QMetaObject>

#include <concepts>
#include <memory>
#include <vector>

class Exception;
class QPushButton;
class TInstantExposer;
class TInstantField;
class TInstantObject;

// The base of every edit form: the edited object (the subject) bound through an exposer, so
// that OK applies the edits and Cancel returns the subject to the state it had when it was
// set. Forms register for the class they edit; EditObject finds the form for an object's class
// or its nearest ancestor.
class TCustomEditForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TCustomEditForm(QWidget* Parent = nullptr);
    ~TCustomEditForm() override;

    // The persistent class a form edits; none in the base, which no object's class matches.
    static const QMetaObject* EditedClass() { return nullptr; }

    // After a successful Apply.
    virtual void ChangesApplied() {}
    // Drives OK's enabled state; the base asks for a subject.
    virtual bool CanApply();
    // Returns the subject to the state remembered when it was set.
    virtual void CancelChanges();
    virtual TInstantObject* DoGetSubject();
    // The exposer's subject; an assigned object's state is remembered for CancelChanges when
    // the form changes its subject before OK.
    virtual void SetSubject(TInstantObject* Object);
    // Posts the exposer's pending edits into the subject.
    virtual void ApplyChanges();
    // Descendants check the applied values and raise errors.
    virtual void ValidateChanges() {}
    virtual void LoadControls() {}
    virtual void SaveControls() {}
    // Every exposer of the form.
    virtual void SetAutoApply(bool Value);
    virtual void SetReadOnly(bool Value);
    virtual void UpdateControls() { LoadControls(); }

    bool AutoApply() const { return FAutoApply; }
    TInstantObject* GetSubject() { return DoGetSubject(); }
    bool GetReadOnly() const;
    // Under the busy cursor: SetSubject, then UpdateControls.
    void Prepare(TInstantObject* Object);
    // The subject of a form that edits a plain object (a QObject class that is no persistent
    // object); the base edits none and raises Exception.
    virtual void PrepareObject(QObject* Object);
    // SaveControls, ApplyChanges and ValidateChanges, then ChangesApplied. An error keeps the form
    // open: a key violation of the storage as "Emnet "%s" findes allerede" with the subject's id,
    // any other error as it is.
    void Apply();

    void UpdateActions() override;

    QWidget* EditPanel() const { return FEditPanel; }
    QWidget* ButtonPanel() const { return FButtonPanel; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    TInstantExposer& SubjectExposer() const { return *FSubjectExposer; }

    // The registry. Registering a form class twice keeps one entry.
    template <class TForm>
    static void RegisterEditForm();
    // The form class for an object class: the nearest class wins, among forms for one class
    // the first registered. Raises Exception "No edit form registered for " + the class name.
    static const QMetaObject* FindEditFormClass(const QMetaObject* ObjectClass);
    static bool HasEditForm(const QMetaObject* ObjectClass)
    {
        return FindRegistration(ObjectClass) != nullptr;
    }
    static std::unique_ptr<TCustomEditForm> CreateEditForm(TInstantObject* Object, QWidget* Owner = nullptr);
    // 0 for no object; otherwise the form's modal result.
    static int ShowEditForm(TInstantObject* Object, bool Editable, bool AutoApply);
    static bool EditObject(TInstantObject* Object, bool AutoApply);
    static int ViewObject(TInstantObject* Object);
    // The same for plain objects, whose forms are found by the object's QObject class.
    static int ShowObjectEditForm(QObject* Object, bool Editable, bool AutoApply);
    template <class TObject>
    requires std::derived_from<TObject, QObject>
    static bool EditObject(TObject* Object, bool AutoApply)
    {
        return ShowObjectEditForm(Object, true, AutoApply) == mrOk;
    }
    template <class TObject>
    requires std::derived_from<TObject, QObject>
    static int ViewObject(TObject* Object) { return ShowObjectEditForm(Object, false, false); }

    // Keeps the registry as it stands and puts it back when it goes: forms registered in the
    // meantime edit no object afterwards.
    class TRegistryScope;

protected:
    // A form that writes its subject only on OK has nothing to undo: its subject keeps every
    // part it holds, rather than being given copies of them back on Cancel.
    virtual bool ChangesBeforeApply() const { return true; }

private:
    using TFactory = std::unique_ptr<TCustomEditForm> (*)();
    struct TRegistration
    {
        const QMetaObject* FormClass;
        const QMetaObject* EditedClass;
        TFactory Create;
    };
    static std::vector<TRegistration>& Registry();
    static void Register(const TRegistration& Registration);
    static const TRegistration* FindRegistration(const QMetaObject* ObjectClass);
    static std::unique_ptr<TCustomEditForm> CreateFormFor(const QMetaObject* ObjectClass, QWidget* Owner);

    void SubjectExposerFieldError(const Exception& Error, bool& Handled);

    bool FAutoApply = false;
    QWidget* FEditPanel;
    QWidget* FButtonPanel;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
    TInstantExposer* FSubjectExposer;
};

class TCustomEditForm::TRegistryScope
{
public:
    TRegistryScope()
        : FSaved(Registry())
    {
    }
    ~TRegistryScope() { Registry() = FSaved; }
    TRegistryScope(const TRegistryScope&) = delete;
    TRegistryScope& operator=(const TRegistryScope&) = delete;

private:
    std::vector<TRegistration> FSaved;
};

template <class TForm>
void TCustomEditForm::RegisterEditForm()
{
    Register({&TForm::staticMetaObject, TForm::EditedClass(), []() -> std::unique_ptr<TCustomEditForm> {
                  return std::make_unique<TForm>();
              }});
}

// The edit form with a page control whose first page, "Generelt", shows no tab.
class TCustomPagedEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TCustomPagedEditForm(QWidget* Parent = nullptr);

    class QTabWidget* PageControl() const { return FPageControl; }
    QWidget* GeneralSheet() const { return FGeneralSheet; }

private:
    QTabWidget* FPageControl;
    QWidget* FGeneralSheet;
};
