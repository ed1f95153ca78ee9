/*
 * Turns image bytes or files from outside into QImage objects, reporting failure through a null
 * image or an empty optional. Raster data passes through a fixed order: choose the decoder from
 * the content, check the declared size, decode, then check the real size. SVG is refused on that
 * route and takes another, where the XML is scanned for outside references before the renderer
 * sees it. decode_downloaded_picture joins both, trying raster first and SVG second.
 */
#include "icons/image_decoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <mutex>

namespace nuvero::icons {

namespace {

bool within(const QSize& size, const ImageLimits& limits) {
    if (!size.isValid() || size.isEmpty()) return true;  // not declared up front: the allocation limit guards
    if (size.width() > limits.max_side || size.height() > limits.max_side) return false;
    // Multiplied in 64 bits so that large sides cannot overflow. Under the import limits 12000 x
    // 6000 (72 million) passes, while 12000 x 7000 (84 million) fails although each side is
    // allowed.
    return qint64(size.width()) * qint64(size.height()) <= limits.max_pixels;
}

QImage read_checked(QImageReader& reader, const ImageLimits& limits, bool auto_transform) {
    ensure_image_allocation_limit();
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(auto_transform);
    if (!reader.canRead() || !within(reader.size(), limits)) return {};
    const QImage image = reader.read();
    // Repeats the size check on the result, because a format that declares no size up front has
    // passed the first one.
    if (image.isNull() || !within(image.size(), limits)) return {};
    return image;
}

// Every url(...) in the text points at a fragment of the document itself.
bool urls_are_local(QStringView text) {
    // Skips blanks and quotes after each "url(": url( "#a") passes, while url(x.png) or a text
    // ending right after the bracket fails. The search resumes at the "#", so it always moves
    // forward.
    qsizetype from = 0;
    while (true) {
        const qsizetype found = text.indexOf(QLatin1String("url("), from, Qt::CaseInsensitive);
        if (found < 0) return true;
        qsizetype i = found + 4;
        while (i < text.size() && (text.at(i).isSpace() || text.at(i) == u'"' || text.at(i) == u'\'')) ++i;
        if (i >= text.size() || text.at(i) != u'#') return false;
        from = i;
    }
}

// An empty value has no "#" and counts as not local.
bool is_local_reference(const QString& value) {
    return value.trimmed().startsWith(u'#');
}

}  // namespace

// The limit applies to the whole process. Zero means unlimited in Qt, so it is replaced like a
// value that is too high; a lower positive limit is kept. The check runs once, so a later change
// made elsewhere stays.
void ensure_image_allocation_limit() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int current = QImageReader::allocationLimit();
        if (current <= 0 || current > IMAGE_ALLOCATION_LIMIT_MB)
            QImageReader::setAllocationLimit(IMAGE_ALLOCATION_LIMIT_MB);
    });
}

bool is_decodable_image(const QByteArray& bytes, const ImageLimits& limits) {
    if (bytes.isEmpty()) return false;
    ensure_image_allocation_limit();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // SVG goes through render_svg_safely only; as a downloaded body it is not a picture.
    if (!reader.canRead() || reader.format().toLower() == "svg" || reader.format().toLower() == "svgz")
        return false;
    // A picture that declares no size passes here; read_checked measures it after decoding.
    return within(reader.size(), limits);
}

QImage decode_image_bytes(const QByteArray& bytes, const ImageLimits& limits, bool auto_transform) {
    if (!is_decodable_image(bytes, limits)) return {};
    // A fresh buffer and reader start at the first byte; the check above used its own.
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    return read_checked(reader, limits, auto_transform);
}

QImage decode_image_file(const QString& path, const ImageLimits& limits, bool auto_transform) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // The format comes from the content, so an SVG saved under a raster file name is refused too.
    const QByteArray format = reader.format().toLower();
    if (format == "svg" || format == "svgz") return {};
    return read_checked(reader, limits, auto_transform);
}

bool is_self_contained_svg(const QByteArray& svg) {
    QXmlStreamReader reader(svg);
    bool in_style = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::ProcessingInstruction:
                return false;
            case QXmlStreamReader::StartElement: {
                const QStringView name = reader.name();
                if (name.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0) return false;
                in_style = name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0;
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    const QString value = attribute.value().toString();
                    // name() leaves out the namespace prefix, so this catches both href and
                    // xlink:href.
                    if (attribute.name().compare(QLatin1String("href"), Qt::CaseInsensitive) == 0 &&
                        !is_local_reference(value))
                        return false;
                    if (!urls_are_local(value)) return false;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                in_style = false;
                break;
            case QXmlStreamReader::Characters:
                // Style sheet text can load resources without any attribute, so it is searched
                // separately.
                if (in_style && (reader.text().contains(QLatin1String("@import"), Qt::CaseInsensitive) ||
                                 !urls_are_local(reader.text())))
                    return false;
                break;
            default:
                break;
        }
    }
    // Broken XML also ends the loop, so only this test tells a complete document from one that
    // stopped at an error.
    return !reader.hasError();
}

std::optional<QImage> render_svg_safely(const QByteArray& svg, int size) {
    // Cheap tests come first, and the scan must pass before the renderer is given the document.
    if (svg.isEmpty() || svg.size() > MAX_SVG_BYTES || size <= 0 || !is_self_contained_svg(svg))
        return std::nullopt;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return std::nullopt;
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return canvas;
}

}  // namespace nuvero::icons

namespace nuvero::icons {

QImage decode_downloaded_picture(const QByteArray& bytes, int svg_size) {
    if (bytes.isEmpty()) return {};
    // False for SVG as well as for raster data that is too large; the format test below lets only
    // the SVG continue.
    if (is_decodable_image(bytes, DOWNLOADED_IMAGE_LIMITS))
        return decode_image_bytes(bytes, DOWNLOADED_IMAGE_LIMITS);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format().toLower() != "svg") return {};
    const std::optional<QImage> rendered = render_svg_safely(bytes, svg_size);
    if (!rendered) return {};
    // A drawing that shows nothing is no picture.
    for (int y = 0; y < rendered->height(); ++y) {
        // The cast relies on the 32-bit ARGB canvas made by render_svg_safely. Premultiplying
        // changes the colours but not the alpha read here.
        const auto* line = reinterpret_cast<const QRgb*>(rendered->constScanLine(y));
        for (int x = 0; x < rendered->width(); ++x) {
            if (qAlpha(line[x]) > 0) return *rendered;
        }
    }
    return {};
}

}  // namespace nuvero::icons
