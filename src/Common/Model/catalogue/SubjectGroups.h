#pragma once

// The groups of the catalogue's trees, declared with their stored attributes; their
// behaviour comes with the catalogue itself.
#include "Common/AbacusObject.h"
#include "platform/persistence/InstantReference.h"

// An entry of a catalogue tree.
class TSubjectGroupBase : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
};

// A group with a name and a parent group.
class TSubjectGroup : public TSubjectGroupBase
{
    Q_GADGET
    INSTANT_OBJECT
};

// A group of the product tree.
class TProductGroup : public TSubjectGroup
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantString FComponentGroupId{this, "ComponentGroupId", 0};
    TInstantString FName{this, "Name", 100};
    TInstantReference FParentGroup{this, "ParentGroup", "TSubjectGroup"};
    TInstantInteger FPublishPhase{this, "PublishPhase"};
    TInstantString FTags{this, "Tags", 0};
};

// A group of the labour tree.
class TLabourGroup : public TSubjectGroup
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantString FComponentGroupId{this, "ComponentGroupId", 0};
    TInstantString FName{this, "Name", 100};
    TInstantReference FParentGroup{this, "ParentGroup", "TSubjectGroup"};
};

// A tree entry for one product; never stored.
class TPseudoProduct : public TSubjectGroupBase
{
    Q_GADGET
    INSTANT_OBJECT
};
