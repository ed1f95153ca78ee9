/*
 * Lays out a greeting, a help text, an open button, a separator and a close button in one column,
 * each a child of the dialog and so deleted with it. Both buttons accept the dialog, so its result
 * code does not tell them apart; open_qr_requested() does, and is to be read once the dialog has
 * ended. Texts are looked up at construction, so an open dialog keeps its language.
 */
#include "ui/studio/welcome_dialog.h"

#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {
constexpr int WELCOME_WIDTH = 420;
constexpr int WELCOME_HEIGHT = 310;
constexpr int WELCOME_SPACING = 12;
}  // namespace

WelcomeDialog::WelcomeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"WelcomeDialog"_s);
    setWindowTitle(t(u"welcome.window"_s));
    apply_app_icon(this);
    resize(WELCOME_WIDTH, WELCOME_HEIGHT);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(WELCOME_SPACING);

    auto* title = new QLabel(t(u"welcome.title"_s), this);
    title->setObjectName(u"WelcomeTitle"_s);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);

    auto* help = new QLabel(t(u"welcome.qr_help"_s), this);
    help->setObjectName(u"WelcomeQrHelp"_s);
    help->setWordWrap(true);
    help->setStyleSheet(styles::dialog_text(14));
    layout->addWidget(help);

    auto* open_qr = new QPushButton(t(u"welcome.open_qr"_s), this);
    open_qr->setObjectName(u"WelcomeOpenQrButton"_s);
    connect(open_qr, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends exec() and emits the finished signals: whoever reacts to
        // those must already find the flag true.
        open_qr_requested_ = true;
        accept();
    });
    layout->addWidget(open_qr);

    auto* separator = new QFrame(this);
    separator->setObjectName(u"WelcomeSeparator"_s);
    separator->setFixedHeight(1);
    separator->setStyleSheet(styles::separator());
    layout->addWidget(separator);

    auto* close_button = new QPushButton(t(u"common.close"_s), this);
    close_button->setObjectName(u"WelcomeCloseButton"_s);
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close_button);

    apply_dark_title_bar_when_shown(this);
}

}  // namespace nuvero::ui
