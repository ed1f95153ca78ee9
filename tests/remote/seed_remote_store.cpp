// Prepares the data home (NUVERO_STUDIO_DATA_HOME) the browser test starts the Studio with: the first
// panel gets a wait button with a picture, a shutdown button and two more waits, a second panel one more wait
// button. Prints the identifiers as one JSON object for the test.

#include "model/action_types.h"
#include "model/records.h"
#include "programs/studio_button_images.h"
#include "shell/paths.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/panels.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace nuvero;
using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    try {
        store::init_database();
        store::seed_default_data();
        const programs::StudioButtonImages images;

        const qint64 first_tab = store::get_tabs().first().id;
        const QList<model::Button> first = store::get_buttons(first_tab);
        const qint64 wait_id = first.at(0).id;
        const qint64 shutdown_id = first.at(1).id;
        // The wait button shows a picture of its own, served by the icon server.
        shell::prepare_directories();
        const QString picture =
            QDir(shell::generated_assets_folder()).filePath(u"button_%1_custom_icon.png"_s.arg(wait_id));
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(QColor(0x4f, 0x46, 0xe5));
        if (!image.save(picture, "PNG")) throw std::runtime_error("cannot write the test picture");
        store::configure_button_actions(
            wait_id, u"Esperar"_s, picture,
            QList<model::Action>{model::Action{model::ACTION_TYPE_WAIT, u"300"_s}});
        store::configure_button_system_action(images, shutdown_id, u"shutdown"_s);
        // Two more with text markers, so the deck (and the README's picture of it) looks like a real one.
        store::configure_button_actions(
            first.at(2).id, u"Pausa curta"_s, u"1s"_s,
            QList<model::Action>{model::Action{model::ACTION_TYPE_WAIT, u"1000"_s}});
        store::configure_button_actions(
            first.at(3).id, u"Pausa longa"_s, u"5s"_s,
            QList<model::Action>{model::Action{model::ACTION_TYPE_WAIT, u"5000"_s}});

        const qint64 second_tab = store::create_tab(u"Segundo"_s, 6);
        const qint64 second_wait_id = store::get_buttons(second_tab).first().id;
        store::configure_button_actions(
            second_wait_id, u"Pausa"_s, std::nullopt,
            QList<model::Action>{model::Action{model::ACTION_TYPE_WAIT, u"50"_s}});

        const QJsonObject ids{{u"first_tab"_s, first_tab},
                              {u"second_tab"_s, second_tab},
                              {u"wait"_s, wait_id},
                              {u"shutdown"_s, shutdown_id},
                              {u"short_pause"_s, first.at(2).id},
                              {u"second_wait"_s, second_wait_id}};
        std::fputs(QJsonDocument(ids).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seed failed: %s\n", error.what());
        return 1;
    }
}
