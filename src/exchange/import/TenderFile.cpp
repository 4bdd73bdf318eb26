/*
 * Builds a request for tender in memory as a tree of contract, section and articles, then saves it
 * as numbered text records. CreateTenderFile fills the tree from a folder's direct lines, and
 * SaveToFile has the contract write header, sections and footer in that order. Records store no
 * line number: each works out its own from its place in the tree while being written, so the tree
 * must be complete before writing starts. Records point back to their owner, so a contract must
 * stay at its address once it has records.
 */
#include "exchange/import/TenderFile.h"

#include "Common/AbacusClassTest.h"
#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Line.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/WholeFile.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Replaces one character by one, so the length stays the same and a CR LF pair becomes two blanks.
// Semicolons are left alone: they do no harm inside quotes.
QString CleanText(QString Text)
{
    for (QChar& Char : Text) {
        if (Char == u'"')
            Char = u'\'';
        else if (Char == u'\r' || Char == u'\n' || Char == u'\t')
            Char = u' ';
    }
    return Text;
}

// The id of the line's product, or of the product of its assembly; empty for other subjects;
// the line's number when it has no subject.
QString GetProductId(TLine& Line)
{
    if (Line.IsFree())
        return Line.GetNumber();
    TSubject* Subject = Line.Subject();
    // An assembly is replaced by its product first, so that both kinds of subject end in the same
    // product test below.
    if (auto* Assembly = AbacusCast<TAssembly>(Subject))
        Subject = Assembly->GetProduct();
    auto* Product = AbacusCast<TProduct>(Subject);
    return Product ? Product->Id() : QString();
}

} // namespace

void TETRecord::WriteTo(QByteArray& Stream) const
{
    Stream += GetRecordType() + ';' + QByteArray::number(GetLineNumber()) + ';';
    WriteFields(Stream);
    Stream += "\r\n";
}

QByteArray TETRecord::Quoted(const QString& Text)
{
    return '"' + StringToAnsi(CleanText(Text)) + '"';
}

TETContractRecord::TETContractRecord(const TETContract& Contract)
    : TETRecord(&Contract)
{
}

// The cast holds because the constructor accepts nothing but a contract as owner.
const TETContract& TETContractRecord::Contract() const
{
    return *static_cast<const TETContract*>(Owner());
}

void TETHeader::WriteFields(QByteArray& Stream) const
{
    Stream += Quoted(ProjectCaption) + ',' + Quoted(ProjectNumber);
}

TETArticle::TETArticle(const TETSection& Section)
    : TETRecord(&Section)
{
}

int TETArticle::GetLineNumber() const
{
    const auto& Section = *static_cast<const TETSection*>(Owner());
    return Section.GetLineNumber() + Section.IndexOf(*this) + 1;
}

void TETArticle::WriteFields(QByteArray& Stream) const
{
    // The portal reads a decimal comma, whatever the user's own separator.
    const QByteArray Amount = QLocale::c().toString(Quantity, 'f', 2).replace(u'.', u',').toLatin1();
    // ProductId is cleaned but not quoted, so whoever fills an article must keep semicolons out of
    // it, as CreateTenderFile does. A quantity of 1234.5 is written as "1234,50", without a
    // thousands separator.
    Stream += Quoted(IdType) + ';' + StringToAnsi(CleanText(ProductId)) + ";\"" + Amount + "\";" +
              Quoted(UnitName) + ';' + Quoted(Text);
}

// The reference stays valid when more articles are added, because the vector moves the pointers
// and not the articles.
TETArticle& TETSection::AddArticle()
{
    FArticles.push_back(std::make_unique<TETArticle>(*this));
    return *FArticles.back();
}

// Compares addresses, not contents, so that two articles with equal fields still get different
// line numbers.
int TETSection::IndexOf(const TETArticle& Article) const
{
    for (size_t Index = 0; Index < FArticles.size(); ++Index)
        if (FArticles[Index].get() == &Article)
            return int(Index);
    return -1;
}

void TETSection::WriteTo(QByteArray& Stream) const
{
    TETContractRecord::WriteTo(Stream);
    for (const auto& Article : FArticles)
        Article->WriteTo(Stream);
}

int TETSection::GetLineNumber() const
{
    const int Index = Contract().IndexOf(*this);
    return Index == 0 ? 2 : Contract().LineAfter(&Contract().Sections(Index - 1));
}

void TETSection::WriteFields(QByteArray& Stream) const
{
    Stream += Quoted(Text);
}

int TETFooter::GetLineNumber() const
{
    const TETContract& Owner = Contract();
    return Owner.SectionCount() == 0 ? 2 : Owner.LineAfter(&Owner.Sections(Owner.SectionCount() - 1));
}

void TETFooter::WriteFields(QByteArray& Stream) const
{
    Stream +=
        QByteArray::number(Contract().ArticleCount()) + ';' + QByteArray::number(Contract().SectionCount());
}

// Creating on demand lets the const WriteTo put out a header even when nobody has filled one in.
TETHeader& TETContract::Header() const
{
    if (!FHeader)
        FHeader = std::make_unique<TETHeader>(*this);
    return *FHeader;
}

TETFooter& TETContract::Footer() const
{
    if (!FFooter)
        FFooter = std::make_unique<TETFooter>(*this);
    return *FFooter;
}

TETSection& TETContract::AddSection()
{
    FSections.push_back(std::make_unique<TETSection>(*this));
    return *FSections.back();
}

int TETContract::ArticleCount() const
{
    int Count = 0;
    for (const auto& Section : FSections)
        Count += Section->ArticleCount();
    return Count;
}

int TETContract::LineAfter(const TETSection* Section) const
{
    return Section->GetLineNumber() + Section->ArticleCount() + 1;
}

int TETContract::IndexOf(const TETSection& Section) const
{
    for (size_t Index = 0; Index < FSections.size(); ++Index)
        if (FSections[Index].get() == &Section)
            return int(Index);
    return -1;
}

void TETContract::WriteTo(QByteArray& Stream) const
{
    Header().WriteTo(Stream);
    for (const auto& Section : FSections)
        Section->WriteTo(Stream);
    Footer().WriteTo(Stream);
}

// All records are formatted before the file object exists, so an exception while formatting leaves
// the target untouched.
void TETContract::SaveToFile(const QString& FileName) const
{
    QByteArray Bytes;
    WriteTo(Bytes);
    TWholeFile File(FileName);
    File.Write(Bytes);
    File.Commit();
}

void CreateTenderFile(TAbacusNode* Folder, const QString& FileName)
{
    if (!Folder)
        return;
    TETContract Contract;
    TAbacusNode* Project = Folder->GetRoot();
    Contract.Header().ProjectCaption = Project->Caption();
    Contract.Header().ProjectNumber = Project->GetNumber();
    TETSection& Section = Contract.AddSection();
    Section.Text = Folder->Caption();
    for (int Index = 0; Index < Folder->GetNodeCount(); ++Index) {
        auto* Line = InstantCast<TLine>(Folder->GetNodes(Index));
        const QString ProductId = Line ? GetProductId(*Line) : QString();
        if (ProductId.isEmpty())
            continue;
        // The number is the one field of its record without quotes: a semicolon in it would
        // shift every field after it.
        if (ProductId.contains(u';'))
            throw Exception(
                u"Linjen \"%1\" (nr. %2 i \"%3\") har nummeret \"%4\", og et semikolon i nummeret "
                u"kan udbudsfilen ikke rumme. Ret nummeret, og send mappen igen."_s.arg(
                    Line->Caption(), QString::number(Index + 1), Folder->GetPathText(), ProductId));
        TETArticle& Article = Section.AddArticle();
        Article.ProductId = ProductId;
        Article.Quantity = Line->GetQuantity();
        Article.Text = Line->Caption();
        Article.UnitName = Line->GetUnitName();
    }
    Contract.SaveToFile(FileName);
}
