#include "Common/Model/catalogue/SubjectLookup.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/AssemblyType.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "foundation/Preferences.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "platform/rtl/EditMask.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
bool IsDigits(QStringView Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
}

QString AttributeName(TSubjectNumberAttribute Attribute)
{
    switch (Attribute) {
    case TSubjectNumberAttribute::Id:
        return u"Id"_s;
    case TSubjectNumberAttribute::Alias:
        return u"Alias"_s;
    case TSubjectNumberAttribute::ShortNumber:
        return u"ShortNumber"_s;
    }
    Q_UNREACHABLE();
}

TInstantSQLiteConnector* Catalogue()
{
    return GlobalObjects().GetPublicDataContext().Connector();
}

TInstantPtr<TAssemblyType> StoredAssemblyType(const QString& Code)
{
    return InstantCast<TAssemblyType>(Catalogue()->RetrieveObject(u"TAssemblyType"_s, Code));
}

bool IsLocalElement(const TElement* Element)
{
    return InstantCast<TProject>(Element->Owner()) != nullptr;
}

// Whether Element has the assembly Code asks for ("00": any assembly).
bool CanSupply(TElement* Element, const QString& Code)
{
    return Code == u"00" ? Element->GetHasAssemblies() : Element->FindAssembly(Code) != nullptr;
}

// The elements of Found, one per identifier: a local element stands for a catalogue one.
TSubjectList MergeByIdentifier(const TSubjectList& Found)
{
    TSubjectList Merged;
    for (const TInstantPtr<TSubject>& Subject : Found) {
        auto* Element = InstantCast<TElement>(Subject.get());
        if (!Element)
            continue;
        const auto Same = std::find_if(Merged.begin(), Merged.end(), [&](const TInstantPtr<TSubject>& Held) {
            return Held->Id() == Element->Id();
        });
        if (Same == Merged.end()) {
            Merged.push_back(Subject);
            continue;
        }
        const bool HeldIsLocal = IsLocalElement(static_cast<TElement*>(Same->get()));
        if (IsLocalElement(Element) && !HeldIsLocal)
            *Same = Subject;
        else if (IsLocalElement(Element) == HeldIsLocal)
            Merged.push_back(Subject);
    }
    return Merged;
}

// Number read as an element's number followed by a two-digit assembly code.
TInstantPtr<TSubject> FindAssemblySubject(const QString& Number, TProject* Project,
                                          TInstantPtr<TElement>& Element)
{
    TInstantPtr<TAssemblyType> Type;
    const QString Base = Number.chopped(std::min<qsizetype>(2, Number.size()));
    const QString Code = Number.right(2);
    if (Number.size() > 2 && IsDigits(Code))
        Type = StoredAssemblyType(Code);
    TSubjectList Found;
    if (Type && FindSubjects(Base, Found, Project)) {
        const TSubjectList Candidates = MergeByIdentifier(Found);
        if (Found.size() > 1)
            std::erase_if(Found, [&](const TInstantPtr<TSubject>& Subject) {
                auto* Candidate = InstantCast<TElement>(Subject.get());
                return !Candidate || !CanSupply(Candidate, Code);
            });
        if (Found.size() > 1)
            throw ESubjectAmbiguous(Base + Code, Found);
        if (Found.size() == 1) {
            if (auto* Owner = InstantCast<TElement>(Found.front().get())) {
                Element = Owner;
                if (TAssembly* Assembly = Owner->ResolveAssembly(Code))
                    return Assembly;
                throw EAssemblyNotFound(Owner, Type.get());
            }
        } else if (Candidates.size() > 1) {
            throw ESubjectAmbiguous(Base, Candidates);
        } else if (Candidates.size() == 1) {
            Element = static_cast<TElement*>(Candidates.front().get());
        }
    }
    if (Element && Type)
        throw EAssemblyNotFound(Element.get(), Type.get());
    throw ESubjectNotFound(Number);
}
} // namespace

QString TypedSubjectNumber(const QString& Text)
{
    // An assembly shows its element's number, "." (of the catalogue) or "-" (of the project)
    // and its code.
    const QStringView Code = QStringView(Text).right(2);
    const bool Coded = Text.size() > 3 && IsDigits(Code) && QStringView(u".-").contains(Text[Text.size() - 3]);
    for (const QString& Mask : {TProduct::NumberMask, TLabour::NumberMask})
        for (const QChar Separator : {u'.', u'-'}) {
            const QString Shown = QString(Mask).replace(u'.', Separator);
            if (const std::optional<QString> Number = UnformatMaskText(Shown, Text))
                return *Number;
            if (Coded)
                if (const std::optional<QString> Element = UnformatMaskText(Shown, QStringView(Text).chopped(3)))
                    return *Element + Code;
        }
    return Text;
}

bool IsShortNumberText(const QString& Text)
{
    return Text.size() == 6 && IsDigits(Text);
}

// The attribute comes from a fixed list and the value is bound, so no text of Value reaches
// the SQL. The quote swap is kept: stored numbers were searched that way.
bool QuerySubjects(const QMetaObject& SubjectClass, TSubjectNumberAttribute Attribute, const QString& Value,
                   TSubjectList& List)
{
    TInstantSelector Selector(Catalogue());
    Selector.SetCommand(u"SELECT * FROM ANY %1 WHERE %2 = :Value"_s.arg(
        QString::fromLatin1(SubjectClass.className()), AttributeName(Attribute)));
    Selector.SetParam(u"Value"_s, QString(Value).replace(u'"', u'\''));
    Selector.Open();
    for (const TInstantPtr<TInstantObject>& Object : Selector.ObjectList()) {
        auto* Element = InstantCast<TElement>(Object.get());
        if (!Element)
            throw Exception(u"Invalid class typecast: %1 is no TElement"_s.arg(Object->ClassName()));
        List.emplace_back(Element);
    }
    return Selector.ObjectCount() > 0;
}

bool FindSubjects(const QString& Number, TSubjectList& List, TProject* Project)
{
    if (Number.trimmed().isEmpty())
        return false;
    const THourglass Busy;
    const bool FoundLocal = Project && Project->FindLocalSubjects(Number, List, false);
    if (IsShortNumberText(Number)) {
        if (FoundLocal)
            return true;
        if (QuerySubjects(TProduct::staticMetaObject, TSubjectNumberAttribute::ShortNumber, Number, List))
            return true;
    }
    const bool FoundInCatalogue =
        QuerySubjects(TElement::staticMetaObject, TSubjectNumberAttribute::Id, Number, List) ||
        QuerySubjects(TElement::staticMetaObject, TSubjectNumberAttribute::Alias, Number, List);
    return FoundLocal || FoundInCatalogue;
}

TInstantPtr<TSubject> FindSubject(const QString& Number, TProject* Project, TInstantPtr<TElement>& Element)
{
    Element = nullptr;
    if (Number.trimmed().isEmpty())
        return nullptr;
    TInstantPtr<TSubject> Found = FindUniqueSubject(Number, Project);
    if (!Found)
        return FindAssemblySubject(Number, Project, Element);
    auto* Product = InstantCast<TProduct>(Found.get());
    if (!Project || !Product || !GlobalObjects().GetPreferences().OptionFixMissingAssembly())
        return Found;
    // A bare product where a project line expects one of its assemblies: the caller lets the
    // user pick it.
    if (!Product->GetHasAssemblies())
        throw EAssemblyNotFound(Product, StoredAssemblyType(u"00"_s).get());
    throw ESubjectAmbiguous(Number, {Found});
}

TInstantPtr<TElement> FindElement(const QString& Number, TProject* Project)
{
    TSubjectList Found;
    FindSubjects(Number, Found, Project);
    return Found.empty() ? nullptr : InstantCast<TElement>(Found.front());
}

TInstantPtr<TElement> FindSingleElement(const QString& Number, TProject* Project)
{
    TSubjectList Found;
    FindSubjects(Number, Found, Project);
    return Found.size() == 1 ? InstantCast<TElement>(Found.front()) : nullptr;
}

TInstantPtr<TSubject> FindUniqueSubject(const QString& Number, TProject* Project)
{
    TSubjectList Found;
    FindSubjects(Number, Found, Project);
    if (Found.size() > 1)
        throw ESubjectAmbiguous(Number, Found);
    return Found.empty() ? nullptr : Found.front();
}

namespace {
// The stored form of a number: its double quotes searched as single quotes, as QuerySubjects
// searches it.
QString SearchedValue(const QString& Number)
{
    return QString(Number).replace(u'"', u'\'');
}
} // namespace

QHash<QString, TInstantPtr<TSubject>> FindUniqueSubjectsById(const QStringList& Numbers, TProject* Project)
{
    QHash<QString, TInstantPtr<TSubject>> Unique;
    TInstantSQLiteConnector* Connector = Catalogue();
    if (!Connector || !Connector->IsConnected())
        return Unique;
    // The values asked for, each under its case-folded form: ids are matched without regard to
    // case on the way, so a value that another differs from only in case is left out.
    QHash<QString, QString> Values;
    QSet<QString> Unsure;
    QStringList Asked;
    for (const QString& Number : Numbers) {
        TSubjectList Local;
        if (Number.trimmed().isEmpty() || IsShortNumberText(Number) ||
            (Project && Project->FindLocalSubjects(Number, Local, false)))
            continue;
        Asked << Number;
        const QString Value = SearchedValue(Number);
        const QString Folded = Value.toCaseFolded();
        if (const auto Held = Values.constFind(Folded); Held != Values.constEnd() && *Held != Value)
            Unsure.insert(Folded);
        Values.insert(Folded, Value);
    }
    if (Values.isEmpty())
        return Unique;
    const QStringList Wanted = Values.values();
    // Every element table on its own, as the single query reads them all: an id found in two
    // tables is ambiguous.
    // A class's retrieval reads the tables of its descendants too: what they gave is held, so
    // that a descendant's own retrieval finds it loaded instead of reading it again.
    QHash<QString, TSubjectList> Found;
    std::vector<TInstantPtr<TInstantObject>> Held;
    const TInstantClassMetadata& Elements = TInstantModel::Instance().ClassByName(u"TElement"_s);
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Descendants(Elements)) {
        if (Class->IsAbstract() || !Connector->InModel(*Class))
            continue;
        for (TInstantPtr<TInstantObject>& Object : Connector->RetrieveObjects(Class->Name(), Wanted)) {
            auto* Element = InstantCast<TElement>(Object.get());
            Held.push_back(Object);
            if (!Element || &Object->ClassMetadata() != Class)
                continue;
            const QString Folded = Element->Id().toCaseFolded();
            if (Values.value(Folded) != Element->Id())
                Unsure.insert(Folded);
            Found[Folded].emplace_back(Element);
        }
    }
    for (const QString& Number : std::as_const(Asked)) {
        const QString Folded = SearchedValue(Number).toCaseFolded();
        if (const auto Hits = Found.constFind(Folded);
            Hits != Found.constEnd() && Hits->size() == 1 && !Unsure.contains(Folded))
            Unique.insert(Number, Hits->front());
    }
    return Unique;
}
