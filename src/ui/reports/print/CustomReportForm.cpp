/*
 * Builds the page frame shared by the reports and turns the report into pages for preview or
 * print. The constructor creates the header and footer parts and hooks Prepare into the report's
 * OnBeforePrint, where margins, positions and company name are set anew. Preview and PrintTo both
 * get their pages from Generate, and Print only adds the printer choice before PrintTo.
 */
#include "ui/reports/print/CustomReportForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "platform/reporting/ReportPreviewer.h"
#include "platform/reporting/ReportPrinting.h"
#include "platform/rtl/Exceptions.h"

#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

TReportFont Arial8()
{
    return TReportFont{};
}

} // namespace

TCustomReportForm::TCustomReportForm()
{
    MainHeaderBand().Height = 5.292;
    MainHeaderLine = MainHeaderBand().Add<TReportLine>();
    MainHeaderLine->Position = TReportLine::LineBottom;
    // Equal to the band height, so that LineBottom draws on the band's lower edge; change both
    // together.
    MainHeaderLine->Height = 5.292;
    ReportTitleLabel = MainHeaderBand().Add<TReportLabel>();
    ReportTitleLabel->Font = Arial8();
    ReportTitleLabel->Top = 0.794;

    MainFooterBand().Height = 5.556;
    MainFooterLine = MainFooterBand().Add<TReportLine>();
    MainFooterLine->Position = TReportLine::LineTop;
    MainFooterLine->Height = 5.556;
    PageNoVariable = MainFooterBand().Add<TReportVariable>();
    PageNoVariable->Font = Arial8();
    PageNoVariable->Alignment = TReportAlignment::Right;
    PageNoVariable->Width = 40;
    PageNoVariable->Top = 1.323;
    // Page 2 of 5 gives "Side 2 af 5".
    PageNoVariable->OnGetPageText = [](int PageNo, int PageCount) {
        return QStringLiteral("Side %1 af %2").arg(PageNo).arg(PageCount);
    };
    CompanyNameLabel = MainFooterBand().Add<TReportLabel>();
    CompanyNameLabel->Font = Arial8();
    CompanyNameLabel->Top = 1.323;
    TimeVariable = MainFooterBand().Add<TReportSystemVariable>();
    TimeVariable->Font = Arial8();
    TimeVariable->Alignment = TReportAlignment::Center;
    TimeVariable->Width = 40.5;
    TimeVariable->Top = 1.323;

    // The lambda keeps this, which holds because the class cannot be copied. Prepare is virtual,
    // so a derived override runs here.
    MainReport.OnBeforePrint = [this] {
        Prepare();
    };
}

TCustomReportForm::~TCustomReportForm() = default;

void TCustomReportForm::AlignComponents()
{
    const double Width = GetPrintableWidth();
    MainHeaderLine->Width = Width;
    MainFooterLine->Width = Width;
    ReportTitleLabel->Left = 0;
    CompanyNameLabel->Left = 0;
    // With a printable width of 197 the page number starts at 197 - 40 = 157 and the time at 98 -
    // 20 = 78.
    PageNoVariable->Left = Width - PageNoVariable->Width;
    // The report unit is the millimetre: both halves are whole units before they are subtracted.
    TimeVariable->Left = std::trunc(Width / 2) - std::trunc(TimeVariable->Width / 2);
}

void TCustomReportForm::GetMargins(double&, double&, double&, double&) {}

void TCustomReportForm::ApplyMargins()
{
    // GetMargins takes these by reference, so an override may change just some sides and the rest
    // stay at 6 mm.
    double Left = 6.0, Top = 6.0, Right = 6.0, Bottom = 6.0;
    GetMargins(Left, Top, Right, Bottom);
    TReportPageSetup& Setup = MainReport.PageSetup;
    Setup.MarginLeft = Left;
    Setup.MarginTop = Top;
    Setup.MarginRight = Right;
    Setup.MarginBottom = Bottom;
}

void TCustomReportForm::ApplyPageSetup()
{
    // Margins go first, because AlignComponents reads the printable width that depends on them.
    ApplyMargins();
    AlignComponents();
}

void TCustomReportForm::SetOrientation(TPrinterOrientation Orientation)
{
    // Every value other than poLandscape gives portrait. The frame is then laid out again for the
    // new width.
    MainReport.PageSetup.Orientation =
        Orientation == poLandscape ? TReportOrientation::Landscape : TReportOrientation::Portrait;
    ApplyPageSetup();
}

void TCustomReportForm::Prepare()
{
    // Values are assigned, not accumulated, so repeated runs give the same layout.
    ApplyPageSetup();
    CompanyNameLabel->Caption = GlobalObjects().GetPreferences().ReportCompanyName();
}

bool TCustomReportForm::Execute(QWidget*)
{
    return false;
}

std::unique_ptr<TReportDocument> TCustomReportForm::Generate()
{
    return MainReport.Generate();
}

void TCustomReportForm::Preview()
{
    TReportPreviewer* Previewer = ReportPreviewer();
    if (!Previewer)
        throw Exception(QStringLiteral("Der er ingen udskriftsvisning i dette program."));
    TReportPreview* Window = Previewer->CreatePreview();
    // The preview window exists before the pages do. If Generate throws, the window is cancelled
    // and the same exception goes on to the caller.
    try {
        Window->SetDocument(Generate());
    } catch (...) {
        Window->Cancel();
        throw;
    }
}

bool TCustomReportForm::Print(QWidget* Parent)
{
    QPrinter Printer(QPrinter::HighResolution);
    // Full page puts the origin at the paper's corner, so the report's own margins count from the
    // edge. PrintTo sets it too, for callers that bring their own printer.
    Printer.setFullPage(true);
    QPrintDialog Dialog(&Printer, Parent);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    PrintTo(Printer);
    return true;
}

void TCustomReportForm::PrintTo(QPrinter& Printer)
{
    // Checked before Generate, so no pages are built for an unusable printer.
    if (!Printer.isValid())
        throw Exception(QStringLiteral("Der er ingen printer at udskrive på."));
    Printer.setFullPage(true);
    const auto Document = Generate();
    // A PDF file is written whole beside its target, so that a full disk keeps the earlier one.
    if (Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty())
        PrintReportToPdfFile(*Document, Printer.outputFileName(),
                             {Printer.docName(), Printer.creator(), Printer.resolution()});
    else
        PrintReportDocument(*Document, Printer);
}
