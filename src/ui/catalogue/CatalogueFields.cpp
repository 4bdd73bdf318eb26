/*
 * Adds computed columns to the catalogue's classes, so that grids can show values the classes do
 * not publish as attributes, and reads and writes the working status of an element. Each
 * registration names a class, a field name, a value type and a getter, which runs with the object
 * whose field is wanted. The status column goes through the same reader as outside callers, so
 * both see 0 where an object has no status. Getters that follow a link to another object answer an
 * empty text when the link leads nowhere.
 */
#include "ui/catalogue/CatalogueFields.h"

#include "Common/Agents/Substitution.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/binding/InstantComputedField.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantReference.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the reader and the writer below, so that both reach the same attribute.
const QString StatusAttribute = u"Status"_s;

} // namespace

// InstantCast takes a non-const pointer, hence the const_cast; the result is only tested and the
// object is not changed. The test has to come first, because the attribute is looked up by name
// and other classes need not have it.
int ElementStatusOf(const TInstantObject* Object)
{
    if (!InstantCast<TElement>(const_cast<TInstantObject*>(Object)))
        return 0;
    return Object->AttributeByName(StatusAttribute).As<TInstantInteger>().Value();
}

// Status is stored unchecked. ElementStatusImage has pictures from esUndefined to esComplete, and
// a value outside that range shows none.
void SetElementStatus(TInstantObject* Object, int Status)
{
    if (InstantCast<TElement>(Object))
        Object->AttributeByName(StatusAttribute).As<TInstantInteger>().SetValue(Object, Status);
}

void RegisterCatalogueFields()
{
    // The static_cast in this getter and in those below is unchecked: it holds only while the
    // class named in the registration matches the type cast to.
    InstantRegisterComputedField({&TSubject::staticMetaObject, u"Alias"_s, QMetaType::fromType<QString>(),
                                  [](TInstantObject& Object) {
                                      return QVariant(static_cast<TSubject&>(Object).GetAlias());
                                  }});
    // Registered for every subject, not only for elements: ElementStatusOf answers 0 for the rest,
    // so a grid of mixed subjects can carry the column.
    InstantRegisterComputedField({&TSubject::staticMetaObject, u"ElementStatus"_s,
                                  QMetaType::fromType<int>(), [](TInstantObject& Object) {
                                      return QVariant(ElementStatusOf(&Object));
                                  }});
    InstantRegisterComputedField({&TSupplier::staticMetaObject, u"DisplayNumber"_s,
                                  QMetaType::fromType<QString>(), [](TInstantObject& Object) {
                                      return QVariant(static_cast<TSupplier&>(Object).DisplayNumber());
                                  }});
    InstantRegisterComputedField({&TAssembly::staticMetaObject, u"AssemblyTypeCaption"_s,
                                  QMetaType::fromType<QString>(), [](TInstantObject& Object) {
                                      return QVariant(
                                          static_cast<TAssembly&>(Object).GetAssemblyTypeCaption());
                                  }});
    InstantRegisterComputedField({&TAssembly::staticMetaObject, u"DataProviderShortName"_s,
                                  QMetaType::fromType<QString>(), [](TInstantObject& Object) {
                                      auto& Provider =
                                          Object.AttributeByName(u"DataProvider"_s).As<TInstantReference>();
                                      // The reference may be empty or lead to something other than
                                      // a contact; both end in an empty text.
                                      auto* Found = InstantCast<TContact>(Provider.Value());
                                      return QVariant(Found ? Found->ShortName() : QString());
                                  }});
    // The texts beside a substitution's numbers: the exposer reads no path through a subject.
    for (const bool From : {true, false})
        InstantRegisterComputedField(
            {&TSubstitutionItem::staticMetaObject, From ? u"FromSubject.Caption"_s : u"ToSubject.Caption"_s,
             QMetaType::fromType<QString>(), [From](TInstantObject& Object) {
                 // From is captured by value because the getter outlives the loop pass that made
                 // it. The pass with true serves FromSubject.Caption, the one with false
                 // ToSubject.Caption.
                 auto& Item = static_cast<TSubstitutionItem&>(Object);
                 TAbacusSubject* Subject = From ? Item.GetFromSubject() : Item.GetToSubject();
                 return QVariant(Subject ? Subject->Caption() : QString());
             }});
    InstantRegisterComputedField({&TArticle::staticMetaObject, u"SupplierShortName"_s,
                                  QMetaType::fromType<QString>(), [](TInstantObject& Object) {
                                      // An article without a supplier shows an empty text.
                                      TSupplier* Supplier = static_cast<TArticle&>(Object).Supplier();
                                      return QVariant(Supplier ? Supplier->ShortName() : QString());
                                  }});
}
