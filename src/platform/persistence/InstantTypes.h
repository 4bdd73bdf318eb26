#pragma once

#include "platform/rtl/Exceptions.h"

#include <utility>

// Errors of the persistence layer: a missing class or attribute, a list index out of range,
// a stream that cannot be read, a storage failure.
class EInstantError : public Exception
{
public:
    using Exception::Exception;
};

// A stored row that would break a unique index.
class EInstantKeyViolation : public EInstantError
{
public:
    using EInstantError::EInstantError;
};

// A database file whose pages are damaged, or a file that is no database: what a cut copy, a
// full disk or a crash leaves. Other open errors (a locked or unreadable file) are not this.
class EInstantDamagedDatabase : public EInstantError
{
public:
    using EInstantError::EInstantError;
};

// An object stream that is truncated, corrupt or of a foreign format.
class EInstantStreamError : public EInstantError
{
public:
    using EInstantError::EInstantError;
};

enum class TInstantAttributeType : unsigned char {
    String = 1,
    Integer,
    Float,
    Boolean,
    Memo,
    DateTime,
    Part,
    Parts,
    Reference,
    References,
    // Bytes; a kind of its own above the rest, so that a binary stream's reader of an earlier
    // version skips it by its length.
    Blob = 32,
};

// Whether a class has a table of its own or lives only inside its owner's stream.
enum class TInstantStorageKind : unsigned char { Embedded, Stored };

// Intrusive counted pointer to a persistent object; the count lives in the object.
template <class T>
class TInstantPtr
{
public:
    TInstantPtr() = default;
    TInstantPtr(std::nullptr_t) {}
    TInstantPtr(T* Object)
        : FObject(Object)
    {
        if (FObject)
            FObject->AddRef();
    }
    TInstantPtr(const TInstantPtr& Other)
        : TInstantPtr(Other.FObject)
    {
    }
    template <class U>
    TInstantPtr(const TInstantPtr<U>& Other)
        : TInstantPtr(Other.get())
    {
    }
    TInstantPtr(TInstantPtr&& Other) noexcept
        : FObject(std::exchange(Other.FObject, nullptr))
    {
    }
    ~TInstantPtr()
    {
        if (FObject)
            FObject->Release();
    }
    TInstantPtr& operator=(TInstantPtr Other) noexcept
    {
        std::swap(FObject, Other.FObject);
        return *this;
    }

    T* get() const noexcept { return FObject; }
    T* operator->() const noexcept { return FObject; }
    T& operator*() const noexcept { return *FObject; }
    explicit operator bool() const noexcept { return FObject != nullptr; }
    void reset() { *this = TInstantPtr(); }

    friend bool operator==(const TInstantPtr& A, const TInstantPtr& B) { return A.FObject == B.FObject; }
    friend bool operator==(const TInstantPtr& A, const T* B) { return A.FObject == B; }

private:
    T* FObject = nullptr;
};
