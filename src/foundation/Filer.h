#pragma once

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

class TFilers;

using TFilerCapabilities = quint8;
constexpr TFilerCapabilities fcRead = 1;
constexpr TFilerCapabilities fcWrite = 2;

// A file format: its extension, description and capabilities, and how it loads from and
// saves to a stream. Filers are created into the registry (TFilers) and shared for the run.
class TFiler
{
public:
    explicit TFiler(TFilers& Collection);
    virtual ~TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    TFilers& Collection() const { return FCollection; }

    // Reading: the file opened read-only; writing: a temporary file beside it that SaveToFile
    // renames over FileName once complete. Raises Exception when the file cannot be opened.
    virtual std::unique_ptr<QIODevice> CreateStream(const QString& FileName, bool ForWriting);
    // Without the dot, e.g. "prj".
    virtual QString GetExtension() const = 0;
    // "Description (*.ext)|*.ext"
    virtual QString GetFilter() const;
    virtual bool IsEnabled() const { return true; }
    virtual QString GetDescription() const = 0;
    virtual TFilerCapabilities GetCapabilities() const { return fcRead | fcWrite; }
    // "." + GetExtension() is FileName's extension, A to Z compared without case.
    virtual bool CanHandle(const QString& FileName) const;
    virtual void LoadFromStream(QIODevice& Stream);
    virtual void LoadFromFile(const QString& FileName);
    // The file is replaced only when SaveToStream completed; raises Exception on failure.
    virtual void SaveToFile(const QString& FileName);
    virtual void SaveToStream(QIODevice& Stream);

private:
    TFilers& FCollection;
};

// The file-format registry: filers in registration order, and the filter texts of the open
// and save dialogs built from them.
class TFilers
{
public:
    using TFilerList = std::vector<TFiler*>;
    using TPredicate = std::function<bool(const TFiler&)>;

    TFilers() = default;
    TFilers(const TFilers&) = delete;
    TFilers& operator=(const TFilers&) = delete;

    // Creates a filer of class T in the registry.
    template <typename T, typename... TArgs>
    T& Add(TArgs&&... Args)
    {
        auto Filer = std::make_unique<T>(*this, std::forward<TArgs>(Args)...);
        T& Result = *Filer;
        FItems.push_back(std::move(Filer));
        return Result;
    }
    // Creates a filer of class T in the registry at position Index (0 to Count()).
    template <typename T, typename... TArgs>
    T& Insert(int Index, TArgs&&... Args)
    {
        auto Filer = std::make_unique<T>(*this, std::forward<TArgs>(Args)...);
        T& Result = *Filer;
        FItems.insert(FItems.begin() + Index, std::move(Filer));
        return Result;
    }

    int Count() const { return int(FItems.size()); }
    TFiler& Items(int Index) const { return *FItems.at(size_t(Index)); }

    // The first filer, in registration order, that can handle FileName; none when none can.
    TFiler* FindFiler(const QString& FileName) const;
    // The first filer of exactly class FilerClass (descendants do not count) that is enabled
    // when OnlyEnabled is set and that Predicate (when given) accepts.
    TFiler* FindFilerByClass(const std::type_info& FilerClass, const TPredicate& Predicate,
                             bool OnlyEnabled) const;
    // Appends the enabled filers that can read (write), in registration order.
    void GetReaders(TFilerList& List) const;
    void GetWriters(TFilerList& List) const;
    static QString BuildFilter(const TFilerList& List);
    QString GetOpenFilter() const;
    QString GetSaveFilter() const;

private:
    void GetCapable(TFilerCapabilities Capability, TFilerList& List) const;

    std::vector<std::unique_ptr<TFiler>> FItems;
};
