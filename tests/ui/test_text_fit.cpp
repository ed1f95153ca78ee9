// Texts drawn on widgets of fixed size fit them in the font they are drawn in: action cards, panel
// question boxes and the sign-out confirmation.

#include "config_test_support.h"

#include "ui/config/button_config_dialog.h"
#include "ui/config/studio_button_pictures.h"
#include "ui/deck/deck_questions.h"
#include "ui/studio/system_action_confirmation.h"
#include "ui/tabs/panel_questions.h"
#include "ui/theme/text_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include <functional>
#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Every line of the button's text fits the room its style leaves for text.
bool text_fits(const QPushButton& button) {
    // A style sheet changes the button's font only once the button is polished, so callers show
    // the dialog or box before measuring.
    const QFontMetrics metrics(button.font());
    for (const QString& line : button.text().split(u'\n')) {
        if (metrics.horizontalAdvance(line) > push_button_text_width(button)) return false;
    }
    return true;
}

using BoxMaker = std::function<std::unique_ptr<QMessageBox>()>;

}  // namespace

// QTest rows are stored by meta type. They hold makers and not finished boxes because the data
// function runs once, ahead of init(), and a unique_ptr cannot be copied into a row.
Q_DECLARE_METATYPE(BoxMaker)

class TestTextFit : public QObject {
    Q_OBJECT

private:
    testing::ConfigStore store_;

private Q_SLOTS:
    void init() { store_.renew(); }

    void wrapping_data() {
        QTest::addColumn<QString>("text");
        // Taking the width from a text and not from a pixel count keeps the rows valid whatever
        // font the machine has.
        QTest::addColumn<QString>("width_of");  // the width is this text's
        QTest::addColumn<QString>("expected");  // "…" at the end: shortened there
        QTest::newRow("fits") << u"ab cd"_s << u"ab cd"_s << u"ab cd"_s;
        QTest::newRow("two lines") << u"abcd efgh"_s << u"abcd e"_s << u"abcd\nefgh"_s;
        // The room of "ab cd e" holds "ab cd" but not "ab cd efg", so the break comes after the
        // second word, not after the first.
        QTest::newRow("as many words as fit first") << u"ab cd efg"_s << u"ab cd e"_s << u"ab cd\nefg"_s;
        // "efgh ijkl" is too wide for the second line and there is no third. How many letters
        // survive before the "…" depends on the font, so the test leaves that open.
        QTest::newRow("rest shortened") << u"abcd efgh ijkl"_s << u"abcd e"_s << u"abcd\n…"_s;
    }

    void wrapping() {
        QFETCH(QString, text);
        QFETCH(QString, width_of);
        QFETCH(QString, expected);
        const QFontMetrics metrics(QApplication::font());
        const int width = metrics.horizontalAdvance(width_of);
        const QString wrapped = wrap_text_to_width(text, metrics, width, 2);
        for (const QString& line : wrapped.split(u'\n')) QVERIFY(metrics.horizontalAdvance(line) <= width);
        // chopped(1) removes the "…", leaving "abcd" and the line break as the required start; the
        // ending is checked separately.
        if (expected.endsWith(u'…')) {
            QVERIFY2(wrapped.startsWith(expected.chopped(1)) && wrapped.endsWith(u'…'), qPrintable(wrapped));
        } else {
            QCOMPARE(wrapped, expected);
        }
    }

    void action_cards_show_their_whole_name_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("pt-BR") << LANGUAGE_PT_BR;
        QTest::newRow("en") << LANGUAGE_EN;
    }

    void action_cards_show_their_whole_name() {
        QFETCH(QString, language);
        testing::ConfigStore::set_language(language);
        ButtonConfigServices services;
        services.pictures = std::make_shared<StudioButtonPictures>();
        ButtonConfigDialog dialog(
            store_.button(), [] {}, services);
        // Showing the dialog polishes the cards and lays them out, which the font and size checks
        // below rely on.
        dialog.show();
        const QList<QPushButton*> cards = dialog.findChildren<QPushButton*>(QRegularExpression(u"^card"_s));
        // Without the count, a renamed card or an empty result would let the loop pass with
        // nothing checked.
        QCOMPARE(cards.size(), 10);
        for (QPushButton* card : cards) {
            QCOMPARE(card->size(), QSize(202, 88));
            QVERIFY2(text_fits(*card), qPrintable(card->text()));
            // A shortened name would fit as well, so fitting alone does not prove that the whole
            // name is shown.
            QVERIFY2(!card->text().contains(u'…'), qPrintable(card->text()));
        }
        // This name is known to need two lines, which proves that the wrapping was really at work.
        // The accessible name keeps the space, so a screen reader gets it without a line break.
        if (language == LANGUAGE_PT_BR) {
            auto* installed = dialog.findChild<QPushButton*>(u"cardInstalledApp"_s);
            // Drawn bold at 16 pixels it does not fit one line of the card.
            QVERIFY(QFontMetrics(installed->font()).horizontalAdvance(u"Aplicativo instalado"_s) >
                    push_button_text_width(*installed));
            QCOMPARE(installed->text(), u"Aplicativo\ninstalado"_s);
            QCOMPARE(installed->accessibleName(), u"Aplicativo instalado"_s);
        }
    }

    void message_box_buttons_fit_their_text_data() {
        QTest::addColumn<BoxMaker>("make");
        QTest::newRow("sign out") << BoxMaker(
            [] { return make_system_action_confirmation_box(nullptr, u"logoff"_s); });
        QTest::newRow("shut down") << BoxMaker(
            [] { return make_system_action_confirmation_box(nullptr, u"shutdown"_s); });
        QTest::newRow("replace button") << BoxMaker([] { return make_replace_button_box(nullptr); });
        QTest::newRow("incompatible item") << BoxMaker([] { return make_incompatible_item_box(nullptr); });
        QTest::newRow("delete panel")
            << BoxMaker([] { return make_delete_panel_box(nullptr, u"Meu painel"_s); });
    }

    void message_box_buttons_fit_their_text() {
        QFETCH(BoxMaker, make);
        const std::unique_ptr<QMessageBox> box = make();
        box->show();
        QApplication::processEvents();
        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton* button : buttons) {
            // Hidden buttons are not laid out, so their width says nothing.
            if (!button->isVisible()) continue;
            QVERIFY2(text_fits(*button), qPrintable(button->text()));
            // The size hint includes the padding and borders of the style, which the text check
            // does not measure against the button's real width.
            QVERIFY(button->width() >= button->sizeHint().width());
        }
    }
};

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
