/*
 * Offers three system actions as large buttons and remembers the one clicked. Each button calls
 * choose() with its action value, which stores the value and closes the dialog as accepted;
 * cancelling closes it without storing anything. The dialog does not carry out the action itself,
 * so the caller reads selected_action() afterwards.
 */
#include "ui/config/system_action_dialog.h"

#include "model/action_types.h"
#include "ui/config/config_styles.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

SystemActionDialog::SystemActionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"systemActionDialog"_s);
    setModal(true);
    setWindowTitle(t(u"system.title"_s));
    resize(420, 300);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(18, 18, 18, 18);

    auto* title = new QLabel(t(u"system.title"_s), this);
    title->setObjectName(u"systemTitleLabel"_s);
    title->setStyleSheet(styles::dialog_title(20));
    layout->addWidget(title);

    auto* help = new QLabel(t(u"system.help"_s), this);
    help->setObjectName(u"systemHelpLabel"_s);
    help->setStyleSheet(styles::dialog_muted_text(13));
    help->setWordWrap(true);
    layout->addWidget(help);

    // Each row ties a label key to the action value reported and to the button's object name, so
    // an option is added or changed in one place.
    const struct {
        QString key;
        QString value;
        QString object_name;
    } options[] = {
        {u"system.lock"_s, model::SYSTEM_ACTION_LOCK, u"systemLockButton"_s},
        {u"system.logoff"_s, model::SYSTEM_ACTION_LOGOFF, u"systemLogoffButton"_s},
        {u"system.shutdown"_s, model::SYSTEM_ACTION_SHUTDOWN, u"systemShutdownButton"_s},
    };
    for (const auto& option : options) {
        auto* button = new QPushButton(t(option.key), this);
        button->setObjectName(option.object_name);
        button->setFixedHeight(54);
        // Keeps Enter from choosing an option, which matters for actions such as shutting down; a
        // click or the space bar is still needed.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setStyleSheet(config_styles::system_option());
        // `option` refers to an array that is gone once the constructor returns, so the click
        // handler captures its own copy of the value.
        const QString value = option.value;
        connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
        layout->addWidget(button);
    }

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"systemCancelButton"_s);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
}

void SystemActionDialog::choose(const QString& action) {
    // Stored before accept(), because accept() emits its signals and ends exec(), after which the
    // caller may read the choice at once.
    selected_action_ = action;
    accept();
}

void SystemActionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
}

}  // namespace nuvero::ui
