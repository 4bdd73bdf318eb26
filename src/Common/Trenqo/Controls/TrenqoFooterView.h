#pragma once

#include <QTreeView>

#include <functional>

class TTrenqoGridFooter;

// A tree view with a footer strip between its rows and its horizontal scroll bar: one cell
// under each visible section, following the header's sizes, order and scrolling. What a
// cell shows is the view's FooterTextAt.
class TTrenqoFooterView : public QTreeView
{
    Q_OBJECT

public:
    // The text of the footer cell under a model column.
    using TFooterTextEvent = std::function<QString(int Section)>;

    explicit TTrenqoFooterView(QWidget* Parent = nullptr);
    ~TTrenqoFooterView() override;

    bool ShowFooter() const { return FShowFooter; }
    void SetShowFooter(bool Show);
    TTrenqoGridFooter* Footer() const { return FFooter; }

    // The text of the footer cell under a model column: the handler's, empty without one.
    virtual QString FooterTextAt(int Section) const;
    // Where that text stands in its cell: at the right in the base, as the sums it holds.
    virtual Qt::Alignment FooterAlignmentAt(int Section) const;

    TFooterTextEvent OnFooterText;

protected:
    void updateGeometries() override;

private:
    bool FShowFooter = false;
    TTrenqoGridFooter* FFooter;
};
