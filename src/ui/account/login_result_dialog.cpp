/*
 * Builds a modal message from a title and a text, then sizes itself to the wrapped text. The size
 * is worked out last, since it depends on the labels, the margins and the style sheet.
 */
#include "ui/account/login_result_dialog.h"

#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nuvero::ui {

LoginResultDialog::LoginResultDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent), message_(message) {
    setModal(true);
    setWindowTitle(title);
    apply_app_icon(this);
    resize(390, 190);
    setStyleSheet(styles::dialog());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(14);
    auto* heading = new QLabel(title, this);
    heading->setWordWrap(true);
    heading->setStyleSheet(styles::dialog_title(21));
    layout->addWidget(heading);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("LoginResultMessage"));
    text->setWordWrap(true);
    text->setStyleSheet(styles::dialog_text(14));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    // Takes up spare height, which keeps the button at the bottom when the text is short.
    layout->addStretch(1);
    auto* ok = new QPushButton(t(QStringLiteral("common.ok_understood")), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // A top-level layout does not grow for wrapped text: make room for every line (the last names a file).
    ensurePolished();
    // Both sizes are lower bounds. Text that needs 240 pixels of height at width 390 gives 390 by
    // 240, while a single line stays at 390 by 190.
    const int width = std::max(390, minimumSizeHint().width());
    resize(width, std::max(190, heightForWidth(width)));
    apply_dark_title_bar_when_shown(this);
}

}  // namespace nuvero::ui
