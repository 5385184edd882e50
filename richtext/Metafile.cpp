/*
 * Draws WMF and EMF pictures into an image of a requested pixel size. WMF data is played by
 * libwmf, which hands back a PNG through a callback; EMF data is converted to SVG and painted by
 * Qt. renderMetafile() checks the size before either path starts, and a null image is how failure
 * is reported. The font table for libwmf is built once and shared by later WMF pictures.
 */
#include "richtext/Metafile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdlib>
#include <memory>

// Last: libwmf defines macros (U8, U16, ...) that clash with Qt's headers.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace lrvzq::RichText {
namespace {

// libwmf needs the files of the 13 PostScript base fonts even to draw shapes; it looks for Type 1
// files that Linux desktops rarely have, so it is handed whatever TrueType families exist.
class WmfFonts
{
public:
    // The first call searches the font folders, which can take a while. The outcome is kept, even
    // a failed one, so fonts installed later are not seen until the program restarts.
    static const WmfFonts &instance()
    {
        static const WmfFonts fonts;
        return fonts;
    }
    bool usable() const { return !m_files.isEmpty(); }
    wmfMapping *mapping() const { return const_cast<wmfMapping *>(m_map.data()); }

private:
    WmfFonts()
    {
        const QString sans
            = find({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("LiberationSans-Regular.ttf"),
                    QStringLiteral("FreeSans.ttf")});
        // Without a sans font the lists stay empty, usable() is false and renderWmf() gives up.
        if (sans.isEmpty())
            return;
        QString serif = find({QStringLiteral("DejaVuSerif.ttf"),
                              QStringLiteral("LiberationSerif-Regular.ttf"),
                              QStringLiteral("FreeSerif.ttf")});
        QString mono
            = find({QStringLiteral("DejaVuSansMono.ttf"),
                    QStringLiteral("LiberationMono-Regular.ttf"), QStringLiteral("FreeMono.ttf")});
        // Serif and mono are optional; the sans file stands in, so every name below has a file.
        if (serif.isEmpty())
            serif = sans;
        if (mono.isEmpty())
            mono = sans;
        // Bold and italic names share the regular file of their family.
        const std::pair<const char *, const QString *> families[] = {
            {"Times-Roman", &serif},   {"Times-Italic", &serif},
            {"Times-Bold", &serif},    {"Times-BoldItalic", &serif},
            {"Helvetica", &sans},      {"Helvetica-Oblique", &sans},
            {"Helvetica-Bold", &sans}, {"Helvetica-BoldOblique", &sans},
            {"Courier", &mono},        {"Courier-Oblique", &mono},
            {"Courier-Bold", &mono},   {"Courier-BoldOblique", &mono},
            {"Symbol", &sans},         {"ZapfDingbats", &sans},
        };
        for (const auto &[name, file] : families) {
            m_names.append(QByteArray(name));
            m_files.append(QFile::encodeName(*file));
        }
        // The entries hold bare pointers into m_names and m_files, so both lists are completed
        // first and must not change while the table is in use.
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            wmfMapping m{};
            m.name = m_names[i].data();
            m.mapping = m_files[i].data();
            m_map.append(m);
        }
        m_map.append(wmfMapping{}); // end of the list
    }

    // The order of names is the preference: a name is looked for in all folders before the next
    // one is tried. Empty when none is found.
    static QString find(const QStringList &names)
    {
        QStringList dirs
            = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                        QStringLiteral("fonts"), QStandardPaths::LocateDirectory);
        dirs << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
        for (const QString &name : names) {
            for (const QString &dir : std::as_const(dirs)) {
                QDirIterator it(dir, {name}, QDir::Files, QDirIterator::Subdirectories);
                if (it.hasNext())
                    return it.next();
            }
        }
        return {};
    }

    QList<QByteArray> m_names;
    QList<QByteArray> m_files;
    QList<wmfMapping> m_map;
};

int appendPng(void *context, char *buffer, int length)
{
    auto *png = static_cast<QByteArray *>(context);
    // Caps the PNG at eight bytes per pixel of the largest square allowed; a piece that would pass
    // the cap is dropped.
    if (length > 0 && png->size() + length <= qsizetype(MaxMetafileSide) * MaxMetafileSide * 8)
        png->append(buffer, length);
    // The full length is reported even for a dropped piece, so libwmf does not see a write error.
    return length;
}

QImage renderWmf(const QByteArray &bytes, QSize size)
{
    const WmfFonts &fonts = WmfFonts::instance();
    if (!fonts.usable())
        return {};
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    options.font.ps = fonts.mapping();
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTMAP | WMF_OPT_IGNORE_NONFATAL
                                | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI *api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        // A failed create can still leave an api object behind, which has to be released.
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QByteArray data = bytes; // libwmf takes a non-const buffer
    // Must outlive api, since the sink still writes to it during wmf_api_destroy().
    QByteArray png;
    wmfD_Rect box{};
    // The scan finds the bounding box that the device setup and wmf_play() need. An empty or
    // reversed box is refused, as it leaves nothing to draw.
    bool ok = wmf_mem_open(api, reinterpret_cast<unsigned char *>(data.data()), long(data.size()))
                  == wmf_E_None
              && wmf_scan(api, 0, &box) == wmf_E_None && box.BR.x > box.TL.x && box.BR.y > box.TL.y;
    if (ok) {
        wmf_gd_t *device = WMF_GD_GetData(api);
        device->type = wmf_gd_png;
        device->bbox = box;
        device->width = unsigned(size.width());
        device->height = unsigned(size.height());
        device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
        device->sink.context = &png;
        device->sink.function = appendPng;
        ok = wmf_play(api, 0, &box) == wmf_E_None;
    }
    wmf_mem_close(api);
    wmf_api_destroy(api); // writes the PNG
    // Decoding has to wait until here, because the PNG is complete only after the destroy call.
    return ok ? QImage::fromData(png, "PNG") : QImage();
}

QImage renderEmf(const QByteArray &bytes, QSize size)
{
    // An EMF starts with its header record: type 1 and the " EMF" signature at offset 40.
    if (bytes.size() < 88 || bytes.at(0) != 1 || bytes.mid(40, 4) != QByteArrayView(" EMF"))
        return {};
    // data() detaches this copy, so the caller's bytes stay unchanged whatever the converter does
    // to its buffer.
    QByteArray data = bytes;
    generatorOptions options{};
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char *out = nullptr;
    size_t length = 0;
    // Non-zero means success here, the opposite of the libwmf calls above.
    const int ok = emf2svg(data.data(), size_t(data.size()), &out, &length, &options);
    // Takes ownership before the checks, so the early returns release the buffer too; it needs
    // free(), not delete.
    const std::unique_ptr<char, decltype(&std::free)> svg(out, &std::free);
    // The length is checked before parsing, because a small EMF can grow into a very large SVG.
    if (!ok || !out || length == 0 || length > size_t(MaxMetafileSvgBytes))
        return {};
    QSvgRenderer renderer(QByteArray(out, qsizetype(length)));
    if (!renderer.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; parts the drawing does not cover must come out
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

// The prefix match admits a trailing number, as in "wmetafile8", while "emfblip" must match
// exactly. Keep this in step with the choice in renderMetafile().
bool isMetafileKind(QByteArrayView kind)
{
    return kind.startsWith("wmetafile") || kind == "emfblip";
}

QImage renderMetafile(const QByteArray &bytes, QByteArrayView kind, QSize pixelSize)
{
    // isEmpty() is true when either side is zero or negative, so the unsigned casts in renderWmf()
    // get positive values. The upper bound limits the memory one picture can take.
    if (bytes.isEmpty() || pixelSize.isEmpty() || pixelSize.width() > MaxMetafileSide
        || pixelSize.height() > MaxMetafileSide)
        return {};
    if (kind.startsWith("wmetafile"))
        return renderWmf(bytes, pixelSize);
    if (kind == "emfblip")
        return renderEmf(bytes, pixelSize);
    return {};
}

} // namespace lrvzq::RichText
