/*
 * Two plain functions, one naming the system's default printer and one running the dialog, are
 * bundled as a pair of callbacks in a single static object. Callers fetch that pair by reference,
 * and setPrinterAccess() assigns over it in place, so a reference fetched earlier reaches the new
 * functions too.
 */
#include "views/ui/PrinterAccess.h"

#include "lang/Translate.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace lrvzq {

namespace {

bool useSystemDefault(QPrinter *printer, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = translate(QStringLiteral("printing"), QStringLiteral("msg_noprinter"),
                               QStringLiteral("No printer is set up on this computer. Set one "
                                              "up, or choose \"Print\" and print into a PDF "
                                              "file."));
        return false;
    }
    // Native output replaces a PDF format the printer object may still carry from an earlier
    // choice.
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(info.printerName());
    return true;
}

bool runPrintDialog(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    return dialog.exec() == QDialog::Accepted;
}

// Created on the first call, so it does not depend on the order of static initialisation.
PrinterAccess &current()
{
    static PrinterAccess access = PrinterAccess::system();
    return access;
}

} // namespace

PrinterAccess PrinterAccess::system()
{
    return {useSystemDefault, runPrintDialog};
}

const PrinterAccess &printerAccess()
{
    return current();
}

void setPrinterAccess(PrinterAccess access)
{
    current() = std::move(access);
}

} // namespace lrvzq
