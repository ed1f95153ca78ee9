/*
 * Draws a fixed-size frame with an icon label above a name label. The icon label serves both
 * pictures and text, so each path through set_icon sets the style sheet that suits what it shows.
 * The owner calls the two setters separately; neither touches the other's label.
 */
#include "ui/config/button_preview.h"

#include "icons/custom_icons.h"
#include "model/icon_values.h"
#include "ui/config/config_styles.h"
#include "ui/deck/text_icon_fit.h"
#include "ui/theme/styles.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Text icons: their preferred size, and the room the frame leaves them (190 wide less the margins).
constexpr int TEXT_ICON_PIXEL_SIZE = 44;
constexpr int TEXT_ICON_WIDTH = 190 - 2 * 14;
// The layout has 184 - 2 * 14 = 156 pixels of height; an icon of 90 and the spacing of 6 leave 60
// for the wrapped name.
constexpr int TEXT_ICON_HEIGHT = 90;

}  // namespace

ButtonPreview::ButtonPreview(QWidget* parent) : QFrame(parent) {
    setObjectName(u"ButtonPreviewFrame"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(190, 184);
    setStyleSheet(config_styles::preview_frame());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setAlignment(Qt::AlignCenter);

    icon_ = new QLabel(this);
    icon_->setObjectName(u"buttonPreviewIcon"_s);
    icon_->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon_, 0, Qt::AlignCenter);

    name_ = new QLabel(this);
    name_->setObjectName(u"buttonPreviewName"_s);
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    name_->setStyleSheet(styles::dialog_text(14));
    layout->addWidget(name_, 0, Qt::AlignCenter);
}

void ButtonPreview::set_icon(const std::optional<QString>& icon_value, bool configured) {
    icon_->clear();
    if (!configured) {
        icon_->setStyleSheet(styles::dialog_accent_text(42));
        icon_->setText(u"+"_s);
        return;
    }
    // An image file that exists but cannot be turned into a pixmap falls through to the text
    // handling below instead of leaving the label blank.
    if (model::is_existing_local_image_icon(icon_value)) {
        const QPixmap picture = icons::normalized_icon_pixmap(*icon_value, PREVIEW_ICON_SIZE);
        if (!picture.isNull()) {
            icon_->setStyleSheet(QString());
            icon_->setPixmap(picture);
            return;
        }
    }
    icon_->setStyleSheet(styles::dialog_accent_text(TEXT_ICON_PIXEL_SIZE));
    if (const auto marker = model::display_icon_for_legacy_marker(icon_value)) {
        icon_->setText(*marker);
    } else if (model::is_text_icon(icon_value)) {
        icon_->setText(*icon_value);
    } else {
        icon_->setText(model::MISSING_IMAGE_GLYPH);
    }
    // A long marker such as "OBS_SOURCE" is made smaller until it fits the frame, measured with the
    // label's own font.
    icon_->ensurePolished();
    // The full-size style must already be applied here, because the measurement starts from the
    // label's font. The result is only used to shrink: short text keeps 44 pixels.
    const int size = fitted_text_pixel_size(icon_->font(), icon_->text(), TEXT_ICON_WIDTH, TEXT_ICON_HEIGHT);
    if (size < TEXT_ICON_PIXEL_SIZE) icon_->setStyleSheet(styles::dialog_accent_text(size));
}

void ButtonPreview::set_name(const QString& name) {
    name_->setText(name);
}

}  // namespace nuvero::ui
