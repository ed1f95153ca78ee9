#pragma once
// Shared pieces of the button configuration tests: a fresh data home and store per test, a panel with
// empty slots, and the interface language.

#include "model/records.h"
#include "shell/paths.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/panels.h"
#include "ui/i18n/language.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace nuvero::ui::testing {

class ConfigStore {
public:
    // A new data home with a created store; the previous one goes away.
    void renew() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
        store::init_database();
        // The tests read Portuguese texts unless they switch; the machine's locale must not decide.
        set_language_preference(LANGUAGE_PT_BR);
        tab_id_ = store::create_tab(QStringLiteral("Teste"), 4);
    }

    QString path() const { return home_->path(); }

    // The slot at `position` (1-based) of the test panel.
    model::Button button(int position = 1) const { return store::get_buttons(tab_id_).at(position - 1); }
    qint64 button_id(int position = 1) const { return button(position).id; }

    static void set_language(const QString& language) { set_language_preference(language); }

private:
    std::unique_ptr<QTemporaryDir> home_;
    qint64 tab_id_ = 0;
};

}  // namespace nuvero::ui::testing
