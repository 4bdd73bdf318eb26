#pragma once

#include "Common/Model/project/ExtraWorkItem.h"
#include "platform/persistence/InstantObject.h"

#include <QString>

#include <memory>

class TFolder;
class TPieceworkSheet;

// One row of a piecework sheet: a labour provider's working time, a subtotal or total, or a
// row the user edits (the payment-factor adjustment or an extra-work row). An extra-work row
// shows one of the folder's extra work items (or one it inherits) and writes edits into it.
class TPieceworkItem
{
    Q_GADGET
    Q_PROPERTY(double Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(double Hours READ Hours WRITE SetHours)
    Q_PROPERTY(bool IsTimeAdjustment READ IsTimeAdjustment WRITE SetIsTimeAdjustment)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double Price READ Price WRITE SetPrice)
    Q_PROPERTY(double Time READ Time WRITE SetTime)
    Q_PROPERTY(QString TimeAsText READ TimeAsText)

public:
    enum TKind { pkPlain = 0, pkUser = 1, pkSubtotal = 2, pkTotal = 3 };
    // The styles the page colours sums by.
    enum TSubtotalStyle : quint8 { ssWorkingTime = 0, ssUserDefined = 1 };
    enum TTotalStyle : quint8 { tsAdjustedTime = 0, tsBasis = 1 };

    // A plain row.
    static std::unique_ptr<TPieceworkItem> Plain(TPieceworkSheet* Sheet, const QString& Name, double Time,
                                                 double Price);
    // A user row: an extra-work row, or the payment-factor row.
    static std::unique_ptr<TPieceworkItem> User(TPieceworkSheet* Sheet, double Factor, double Time,
                                                double Price, const QString& Name, bool IsExtraWork);
    // An extra-work row showing Item (a parent folder's when Inherited).
    static std::unique_ptr<TPieceworkItem> ForExtraWork(TPieceworkSheet* Sheet, TExtraWorkItem* Item,
                                                        bool Inherited);
    // A subtotal that takes the running sums.
    static std::unique_ptr<TPieceworkItem> Subtotal(TPieceworkSheet* Sheet, const QString& Name,
                                                    TSubtotalStyle Style);
    // A subtotal of given values, left alone by the running sums.
    static std::unique_ptr<TPieceworkItem> FixedSubtotal(TPieceworkSheet* Sheet, const QString& Name,
                                                         double Time, double Price, TSubtotalStyle Style);
    static std::unique_ptr<TPieceworkItem> Total(TPieceworkSheet* Sheet, const QString& Name,
                                                 TTotalStyle Style);

    TKind Kind() const { return FKind; }
    bool IsUserRow() const { return FKind == pkUser; }
    bool IsExtraWorkRow() const { return IsUserRow() && FIsExtraWork; }
    bool IsPaymentFactorRow() const { return IsUserRow() && !FIsExtraWork; }
    bool IsSubtotal() const { return FKind == pkSubtotal; }
    bool IsTotal() const { return FKind == pkTotal; }
    bool Accumulates() const { return FAccumulates; }
    bool IsInherited() const { return FIsInherited; }
    TSubtotalStyle SubtotalStyle() const { return FSubtotalStyle; }
    TTotalStyle TotalStyle() const { return FTotalStyle; }
    // Which value the user entered last.
    TExtraWorkItemSourceKind LastEdited() const { return FLastEdited; }
    TExtraWorkItem* ExtraWorkItem() const { return FExtraWorkItem.get(); }
    TPieceworkSheet* Sheet() const { return FSheet; }

    // Percent.
    double Factor() const { return FFactor; }
    void SetFactor(double Value);
    double Price() const { return FPrice; }
    void SetPrice(double Value);
    // Minutes; 0 for a user row whose time does not count.
    double Time() const;
    void SetTime(double Value);
    double Hours() const;
    void SetHours(double Value);
    QString TimeAsText() const;
    bool IsTimeAdjustment() const { return FIsTimeAdjustment; }
    void SetIsTimeAdjustment(bool Value);
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    // While locked the value setters do nothing.
    void Lock() { ++FLockCount; }
    void Unlock();
    bool IsLocked() const { return FLockCount > 0; }

    bool CanDelete() const { return IsUserRow() && !FIsInherited; }
    // Removes the row's item from its folder, and the row from the sheet, which frees it.
    void Delete();
    TPieceworkItem* GetPrevious() const;
    // The nearest earlier subtotal or total.
    TPieceworkItem* GetPreviousSubtotal() const;

    // Brings a user row up to date: through its item, else from its last entered value.
    void Save();
    // Links the row to a new item of Folder (a linked row writes its values into its item).
    void CreateExtraWorkItem(TFolder* Folder);
    void ForgetExtraWorkItem() { FExtraWorkItem = nullptr; }
    // The running sums and the folder's figures write the values as they are.
    void AssignSums(double Time, double Price);
    void AssignTotal(double Time, double Price, double Factor);

private:
    TPieceworkItem(TPieceworkSheet* Sheet, TKind Kind, const QString& Name);
    // An edit of one value: rounded, ignored when locked or unchanged.
    bool Accept(double& Stored, double Value);
    void Edited();
    void SaveExtraWork();
    void WriteTo(TExtraWorkItem* Item) const;
    void LoadFrom(const TExtraWorkItem* Item);
    // Factor, time and price from the last entered value against the previous subtotal.
    void Derive();
    double DerivedPrice(const TPieceworkItem* Previous) const;
    double DerivedTime(const TPieceworkItem* Previous) const;

    TPieceworkSheet* FSheet;
    TKind FKind;
    QString FName;
    bool FIsExtraWork = false;
    bool FAccumulates = false;
    bool FIsInherited = false;
    bool FIsTimeAdjustment = false;
    int FLockCount = 0;
    TInstantPtr<TExtraWorkItem> FExtraWorkItem;
    double FFactor = 0;
    double FPrice = 0;
    double FTime = 0;
    TExtraWorkItemSourceKind FLastEdited = skFactor;
    TSubtotalStyle FSubtotalStyle = ssWorkingTime;
    TTotalStyle FTotalStyle = tsAdjustedTime;
};
