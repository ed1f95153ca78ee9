/*
 * Paints the built-in icon templates from vector shapes. A table built on first use maps each
 * template id to a painting function; render_official_icon finds the entry, takes a lock, prepares
 * a painter on a transparent canvas and runs that one function. The painting functions combine
 * small helpers which either set the pen and brush or add a shape. Pen and brush stay on the
 * painter between calls, so the order of calls decides the colour and outline of each shape, and
 * later shapes cover earlier ones.
 */
#include "icons/icon_drawings.h"

#include "model/icon_templates.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>
#include <initializer_list>

namespace nuvero::icons {

namespace {

namespace ids = model::icon_ids;
using Drawing = std::function<void(QPainter&)>;

// Every stroke is solid with round caps and joins, and fills nothing.
void stroke(QPainter& painter, const QColor& colour, qreal width) {
    // Half the width falls on each side of the line, and the round cap adds as much at the ends:
    // an 8 wide line ending at x = 108 reaches 112.
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this, a brush left by an earlier fill would flood the rectangles, ellipses and paths
    // drawn as outlines.
    painter.setBrush(Qt::NoBrush);
}

// Dropping the pen keeps a shape to its exact coordinates; a left-over 8 wide pen would grow it by
// 4 on every side. The setting lasts until the next stroke, fill or centred_text.
void fill(QPainter& painter, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
}

// Qt joins the last point to the first, so the lists don't repeat their starting point.
void polygon(QPainter& painter, std::initializer_list<QPointF> points) {
    painter.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void rounded(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.drawRoundedRect(rect, radius, radius);
}

// The radius runs to the middle of the outline when a pen is set, and to the edge when only a
// brush is.
void circle(QPainter& painter, QPointF centre, qreal radius) {
    painter.drawEllipse(centre, radius, radius);
}

void line(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
}

// Angles in degrees, counter-clockwise from 3 o'clock; Qt takes sixteenths.
void arc(QPainter& painter, const QRectF& rect, int start_degrees, int sweep_degrees) {
    // A positive sweep runs counter-clockwise. The pair -45, 90 becomes -720, 1440: from lower
    // right, through 3 o'clock, to upper right, which gives the sound waves. Only the pen matters,
    // since an arc is never filled.
    painter.drawArc(rect, start_degrees * 16, sweep_degrees * 16);
}

// The drawings name Arial; where it is missing the font database picks a metric-compatible or plain
// sans-serif face.
QFont arial_bold(int point_size) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(point_size);
    font.setBold(true);
    return font;
}

// Works on a copy, so the application's own font keeps its size and weight.
QFont application_bold(int point_size) {
    QFont font = QGuiApplication::font();
    font.setPointSize(point_size);
    font.setBold(true);
    return font;
}

// Text takes its colour from the pen. The pen and the empty brush stay set afterwards, so a shape
// drawn next needs its own stroke or fill first.
void centred_text(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font) {
    painter.setPen(SECONDARY);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// Ends at x = 66 and is symmetric about y = 64, so waves, cross or arrow can be placed to its
// right at the same height.
void speaker(QPainter& painter) {
    fill(painter, PRIMARY);
    polygon(painter, {{24, 52}, {42, 52}, {66, 34}, {66, 94}, {42, 76}, {24, 76}});
}

void mute_cross(QPainter& painter) {
    stroke(painter, SECONDARY, 9);
    line(painter, {82, 48}, {108, 80});
    line(painter, {108, 48}, {82, 80});
}

void play_triangle(QPainter& painter) {
    fill(painter, PRIMARY);
    polygon(painter, {{48, 34}, {48, 94}, {94, 64}});
}

// The top right corner is cut from (76, 18) to (98, 40), and two light lines mark the fold. Text
// and lines must be drawn after the sheet, or its fill would hide them.
void file_sheet(QPainter& painter) {
    fill(painter, PRIMARY);
    polygon(painter, {{36, 18}, {76, 18}, {98, 40}, {98, 110}, {36, 110}});
    stroke(painter, SECONDARY, 5);
    line(painter, {76, 18}, {76, 42});
    line(painter, {76, 42}, {98, 42});
}

void draw_app(QPainter& painter) {
    stroke(painter, PRIMARY, 8);
    rounded(painter, {30, 30, 68, 68}, 14);
    fill(painter, PRIMARY);
    // Nine dots: with radius 4.2 they span 41.8 to 86.2, inside the frame, whose inner edge runs
    // from 34 to 94.
    for (const qreal x : {46, 64, 82}) {
        for (const qreal y : {46, 64, 82}) circle(painter, {x, y}, 4.2);
    }
}

// One path instead of a polygon, because the rounded corners need curves. It returns to its
// starting point (18, 44), so closing it adds no visible edge.
void draw_folder(QPainter& painter) {
    QPainterPath path;
    path.moveTo(18, 44);
    path.lineTo(48, 44);
    path.lineTo(57, 34);
    path.lineTo(92, 34);
    path.quadTo(102, 34, 104, 44);
    path.lineTo(110, 44);
    path.quadTo(118, 44, 118, 52);
    path.lineTo(112, 92);
    path.quadTo(110, 102, 100, 102);
    path.lineTo(26, 102);
    path.quadTo(16, 102, 14, 92);
    path.lineTo(14, 54);
    path.quadTo(14, 44, 18, 44);
    path.closeSubpath();
    fill(painter, PRIMARY);
    painter.drawPath(path);
}

void draw_file(QPainter& painter) {
    file_sheet(painter);
    stroke(painter, SECONDARY, 5);
    line(painter, {48, 58}, {86, 58});
    line(painter, {48, 74}, {86, 74});
    line(painter, {48, 90}, {76, 90});
}

void draw_file_pdf(QPainter& painter) {
    file_sheet(painter);
    centred_text(painter, {40, 58, 54, 28}, QStringLiteral("PDF"), arial_bold(22));
}

void draw_web(QPainter& painter) {
    stroke(painter, PRIMARY, 7);
    painter.drawEllipse(QRectF(24, 24, 80, 80));
    line(painter, {24, 64}, {104, 64});
    line(painter, {64, 24}, {64, 104});
    // Two half ellipses in one rectangle: 90 to 270 degrees is the left half, -90 to 90 the right.
    // They meet the circle at the top and bottom.
    arc(painter, {40, 24, 48, 80}, 90, 180);
    arc(painter, {40, 24, 48, 80}, -90, 180);
}

void draw_text(QPainter& painter) {
    centred_text(painter, {20, 38, 88, 38}, QStringLiteral("TXT"), arial_bold(30));
    stroke(painter, PRIMARY, 7);
    line(painter, {30, 88}, {98, 88});
}

void draw_keyboard(QPainter& painter) {
    stroke(painter, PRIMARY, 7);
    rounded(painter, {18, 34, 92, 62}, 12);
    fill(painter, PRIMARY);
    // Keys are 7 wide in steps of 11, so six run from x = 32 to 94. The row below starts 6 further
    // right, about half a step, and has one key fewer. The 32.0 keeps the sum a floating-point
    // value; a plain int computed from the loop variable would not compile inside the braces.
    for (int key = 0; key < 6; ++key) rounded(painter, {32.0 + 11 * key, 50, 7, 7}, 2);
    for (int key = 0; key < 5; ++key) rounded(painter, {38.0 + 11 * key, 66, 7, 7}, 2);
    rounded(painter, {42, 82, 44, 7}, 3);
}

void draw_media_pause(QPainter& painter) {
    fill(painter, PRIMARY);
    rounded(painter, {42, 34, 16, 60}, 5);
    rounded(painter, {70, 34, 16, 60}, 5);
}

void draw_media_play_pause(QPainter& painter) {
    fill(painter, PRIMARY);
    polygon(painter, {{30, 36}, {30, 92}, {72, 64}});
    rounded(painter, {82, 38, 10, 52}, 4);
    rounded(painter, {100, 38, 10, 52}, 4);
}

void draw_media_stop(QPainter& painter) {
    fill(painter, PRIMARY);
    rounded(painter, {40, 40, 48, 48}, 8);
}

// The second triangle starts at x = 64, before the first one's tip at 70, and the bar covers the
// second tip. All are one opaque colour, so the overlaps merge.
void draw_media_next(QPainter& painter) {
    fill(painter, PRIMARY);
    polygon(painter, {{28, 36}, {28, 92}, {70, 64}});
    polygon(painter, {{64, 36}, {64, 92}, {104, 64}});
    rounded(painter, {102, 36, 8, 56}, 3);
}

void draw_media_previous(QPainter& painter) {
    fill(painter, PRIMARY);
    rounded(painter, {18, 36, 8, 56}, 3);
    polygon(painter, {{26, 64}, {66, 36}, {66, 92}});
    polygon(painter, {{58, 64}, {100, 36}, {100, 92}});
}

// Leaves its pen set; draw_volume_up draws the outer wave with it.
void first_wave(QPainter& painter) {
    stroke(painter, PRIMARY, 8);
    arc(painter, {64, 46, 24, 36}, -45, 90);
}

void draw_volume_up(QPainter& painter) {
    speaker(painter);
    first_wave(painter);
    arc(painter, {70, 34, 42, 60}, -45, 90);
}

void draw_volume_down(QPainter& painter) {
    speaker(painter);
    first_wave(painter);
}

void draw_volume_mute(QPainter& painter) {
    speaker(painter);
    mute_cross(painter);
}

void draw_audio_output(QPainter& painter) {
    speaker(painter);
    stroke(painter, PRIMARY, 8);
    line(painter, {76, 64}, {108, 64});
    line(painter, {96, 50}, {110, 64});
    line(painter, {96, 78}, {110, 64});
    stroke(painter, SECONDARY, 5);
    arc(painter, {62, 45, 26, 38}, -45, 90);
}

void draw_system_lock(QPainter& painter) {
    stroke(painter, PRIMARY, 8);
    // The half ellipse ends at (40, 50) and (88, 50), exactly where the two straight legs begin.
    // The body is painted afterwards from y = 56 and hides the lower ends of the legs.
    arc(painter, {40, 24, 48, 52}, 0, 180);
    line(painter, {40, 50}, {40, 62});
    line(painter, {88, 50}, {88, 62});
    fill(painter, PRIMARY);
    rounded(painter, {30, 56, 68, 50}, 10);
    fill(painter, SECONDARY);
    circle(painter, {64, 78}, 6);
    rounded(painter, {60, 80, 8, 16}, 3);
}

void draw_system_logoff(QPainter& painter) {
    stroke(painter, PRIMARY, 8);
    rounded(painter, {22, 28, 52, 72}, 10);
    // Starts inside the frame and crosses its right edge; the arrow head, filled last, covers the
    // line's round end.
    line(painter, {48, 64}, {104, 64});
    fill(painter, PRIMARY);
    polygon(painter, {{96, 42}, {118, 64}, {96, 86}});
}

void draw_system_shutdown(QPainter& painter) {
    stroke(painter, PRIMARY, 10);
    line(painter, {64, 24}, {64, 58});
    // Runs from 130 to 410 degrees, which is 50, leaving an 80 degree gap centred on the top for
    // the vertical line.
    arc(painter, {28, 34, 72, 72}, 130, 280);
}

void draw_obs(QPainter& painter) {
    stroke(painter, PRIMARY, 8);
    painter.drawEllipse(QRectF(24, 24, 80, 80));
    centred_text(painter, {8, 44, 112, 40}, QStringLiteral("OBS"), application_bold(22));
}

void draw_obs_stream(QPainter& painter) {
    play_triangle(painter);
    stroke(painter, SECONDARY, 7);
    // Both rectangles are centred on (64, 64) and share the same angles, so the two arcs are
    // nested to the right of the triangle.
    arc(painter, {20, 28, 88, 72}, -38, 76);
    arc(painter, {8, 16, 112, 96}, -38, 76);
}

void draw_obs_record(QPainter& painter) {
    fill(painter, PRIMARY);
    circle(painter, {64, 64}, 34);
    stroke(painter, SECONDARY, 7);
    // The ring's middle lies at radius 39 and its inner edge at 35.5, leaving a 1.5 gap around the
    // disc of radius 34.
    painter.drawEllipse(QRectF(25, 25, 78, 78));
}

void draw_obs_record_pause(QPainter& painter) {
    fill(painter, PRIMARY);
    circle(painter, {38, 42}, 13);
    rounded(painter, {56, 34, 14, 60}, 5);
    rounded(painter, {80, 34, 14, 60}, 5);
}

void draw_obs_scene(QPainter& painter) {
    stroke(painter, PRIMARY, 7);
    rounded(painter, {22, 30, 56, 42}, 8);
    stroke(painter, SECONDARY, 7);
    rounded(painter, {50, 56, 56, 42}, 8);
}

void draw_obs_source(QPainter& painter) {
    QPainterPath eye;
    eye.moveTo(18, 64);
    // With both control points at y = 38 the curve peaks at 44.5, not 38; the lower curve mirrors
    // it to 83.5. The pupil, from 51 to 77, fits between them.
    eye.cubicTo(36, 38, 92, 38, 110, 64);
    eye.cubicTo(92, 90, 36, 90, 18, 64);
    eye.closeSubpath();
    stroke(painter, PRIMARY, 8);
    painter.drawPath(eye);
    fill(painter, SECONDARY);
    circle(painter, {64, 64}, 13);
}

// Initialised once, even with several threads calling, and never changed afterwards, so lookups
// need no lock. Keys must be trimmed and upper-case, because both callers look ids up in that
// form. Some ids share a drawing: setting the volume uses the volume-up picture, and OBS audio the
// muted speaker.
const QHash<QString, Drawing>& drawings() {
    static const QHash<QString, Drawing> table = {
        {ids::ICON_APP, draw_app},
        {ids::ICON_FOLDER, draw_folder},
        {ids::ICON_FILE, draw_file},
        {ids::ICON_PDF, draw_file_pdf},
        {ids::ICON_WEB, draw_web},
        {ids::ICON_TEXT, draw_text},
        {ids::ICON_KEYBOARD, draw_keyboard},
        {ids::ICON_MEDIA_PLAY, play_triangle},
        {ids::ICON_MEDIA_PAUSE, draw_media_pause},
        {ids::ICON_MEDIA_PLAY_PAUSE, draw_media_play_pause},
        {ids::ICON_MEDIA_STOP, draw_media_stop},
        {ids::ICON_MEDIA_NEXT, draw_media_next},
        {ids::ICON_MEDIA_PREVIOUS, draw_media_previous},
        {ids::ICON_VOLUME_UP, draw_volume_up},
        {ids::ICON_VOLUME_SET, draw_volume_up},
        {ids::ICON_VOLUME_DOWN, draw_volume_down},
        {ids::ICON_VOLUME_MUTE, draw_volume_mute},
        {ids::ICON_AUDIO_OUTPUT, draw_audio_output},
        {ids::ICON_SYSTEM_LOCK, draw_system_lock},
        {ids::ICON_SYSTEM_LOGOFF, draw_system_logoff},
        {ids::ICON_SYSTEM_SHUTDOWN, draw_system_shutdown},
        {ids::ICON_OBS, draw_obs},
        {ids::ICON_OBS_STREAM, draw_obs_stream},
        {ids::ICON_OBS_RECORD, draw_obs_record},
        {ids::ICON_OBS_RECORD_PAUSE, draw_obs_record_pause},
        {ids::ICON_OBS_SCENE, draw_obs_scene},
        {ids::ICON_OBS_AUDIO, draw_volume_mute},
        {ids::ICON_OBS_SOURCE, draw_obs_source},
    };
    return table;
}

}  // namespace

// Normalises the id as render_official_icon does, so the two agree on which ids are known, without
// painting anything.
bool is_drawn_icon_id(const QString& icon_id) {
    return drawings().contains(icon_id.trimmed().toUpper());
}

QImage render_official_icon(const std::optional<QString>& icon_id) {
    QImage canvas(OFFICIAL_ICON_SIZE, OFFICIAL_ICON_SIZE, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this, the unpainted areas would show random
    // pixels.
    canvas.fill(Qt::transparent);
    const QString key = icon_id ? icon_id->trimmed().toUpper() : QString();
    const auto found = drawings().constFind(key);
    // An unknown id leaves here with the blank canvas, before the lock is taken.
    if (found == drawings().constEnd()) return canvas;

    // One drawing at a time: text drawing shares the font database between threads.
    static QMutex mutex;
    // Held until the function returns, so it covers the whole life of the painter declared below
    // it.
    QMutexLocker lock(&mutex);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    fill(painter, PRIMARY);
    (*found)(painter);
    // Painting must be finished before the canvas is handed back, since the painter still refers
    // to it.
    painter.end();
    return canvas;
}

}  // namespace nuvero::icons
