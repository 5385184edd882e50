// Renders the classic book view in English and German (transparent outside the book).
// Usage: lrvzq_book_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "entries/EntryStore.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "views/BookDesign.h"
#include "views/ui/Toverview2.h"

#include "tools/ScreenshotSetup.h"

#include <QApplication>
#include <QPainter>
#include <QTextCursor>

namespace {

// Pictures one diary day in two book designs per language. main stores a few entries first, and
// both language passes read through that same store. For each design a fresh view gets its design,
// date and entry number, then the text is paginated and the first pages are shown. The grabbed
// window is finally cut to the outline of the design's background picture.
const QDate kDay(2013, 5, 12);

void fillText(QTextDocument *doc, bool german)
{
    const QString heading
        = german ? QStringLiteral("Ein Tag am See") : QStringLiteral("A day at the lake");
    const QString body
        = german ? QStringLiteral("Heute sind wir früh aufgebrochen, um den ersten Zug an den See "
                                  "zu nehmen. Das Wasser war noch kühl, aber die Sonne hat uns "
                                  "schnell aufgewärmt. Mittags haben wir am Ufer gegrillt und über "
                                  "alles Mögliche geredet – bis spät in den Abend.")
                 : QStringLiteral("We set off early today to catch the first train to the lake. "
                                  "The water was still cool, but the sun soon warmed us up. At "
                                  "noon we had a barbecue on the shore and talked about anything "
                                  "and everything until late in the evening.");
    QTextCursor c(doc);
    QTextCharFormat big;
    big.setFontPointSize(16);
    big.setFontWeight(QFont::Bold);
    big.setForeground(QColor(120, 50, 30));
    c.insertText(heading, big);
    for (int i = 0; i < 14; ++i) {
        // The new block comes before the text, so the heading keeps a paragraph to itself. Each
        // paragraph gets a fresh format, which keeps the heading's bold type and colour out of it;
        // numbers 2, 7 and 12 are italic.
        c.insertBlock();
        QTextCharFormat plain;
        plain.setFontPointSize(11);
        plain.setFontItalic(i % 5 == 2);
        c.insertText(body, plain);
    }
}

void render(const QString &data, const QString &out, const QString &code, const QString &langDir,
            const lrvzq::EntryStore &store)
{
    lrvzq::LangContext::configure(langDir, store.user().userdir, code);
    lrvzq::loadMessages();
    lrvzq::applyInterfaceLocale();
    const bool german = code == QLatin1String("de_DE");
    const QString dBooks = data + QStringLiteral("dBooks/");
    for (const QString &name :
         {QStringLiteral("RazazEvazoz Izerovu"), QStringLiteral("Blue Hour")}) {
        lrvzq::EntryPrompts none;
        lrvzq::Toverview2 view(store, none);
        // The view lives on the stack, so Qt must not delete it when it is closed.
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        const lrvzq::BookDesign design = lrvzq::loadDesign(lrvzq::findDesignFile(dBooks, name), 0);
        view.loadDesign(design, dBooks);
        view.setOpenedDate(kDay);
        view.setOpenedEntryNumber(0);
        QTextDocument text;
        fillText(&text, german);
        view.paginateEntry(
            text, german ? QStringLiteral("Sonntag am See") : QStringLiteral("Sunday at the lake"),
            kDay);
        view.showFirstPages();
        view.show();
        QApplication::processEvents();
        // The format needs an alpha channel, or the masking below could not make pixels
        // transparent.
        QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The window's shape: outside the book the picture stays transparent.
        const QImage background(dBooks + design.background);
        QPainter p(&shot);
        // Keeps the picture's own pixels but multiplies them by the opacity of what is drawn:
        // where the background has alpha 0 the result is transparent, where it has 255 the pixel
        // stays, and half-covered edge pixels stay smooth. The background is drawn unscaled from
        // the top left corner, so it has to line up with the view.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, background);
        // Painting has to be finished before the image is saved.
        p.end();
        const QString suffix = german ? QStringLiteral("de") : QStringLiteral("en");
        // "Blue Hour" gives book_blue_en.png and the other design book_en.png; a third one would
        // need its own prefix here.
        const QString file = name.startsWith(QLatin1String("Blue")) ? QStringLiteral("book_blue_")
                                                                    : QStringLiteral("book_");
        shot.save(out + file + suffix + QStringLiteral(".png"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_book_screenshots"))
        return 2;
    // A diary with days before and after the shown one, so the day and entry buttons show.
    lrvzq::LoggedInUser user;
    user.username = QStringLiteral("Emma");
    user.userpw = QStringLiteral("secret");
    user.userdir = setup.workingdir + QStringLiteral("Emma/");
    const lrvzq::EntryStore store(user);
    // Filler for the stored entries; the text in the pictures comes from fillText().
    const QByteArray body = "{\\rtf1\\ansi Lorem\\par}";
    // Gives entries on 9, 12 and 14 May, with two on the 12th. The shown entry, number 0, thus has
    // a later one on its own day as well as neighbouring days.
    for (const auto &[day, n] : {std::pair{kDay.addDays(-3), 0}, std::pair{kDay, 0},
                                 std::pair{kDay, 1}, std::pair{kDay.addDays(2), 0}}) {
        lrvzq::OpenedDiary state;
        // A failed save ends the program before any picture is made, with 1 instead of the 2 used
        // for failed setup.
        if (!store.saveEntry(n, day, body, 0xFFFFFF, -1, state))
            return 1;
    }
    render(setup.data, setup.out, QStringLiteral("en_UK"), setup.langDir, store);
    render(setup.data, setup.out, QStringLiteral("de_DE"), setup.langDir, store);
    return 0;
}
