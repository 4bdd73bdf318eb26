#pragma once

#include "ui/project/dialogs/DatabaseProfilesPanel.h"

#include <QFrame>

#include <memory>

class QListWidget;
class QPushButton;
class TDatabaseProfile;
class TDatabaseProfiles;

// The list of the user's database profiles with Add, Edit and Remove, a widget of its own for
// the preferences editor. It edits the collection it is given in place and keeps a copy taken
// when the collection was given, which Cancel puts back; Apply makes the selected profile the
// current one. The preferences reach it as their profiles panel.
class TDatabaseProfilesEditFrame : public QFrame, public TDatabaseProfilesPanel
{
    Q_OBJECT

public:
    explicit TDatabaseProfilesEditFrame(QWidget* Parent = nullptr);
    ~TDatabaseProfilesEditFrame() override;

    QWidget* Widget() override { return this; }
    TDatabaseProfiles* Profiles() const { return FProfiles; }
    void SetProfiles(TDatabaseProfiles* Profiles) override;
    void Apply() override;
    void Cancel() override;
    int ProfileCount() const override;
    void UpdateButtons();

    // The buttons' commands.
    void AddProfile();
    void EditProfile();
    void RemoveProfile();

    QListWidget* ProfileListBox() const { return FProfileListBox; }
    QPushButton* AddButton() const { return FAddButton; }
    QPushButton* EditButton() const { return FEditButton; }
    QPushButton* RemoveButton() const { return FRemoveButton; }

Q_SIGNALS:
    // After each change of the collection, before OnChanged.
    void Changed();

protected:
    void changeEvent(QEvent* Event) override;

private:
    // One entry per profile; Selected (or else the collection's current index) selected.
    void FillList(int Selected = -1);
    TDatabaseProfile* SelectedProfile() const;

    TDatabaseProfiles* FProfiles = nullptr;
    std::unique_ptr<TDatabaseProfiles> FCopy;
    QListWidget* FProfileListBox;
    QPushButton* FAddButton;
    QPushButton* FEditButton;
    QPushButton* FRemoveButton;
};
