#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QModelIndex;

enum class TTrenqoFooterKind { None, Sum };

// One column of a grid or tree list: the field it shows and how. Tag is free for the windows
// (the price level whose colour the column takes). Changes show at once.
class TTrenqoGridColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)

public:
    // Replaces the text a cell shows (the field's display text comes in Text).
    using TGetTextEvent =
        std::function<QString(TTrenqoGridColumn& Column, const QModelIndex& Node, const QString& Text)>;
    // The picture a cell shows before its text; a null picture for none.
    using TGetImageEvent = std::function<QPixmap(TTrenqoGridColumn& Column, const QModelIndex& Node)>;
    // Replaces the footer's text (the column's sum when it sums, else empty).
    using TFooterTextEvent = std::function<QString(TTrenqoGridColumn& Column, const QString& Text)>;

    TTrenqoGridColumn(const QString& FieldName, const QString& Caption, QObject* Parent = nullptr);

    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Name);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Caption);
    // What the column chooser lists the column as, for a column whose header has no caption.
    QString ChooserCaption() const { return FChooserCaption.isEmpty() ? FCaption : FChooserCaption; }
    void SetChooserCaption(const QString& Caption) { FChooserCaption = Caption; }
    int Tag() const { return FTag; }
    void SetTag(int Tag) { FTag = Tag; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Visible);
    int Width() const { return FWidth; }
    void SetWidth(int Width);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Width);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Whether Tab and Enter stop at the column.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    // No in-place editor at all, whatever the field allows.
    bool DisableEditor() const { return FDisableEditor; }
    void SetDisableEditor(bool Value) { FDisableEditor = Value; }
    bool Sizable() const { return FSizable; }
    void SetSizable(bool Value);
    // Whether the user may show or hide the column in the column chooser.
    bool Customizable() const { return FCustomizable; }
    void SetCustomizable(bool Value) { FCustomizable = Value; }
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Alignment);
    // The background of the column's cells; invalid for the grid's own.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Color);
    // The font of the column's caption; none for the header's own.
    const std::optional<QFont>& HeaderFont() const { return FHeaderFont; }
    void SetHeaderFont(const QFont& Font);
    TTrenqoFooterKind FooterKind() const { return FFooterKind; }
    void SetFooterKind(TTrenqoFooterKind Kind);
    // A float-format pattern for the numbers of the column's cells and of its footer.
    const QString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Pattern);
    // A number as the column shows it: in its display format, the general format without one.
    QString FormatNumber(double Value) const;

    TGetTextEvent OnGetText;
    TGetImageEvent OnGetImage;
    TFooterTextEvent OnFooterText;

Q_SIGNALS:
    // The layout (field, visibility, width) changed, or only what the column looks like.
    void LayoutChanged();
    void AppearanceChanged();

private:
    QString FFieldName;
    QString FCaption;
    QString FChooserCaption;
    int FTag = 0;
    bool FVisible = true;
    int FWidth = 80;
    int FMinWidth = 16;
    bool FReadOnly = false;
    bool FTabStop = true;
    bool FDisableEditor = false;
    bool FSizable = true;
    bool FCustomizable = true;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor FColor;
    std::optional<QFont> FHeaderFont;
    TTrenqoFooterKind FFooterKind = TTrenqoFooterKind::None;
    QString FDisplayFormat;
};
