#pragma once

#include "platform/reporting/ReportDrawList.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TReportLayout;
class TReportPipeline;
struct TReportBlock;

// A thing placed in a band or region. Geometry is in millimetres relative to its container.
// A component that shifts below the previous one is placed after what came before it in its
// container (its Top is then the gap) and may run over page breaks; the others sit at their
// place in the container's first block.
class TReportComponent
{
public:
    virtual ~TReportComponent() = default;

    QString Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool ShiftBelowPrevious = false;
    // Runs before each print of the component, after its record moved; may change anything.
    std::function<void()> OnBeforePrint;

    // Adds the component at (X, Y) micrometres to a block that does not break; the block
    // grows when the component stretches.
    virtual void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) = 0;
    // Places the component below what the layout has placed so far, breaking pages as needed.
    // Whoever places a component runs its OnBeforePrint and checks Visible first.
    virtual void Flow(TReportLayout& Layout, qint32 X);
};

// A component that shows one line of text.
class TReportTextComponent : public TReportComponent
{
public:
    TReportFont Font;
    TReportAlignment Alignment = TReportAlignment::Left;
    // The box takes the width of the text (left-aligned components keep their left edge).
    bool AutoSize = false;

    virtual QString GetText() = 0;
    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;

protected:
    TReportDrawItem MakeItem(TReportLayout& Layout, const QString& Text, qint32 X, qint32 Y) const;
};

class TReportLabel : public TReportTextComponent
{
public:
    QString Caption;
    QString GetText() override { return Caption; }
};

// A field of a pipeline's current record, shown through a display pattern (",0.00").
class TReportDataText : public TReportTextComponent
{
public:
    TReportPipeline* Pipeline = nullptr;
    QString FieldName;
    QString DisplayFormat;
    // Replaces the pattern when set.
    std::function<QString(const QVariant& Value)> OnFormat;

    QString GetText() override;
};

// Text computed when printed; a page text is computed after the layout, when the page count
// is known.
class TReportVariable : public TReportTextComponent
{
public:
    std::function<QString()> OnGetText;
    std::function<QString(int PageNo, int PageCount)> OnGetPageText;

    QString GetText() override { return OnGetText ? OnGetText() : QString(); }
    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
};

// The print date and time, or the page number, or the page count.
class TReportSystemVariable : public TReportTextComponent
{
public:
    enum TKind { PrintDateTime, PageNumber, PageCount };
    TKind Kind = PrintDateTime;

    QString GetText() override;
    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
};

// Text that wraps at its width and stretches; when it flows, its lines run over pages.
class TReportMemo : public TReportComponent
{
public:
    TReportFont Font;
    QString Text;

    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
    void Flow(TReportLayout& Layout, qint32 X) override;
};

// A line along one edge of its box.
class TReportLine : public TReportComponent
{
public:
    enum TPosition { LineTop, LineBottom, LineLeft, LineRight };
    TPosition Position = LineTop;
    double Weight = 0.75; // points

    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
};

// A rectangle: a frame, a fill, or both.
class TReportShape : public TReportComponent
{
public:
    QColor Brush;            // invalid: transparent
    double PenWeight = 0.75; // points; 0: no frame

    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
};

// An EAN-13 bar code of the digits as given: no check digit is computed and no text is shown.
// Anything but 13 digits draws nothing.
class TReportBarcode : public TReportComponent
{
public:
    QString Data;
    std::function<QString()> OnGetData;

    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
};

// Components that hold components: bands and regions.
class TReportContainer : public TReportComponent
{
public:
    TReportContainer() = default;
    TReportContainer(const TReportContainer&) = delete;
    TReportContainer& operator=(const TReportContainer&) = delete;
    ~TReportContainer() override;

    // The container owns what is added; Remove frees it.
    template <typename T>
    T* Add(std::unique_ptr<T> Component)
    {
        T* Result = Component.get();
        FComponents.push_back(std::move(Component));
        return Result;
    }
    template <typename T>
    T* Add()
    {
        return Add(std::make_unique<T>());
    }
    void Remove(TReportComponent* Component);
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }

    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
    void Flow(TReportLayout& Layout, qint32 X) override;

private:
    std::vector<std::unique_ptr<TReportComponent>> FComponents;
};

class TReportRegion : public TReportContainer
{
};

class TReportBand : public TReportContainer
{
};

class TReportChildReport;

// A report inside a band with bands of its own over its own pipeline. One without bands and
// with NewPage set only starts a new page.
class TReportSubReport : public TReportComponent
{
public:
    TReportSubReport();
    ~TReportSubReport() override;

    bool NewPage = false;
    TReportChildReport& Report() { return *FReport; }

    void Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y) override;
    void Flow(TReportLayout& Layout, qint32 X) override;

private:
    std::unique_ptr<TReportChildReport> FReport;
};
