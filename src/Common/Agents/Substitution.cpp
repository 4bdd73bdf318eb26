/*
 * Replaces the subjects of lines by others that are named by number. TSubstitution collects the
 * items and reads or writes them as a table or through the base class's own format. An item
 * resolves each side's number against the public catalogue when first asked and keeps the result
 * until the number changes. SubstituteNode() then decides for one node whether it matches; outside
 * a trial it writes the new subject through PutReplacement(), creating a missing assembly through
 * AssemblyFor() where it can.
 */
#include "Common/Agents/Substitution.h"

#include "Common/Agents/SubstitutionAgent.h"
#include "Common/Agents/SubstitutionTable.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Localizer.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantSQLite.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The initializer runs with the module's other statics, so both classes are registered without a
// call from elsewhere.
const bool Registered = [] {
    InstantRegisterClass<TSubstitution>();
    InstantRegisterClass<TSubstitutionItem>();
    return true;
}();

// The class name of T selects the stored class, so a caller can try one id against several types.
template <class T>
TInstantPtr<TSubject> RetrieveStored(TInstantConnector* Catalogue, const QString& Id)
{
    return InstantCast<TSubject>(
        Catalogue->RetrieveObject(QString::fromLatin1(T::staticMetaObject.className()), Id));
}

// An element number and an assembly code, as a subject or (without one) a number gives them.
struct TNumberParts
{
    QString Element;
    QString Code;
};

// A subject takes precedence over the number, and one that is neither element nor assembly gives
// two empty parts. From text alone, "123456789012305" gives element "1234567890123" and code "05",
// while fewer than 14 characters are taken as an element number without a code.
TNumberParts SplitNumber(TAbacusSubject* Subject, const QString& Number)
{
    if (Subject) {
        if (auto* Element = InstantCast<TElement>(Subject))
            return {Element->Id(), {}};
        if (auto* Assembly = InstantCast<TAssembly>(Subject))
            return {Assembly->Element() ? Assembly->Element()->Id() : QString(), Assembly->AssemblyCode()};
        return {};
    }
    if (Number.size() < 14)
        return {Number, {}};
    return {Number.left(13), Number.right(2)};
}

bool IsElementOrAssembly(TAbacusSubject* Subject)
{
    return InstantCast<TElement>(Subject) || InstantCast<TAssembly>(Subject);
}

TElement* ElementOf(TAbacusSubject* Subject)
{
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return Assembly->Element();
    return InstantCast<TElement>(Subject);
}

} // namespace

// The whole number is tried before it is split, so a subject stored under the full number wins
// over a product and code that spell the same text. Without a catalogue connection or a number the
// result is empty.
TInstantPtr<TSubject> ResolveSubstitutionNumber(const QString& Number, TInstantPtr<TSubject>& Holder)
{
    Holder = nullptr;
    TInstantConnector* Catalogue = GlobalObjects().GetPublicDataContext().Connector();
    if (!Catalogue || Number.isEmpty())
        return nullptr;
    for (auto Retrieve : {&RetrieveStored<TProduct>, &RetrieveStored<TLabour>, &RetrieveStored<TModule>,
                          &RetrieveStored<TAddition>})
        if (TInstantPtr<TSubject> Found = Retrieve(Catalogue, Number))
            return Found;
    // Two characters are the code, so a shorter text leaves nothing for the product number.
    if (Number.size() < 3)
        return nullptr;
    TInstantPtr<TSubject> Product = RetrieveStored<TProduct>(Catalogue, Number.chopped(2));
    if (!Product)
        return nullptr;
    TAssembly* Assembly = static_cast<TProduct*>(Product.get())->FindAssembly(Number.right(2));
    if (!Assembly)
        return nullptr;
    // Product's own reference ends with this function; Holder lets the caller keep the product
    // loaded along with its assembly.
    Holder = Product;
    return TInstantPtr<TSubject>(Assembly);
}

// --- the substitution

TSubstitutionItem* TSubstitution::AddSubjectItem(TSubject* FromSubject, TSubject* ToSubject)
{
    TInstantPtr<TSubstitutionItem> Entry = InstantCreate<TSubstitutionItem>();
    Entry->SetFromSubject(FromSubject);
    Entry->SetToSubject(ToSubject);
    AddItem(Entry);
    return Entry.get();
}

TSubstitutionItem* TSubstitution::AddNumberItem(const QString& FromNumber, const QString& ToNumber)
{
    TInstantPtr<TSubstitutionItem> Entry = InstantCreate<TSubstitutionItem>();
    Entry->SetFromNumber(FromNumber);
    Entry->SetToNumber(ToNumber);
    AddItem(Entry);
    return Entry.get();
}

std::unique_ptr<TAbacusSubstitutionAgent> TSubstitution::CreateAgent(TAbacusNode* Root, int Options)
{
    auto Agent = std::make_unique<TSubstitutionAgent>(Root, Options);
    Agent->SetSubstitution(this);
    return Agent;
}

QString TSubstitution::Caption() const
{
    return QFileInfo(FileName()).completeBaseName();
}

void TSubstitution::DoLoadFromFile(const QString& FileName)
{
    if (!IsSubstitutionTableFile(FileName)) {
        TAbacusSubstitution::DoLoadFromFile(FileName);
        return;
    }
    // Only the two numbers are taken from a row. The subjects are looked up when first asked for.
    for (const TSubstitutionTableRow& Row : ReadSubstitutionTable(FileName))
        AddNumberItem(Row.SourceNumber, Row.TargetNumber);
}

void TSubstitution::DoSaveToFile(const QString& FileName)
{
    if (!IsSubstitutionTableFile(FileName)) {
        TAbacusSubstitution::DoSaveToFile(FileName);
        return;
    }
    std::vector<TSubstitutionTableRow> Rows;
    for (int Index = 0; Index < Count(); ++Index) {
        TAbacusSubstitutionItem* Entry = Item(Index);
        // Asking an item for its subjects resolves them, so saving a table can read from the
        // catalogue. A side that resolves to nothing is written with the type stNone and still
        // keeps its number.
        const auto TypeOf = [](TAbacusSubject* Subject) {
            auto* Typed = dynamic_cast<TSubject*>(Subject);
            return Typed ? int(Typed->GetSubjectType()) : int(stNone);
        };
        Rows.push_back({Index + 1, TypeOf(Entry->GetFromSubject()), Entry->FromNumber(),
                        TypeOf(Entry->GetToSubject()), Entry->ToNumber()});
    }
    WriteSubstitutionTable(FileName, Rows);
}

// --- one side's resolution

TSubject* TSubstitutionItem::TResolved::Resolve(const QString& Number)
{
    // Looks a number up at most once. A failure is remembered in Unresolved, so further calls
    // return nothing without another search until a changed number resets the struct.
    if (!Subject && !Unresolved) {
        Subject = ResolveSubstitutionNumber(Number, Holder);
        Unresolved = !Subject;
    }
    return Subject.get();
}

// A subject handed in stands for its number as it is: a local subject too, which the
// catalogue would not find.
void TSubstitutionItem::TResolved::Hold(TSubject* Given)
{
    Subject = TInstantPtr<TSubject>(Given);
    // The element is held as well, as it would be after a lookup; for an element both pointers
    // hold the same object.
    Holder = TInstantPtr<TSubject>(ElementOf(Given));
    Unresolved = false;
}

// --- the item

void TSubstitutionItem::SetFromSubject(TAbacusSubject* Subject)
{
    // Setting the subject already held changes nothing, but an empty subject always goes on to
    // clear the number.
    if (Subject == FFrom.Subject.get() && Subject)
        return;
    // The number has to be set first: its change resets FFrom through FromNumberChanged(), which
    // would drop a subject held before.
    SetFromNumber(Subject ? Subject->GetNumber() : QString());
    if (auto* Typed = dynamic_cast<TSubject*>(Subject))
        FFrom.Hold(Typed);
}

void TSubstitutionItem::SetToSubject(TAbacusSubject* Subject)
{
    if (Subject == FTo.Subject.get() && Subject)
        return;
    // Number before subject here too, because ToNumberChanged() resets FTo.
    SetToNumber(Subject ? Subject->GetNumber() : QString());
    if (auto* Typed = dynamic_cast<TSubject*>(Subject))
        FTo.Hold(Typed);
}

namespace {
// A typed key as the lookup finds it, else the key itself. A number that no subject has is kept
// unless the user asks for the nearest subject: then ESubjectNotFound with the key goes to the
// editor, which looks it up.
QString NumberForKey(const QString& Key)
{
    try {
        TInstantPtr<TElement> Element;
        if (TInstantPtr<TSubject> Found = FindSubject(Key, nullptr, Element))
            return Found->GetNumber();
    } catch (const ESubjectNotFound&) {
        // An exception thrown inside a handler is not caught by the other handlers of the same
        // try, so this one does reach the caller.
        if (UserInteraction().Confirm(SNumberNotFoundFindNearest.toString(), true))
            throw ESubjectNotFound(Key);
    } catch (const Exception&) {
    }
    // Also reached when the lookup returns nothing or raises another Exception: the key is then
    // kept as typed.
    return Key;
}
} // namespace

void TSubstitutionItem::SetFromKey(const QString& Key)
{
    // An unchanged key skips the lookup, and with it the question about a number that is not
    // found.
    if (Key != FromNumber())
        SetFromNumber(NumberForKey(Key));
}

void TSubstitutionItem::SetToKey(const QString& Key)
{
    if (Key != ToNumber())
        SetToNumber(NumberForKey(Key));
}

void TSubstitutionItem::Finalize()
{
    FFrom = {};
    FTo = {};
    TAbacusSubstitutionItem::Finalize();
}

TAbacusSubject* TSubstitutionItem::ResolveReplacement(TAbacusSubject* Subject,
                                                      TAbacusSubject* PreviousSubject)
{
    // With assemblies 10, 05 and 20, a previous line of code 20 gets 20, and one of code 30 gets
    // 05, the lowest code regardless of case. A product with a single assembly gives that one
    // whatever the previous code was; a product without assemblies is returned itself.
    TAbacusSubject* Choice = TAbacusSubstitutionItem::ResolveReplacement(Subject, PreviousSubject);
    auto* Product = InstantCast<TProduct>(Choice);
    if (!Product || Product->GetAssemblyCount() == 0)
        return Choice;
    if (auto* Previous = InstantCast<TAssembly>(PreviousSubject);
        Previous && Product->GetAssemblyCount() > 1)
        if (TAssembly* Same = Product->FindAssembly(Previous->AssemblyCode()))
            return Same;
    TAssembly* First = Product->GetAssembly(0);
    for (int Index = 1; Index < Product->GetAssemblyCount(); ++Index)
        if (TAssembly* Other = Product->GetAssembly(Index);
            Other->AssemblyCode().compare(First->AssemblyCode(), Qt::CaseInsensitive) < 0)
            First = Other;
    return First;
}

TInstantPtr<TAbacusNode> TSubstitutionItem::CreateNode(TAbacusSubject* Subject)
{
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    Line->SetSubject(Subject);
    return Line;
}

bool TSubstitutionItem::Marks(TAbacusSubjectNode* Node, TAbacusSubject* FromSubject)
{
    const TNumberParts From = SplitNumber(FromSubject, FromNumber());
    const TNumberParts Own = SplitNumber(Node->GetSubject(), Node->GetNumber());
    if (Node->GetNumber() == FromNumber())
        return true;
    // Without this check two empty element numbers would compare as equal and mark unrelated
    // lines.
    if (From.Element.isEmpty())
        return false;
    // The code plays no part here: a line matches through its element alone.
    if (IsElementOrAssembly(Node->GetSubject()))
        return Own.Element == From.Element;
    // The node's subject gives no element here, so its number has to do. The second comparison
    // catches element numbers of 14 or more characters, which SplitNumber() would cut.
    return IsElementOrAssembly(FromSubject) &&
           (Own.Element == From.Element || Node->GetNumber() == From.Element);
}

// The cases are tried in order: module by module, marking for removal, element or assembly by
// number, then the base class. The result tells whether the node matches. A trial writes nothing
// to the node but still sets Remove and ToSubject, so the caller learns what would happen.
bool TSubstitutionItem::SubstituteNode(TAbacusSubjectNode* Node, TAbacusSubject* FromSubject,
                                       TAbacusSubject*& ToSubject, TInstantPtr<TAbacusNode>& NewNode,
                                       bool& Remove, bool Trial, TInstantObject* Context)
{
    TAbacusSubject* NodeSubject = Node->GetSubject();
    if (InstantCast<TModule>(FromSubject) && InstantCast<TModule>(NodeSubject)) {
        const bool Matches =
            NodeSubject->GetNumber().compare(FromSubject->GetNumber(), Qt::CaseInsensitive) == 0;
        if (Matches && ToSubject && !Trial)
            PutReplacement(Node, ToSubject);
        Remove = Matches && !ToSubject;
        return Matches;
    }
    // With no number to replace by, the item only marks nodes. A Remove already set by the caller
    // is kept.
    if (HasFromNumber() && !HasToNumber()) {
        const bool Matches = Marks(Node, FromSubject);
        Remove = Remove || Matches;
        return Matches;
    }
    const TNumberParts From = SplitNumber(FromSubject, FromNumber());
    const TNumberParts Own = SplitNumber(NodeSubject, Node->GetNumber());
    // An empty from-code accepts every assembly of the element; otherwise the codes must be equal
    // as well.
    if (IsElementOrAssembly(ToSubject) && !From.Element.isEmpty() && Own.Element == From.Element &&
        (From.Code.isEmpty() || Own.Code == From.Code)) {
        TAbacusSubject* Replacement = ToSubject;
        auto* NodeAssembly = InstantCast<TAssembly>(NodeSubject);
        // The line has a code but the replacement names only an element, so the code is carried
        // over: a line with code 05 gets the new element's assembly 05. If that is missing, a
        // trial leaves Replacement empty and goes on to the base class, while a real run asks
        // AssemblyFor().
        if (!Own.Code.isEmpty() && SplitNumber(ToSubject, ToNumber()).Code.isEmpty() && NodeAssembly &&
            !InstantCast<TModule>(ToSubject)) {
            TElement* Element = ElementOf(ToSubject);
            TAbacusSubject* Found = Element->FindAssembly(Own.Code);
            Replacement =
                Found || Trial ? Found : AssemblyFor(Element, NodeAssembly, InstantCast<TProject>(Context));
        }
        if (Replacement) {
            if (!Trial)
                PutReplacement(Node, Replacement);
            // The caller gets the assembly actually chosen instead of the element it passed in.
            ToSubject = Replacement;
            return true;
        }
    }
    return FromSubject && TAbacusSubstitutionItem::SubstituteNode(Node, FromSubject, ToSubject, NewNode,
                                                                  Remove, Trial, Context);
}

TAbacusSubject* TSubstitutionItem::AssemblyFor(TElement* Element, TAssembly* NodeAssembly, TProject* Project)
{
    const QString& Code = NodeAssembly->AssemblyCode();
    // In a project the catalogue stays as it is: the assembly goes into the local copy, of an
    // element that can hold assemblies.
    if (Project && Element->IsGlobal() && Element->GetAssemblyParts()) {
        // Without the hook no local copy can be made; the empty result sends SubstituteNode() on
        // to the base class.
        if (!ProjectAgents().LocalizeSubject)
            return nullptr;
        Element = InstantCast<TElement>(
            ProjectAgents().LocalizeSubject(*Project, Element, 0, false, TLocalizer::loKeepCatalogueLink));
        if (!Element)
            return nullptr;
        // The local copy may already have this code, and then no second assembly is added.
        if (TAssembly* Local = Element->FindAssembly(Code))
            return Local;
    }
    if (!InstantCast<TProduct>(Element))
        return nullptr;
    // The duplicate comes from the line's own assembly. The returned pointer relies on the element
    // holding the copy, since Copy's reference ends here.
    TInstantPtr<TAssembly> Copy = InstantCast<TAssembly>(NodeAssembly->Duplicate());
    Element->AddAssembly(Copy);
    return Copy.get();
}

// A line takes the replacement with its key unless the replacement's element is no product;
// the old subject lives until the line let go of it.
void TSubstitutionItem::PutReplacement(TAbacusSubjectNode* Node, TAbacusSubject* Subject)
{
    auto* Line = InstantCast<TLine>(Node);
    if (!Line) {
        Node->SetSubject(Subject);
        return;
    }
    if (!InstantCast<TProduct>(ElementOf(Subject)))
        Line->SetAssemblyCode(QString());
    const TInstantPtr<TAbacusSubject> Old(Line->GetSubject());
    Line->SetSubject(Subject);
}
