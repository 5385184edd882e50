#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace lrvzq {

// How the print commands reach a printer: the system's default printer and its printer setup
// dialog (Qt's print dialog over CUPS, which also offers printing into a PDF file). Tests replace
// both so that printing goes into a PDF file without a dialog.
struct PrinterAccess
{
    // Points printer at the system's default printer; false with a message when there is none.
    std::function<bool(QPrinter *printer, QString *error)> useDefault;
    // The printer setup dialog on printer; true when the user confirmed it.
    std::function<bool(QWidget *parent, QPrinter *printer)> choose;

    static PrinterAccess system();
};

// The access in use (the system's until replaced).
const PrinterAccess &printerAccess();
void setPrinterAccess(PrinterAccess access);

} // namespace lrvzq
