#pragma once

#include "Common/Model/catalogue/Subject.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TElement;
class TProject;

// Finding the subjects a typed number names: the project's local subjects, products by their
// short number, elements by number and by alias, and an element's assembly as the element's
// number followed by the two-digit assembly code. Every lookup asks the catalogue afresh.

// The catalogue attributes a number is looked for in.
enum class TSubjectNumberAttribute { Id, Alias, ShortNumber };

// The number a typed text names when it is written exactly as a product's or a labour's number
// is shown (10.02020.000737, 101200.000024; "-" in place of "." as a project's own product
// shows it), also with "." or "-" and a two-digit assembly code after it (an assembly of the
// catalogue or of the project); any other text is the number as typed.
QString TypedSubjectNumber(const QString& Text);
// Exactly six characters, all of them the digits 0 to 9: a product's short number.
bool IsShortNumberText(const QString& Text);
// Appends the stored elements of SubjectClass (or of a descendant) whose Attribute equals
// Value, every double quote of Value read as a single quote; whether it found any.
bool QuerySubjects(const QMetaObject& SubjectClass, TSubjectNumberAttribute Attribute, const QString& Value,
                   TSubjectList& List);
// Appends every subject Number names; whether it found any. A blank Number finds nothing.
bool FindSubjects(const QString& Number, TSubjectList& List, TProject* Project);
// The one subject Number names, nothing for a blank Number. For an assembly Element receives
// the element that owns it. Raises ESubjectNotFound, ESubjectAmbiguous or EAssemblyNotFound.
TInstantPtr<TSubject> FindSubject(const QString& Number, TProject* Project, TInstantPtr<TElement>& Element);
// The first subject found when it is an element.
TInstantPtr<TElement> FindElement(const QString& Number, TProject* Project);
// The element when it is the only subject found.
TInstantPtr<TElement> FindSingleElement(const QString& Number, TProject* Project);
// The only subject found, nothing when there is none; raises ESubjectAmbiguous with every hit
// when there are several.
TInstantPtr<TSubject> FindUniqueSubject(const QString& Number, TProject* Project);
// For numbers that name a catalogue element by its id, the subject FindUniqueSubject gives,
// fetched with one bound query per element table and batch of numbers instead of a query or
// more per number. Only the answers that are sure to be the same are given: a blank or short
// number, one that a local subject of Project answers, one found under no id or several, or
// under an id spelled otherwise, is left out for FindUniqueSubject itself.
QHash<QString, TInstantPtr<TSubject>> FindUniqueSubjectsById(const QStringList& Numbers, TProject* Project);
